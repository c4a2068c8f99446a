#include "platform/vcl_application.h"

#include <QAbstractButton>
#include <QEvent>
#include <QInputEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStyleHints>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <utility>

#include "platform/fonts.h"
#include "platform/input_gate.h"
#include "platform/qt_plugins.h"
#include "platform/vcl_dialogs.h"

TApplication* Application = nullptr;

namespace {
TApplication::ErrorBox gErrorBox;

// Before the base is made: Qt loads plugins (the platform's, its theme's)
// while the application object is made.
int& pluginFoldersSet(int& argc) {
  platform::keepQtPluginsToItsInstallation();
  return argc;
}
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(pluginFoldersSet(argc), argv) {
  platform::dropRunFolderFromPluginFolders();
  Application = this;
  setApplicationName(QStringLiteral("Velmora"));
}

TApplication::~TApplication() {
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  platform::registerFonts();
}

namespace {

// A window manager gives a new window the keyboard by itself. Without one
// the X focus stays with the pointer: keys reach the window only while the
// pointer is over it, and never as the active window's (its focused control
// takes no arrow key, and shows no focus).
void showWithKeyboard(QWidget& form) {
  form.show();
  form.activateWindow();
}

}  // namespace

int TApplication::Run() {
  if (terminated_) return 0;
  if (mainForm_ != nullptr && ShowMainForm) showWithKeyboard(*mainForm_);
  exec();
  return 0;
}

void TApplication::Terminate() {
  terminated_ = true;
  quit();
}

QString TApplication::errorBoxText(const QString& message) {
  QString text = message;
  // The original error box ends a sentence that lacks a full stop or another
  // mark with one; characters at or below '.' in the code table count as one.
  if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
  return text;
}

void TApplication::ShowException(const QString& message) {
  const QString title = applicationName();
  const QString text = errorBoxText(message);
  if (gErrorBox) {
    gErrorBox(title, text);
    return;
  }
  const platform::ModalBoxFocus focusBack;
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, activeWindow());
  box.exec();
}

void TApplication::HandleException() {
  QString message;
  try {
    throw;
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    // Not one of ours: shown with an empty message.
  }
  ShowException(message);
}

namespace {

platform::InputGate gInputGate;

bool onButton(const QMouseEvent& event) {
  return qobject_cast<QAbstractButton*>(QApplication::widgetAt(event.globalPosition().toPoint())) != nullptr;
}

// The window system gives a key to the window; the window gives it to its
// focus, where a button clicks on Return, Enter and Space.
platform::InputGate::Key keyOf(const QWindow& window, const QKeyEvent& event) {
  return {event.type(), event.key(), event.isAutoRepeat(), static_cast<std::uint64_t>(event.timestamp()),
          qobject_cast<QAbstractButton*>(window.focusObject()) != nullptr};
}

// The gate is the user-interface thread's alone: notify() also runs on any
// other thread that delivers events to objects of its own, and what those
// deliver is neither the window's input nor held by its handlers.
bool onGateThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

TApplication::Held::Held() : gated_(onGateThread()) {
  if (gated_) gInputGate.beginHold();
}

TApplication::Held::~Held() {
  if (gated_) gInputGate.endHold();
}

void TApplication::setInputGate(platform::InputGate gate) { gInputGate = std::move(gate); }

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    if (!onGateThread()) return QApplication::notify(receiver, event);
    gInputGate.noteEvent();
    // The window system's input reaches the window (QWindow) first, then
    // its widgets; input that code sends to a widget is not the gate's.
    if (receiver == nullptr || !receiver->isWindowType() || !platform::InputGate::isInput(event->type()))
      return QApplication::notify(receiver, event);
    const auto stamp = static_cast<std::uint64_t>(static_cast<const QInputEvent*>(event)->timestamp());
    // A double click on a button is one click, busy or not: the first click
    // may change what the button does (Next becomes Done) without talking
    // to the sensor at all.
    bool drop = gInputGate.drops(event->type(), stamp) ||
                (event->type() == QEvent::MouseButtonDblClick && onButton(*static_cast<const QMouseEvent*>(event)));
    // So is a second press of a key that clicks, and a held key's repeat.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
      drop = gInputGate.dropsSecondClick(keyOf(*static_cast<QWindow*>(receiver), *static_cast<QKeyEvent*>(event)),
                                         QGuiApplication::styleHints()->mouseDoubleClickInterval()) ||
             drop;
    if (drop) {
      event->accept();
      return true;
    }
    const platform::InputGate::Delivery delivery(gInputGate, stamp);
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException();
    return false;
  }
}

void TApplication::setErrorBox(ErrorBox box) { gErrorBox = std::move(box); }

namespace {
thread_local int guardDepth = 0;
}  // namespace

bool insideGuardedHandler() { return guardDepth > 0; }

bool runGuarded(const std::function<void()>& handler) {
  try {
    ++guardDepth;
    handler();
    --guardDepth;
    return true;
  } catch (...) {
    --guardDepth;
    if (Application != nullptr) {
      // The error box itself must not throw back into the loop.
      try {
        Application->HandleException();
      } catch (...) {
      }
    } else {
      try {
        throw;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
      } catch (...) {
      }
    }
    return false;
  }
}
