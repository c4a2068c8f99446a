/*
 * Shows the one-button message box unless a hook is set, and keeps that hook in one file-level
 * slot. MessageCapture installs a recording hook and puts back the one it replaced, so captures
 * that nest must end in reverse order.
 */
#include "platform/vcl_dialogs.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/vcl_application.h"

namespace {
platform::MessageBoxHook gHook;
}  // namespace

void ShowMessage(const QString& text) {
  const QString title = QCoreApplication::applicationName();
  if (gHook) {
    gHook({title, text});
    return;
  }
  // Declared before the box, so it is destroyed after the box closes and only then reactivates the
  // owner window.
  const platform::ModalBoxFocus focusBack;
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

namespace platform {

ModalBoxFocus::ModalBoxFocus(const QWidget* box) {
  QWidget* owner = QApplication::activeWindow();
  if (owner == nullptr && Application != nullptr) owner = Application->MainForm();
  // The box is never its own owner; with no window found, owner_ stays null and nothing is
  // reactivated.
  if (owner != nullptr && owner != box) owner_ = owner;
}

ModalBoxFocus::~ModalBoxFocus() {
  // A window that is gone, hidden or minimised meanwhile is not brought up.
  if (owner_ == nullptr || !owner_->isVisible() || owner_->isMinimized()) return;
  owner_->activateWindow();
}

MessageBoxHook setMessageBoxHook(MessageBoxHook hook) {
  MessageBoxHook previous = std::move(gHook);
  gHook = std::move(hook);
  return previous;
}

MessageCapture::MessageCapture() {
  previous_ = setMessageBoxHook([this](const MessageBoxCall& call) {
    texts_.append(call.text);
    if (onShow) onShow(call);
  });
}

MessageCapture::~MessageCapture() { setMessageBoxHook(std::move(previous_)); }

}  // namespace platform
