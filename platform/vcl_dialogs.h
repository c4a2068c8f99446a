#pragma once
// The platform's modal message box with one OK button.
//
// ShowMessage shows the text in a modal box titled with the application's
// name and returns when the user closes it. Tests replace the box: while a
// hook is set, ShowMessage hands the call to it and shows nothing; a
// MessageCapture records every call for as long as it lives.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

void ShowMessage(const QString& text);

namespace platform {

struct MessageBoxCall {
  QString title;
  QString text;
};

using MessageBoxHook = std::function<void(const MessageBoxCall&)>;
// Sets the hook (empty: the real box again); returns the previous one.
MessageBoxHook setMessageBoxHook(MessageBoxHook hook);

// Lives while a modal box of the tool is open (the message box, the error
// box, a form shown modally): when it ends, the window the box belonged to
// (the active one when the box opened, else the main window) takes the
// input focus back, and with it the control that had the keyboard there.
// A window manager gives it back by itself. Without one, the X server puts
// the focus on the root window once the box that held it closes, and no
// key reaches the window until it is clicked.
class ModalBoxFocus {
 public:
  // `box`: the box about to open, when it is a window already (never its
  // own owner).
  explicit ModalBoxFocus(const QWidget* box = nullptr);
  ~ModalBoxFocus();
  ModalBoxFocus(const ModalBoxFocus&) = delete;
  ModalBoxFocus& operator=(const ModalBoxFocus&) = delete;

 private:
  QPointer<QWidget> owner_;
};

// Records the message boxes shown while it lives; shows none of them.
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  int count() const { return static_cast<int>(texts_.size()); }
  const QStringList& texts() const { return texts_; }
  // Runs for each box as it is shown (e.g. to check the window state then).
  std::function<void(const MessageBoxCall&)> onShow;

 private:
  QStringList texts_;
  MessageBoxHook previous_;
};

}  // namespace platform
