#include "platform/vcl_dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace {
platform::MessageBoxHook gHook;
}  // namespace

void ShowMessage(const QString& text) {
  const QString title = QCoreApplication::applicationName();
  if (gHook) {
    gHook({title, text});
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

namespace platform {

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
