// Built together with the tool's own entry routine (app/main.cpp) into
// ui_end_child: the tool as it runs, driven to hold the line the way a user
// gets there, for the test of how it ends (ui_end_test.cpp).
//
// VELMORA_END_CHILD picks how far it goes:
//   dialog      the automatic search, then the setup-wizard question left open
//   polling     the same, answered "No", so the polling thread runs
//   exit        polling, then the process leaves through exit(1) from inside
//               the loop, as Qt does when the display connection breaks
//   adjustment  polling, then the settings sequence's adjustment screen
//   threshold   the same, on to its threshold screen
//   step5       the question answered "Yes", the wizard taken to step 5
//   search      the window manager's close comes while the search runs
//   searchterm  SIGTERM comes while the search runs
//   searchexit  the process leaves through exit(1) at the loop's next turn
//               after a repaint of the search, as Qt does when the display
//               connection broke meanwhile
//   switchterm, switchclose
//               polling, the sensor in hand out of normal mode by a key of
//               the tool's (marked), then SIGTERM or the window manager's
//               close as the monitor's number list switches to the next
//               sensor
//   switchlater polling, then SIGTERM 200 ms into such a switch (while it
//               pauses before the new sensor's identify)
//   switchmidway the same from a marked sensor (while the switch brings
//               it back to normal mode)
//   wizardterm, wizardclose
//               the question answered "Yes", the wizard to step 5 (the
//               sensor in adjustment mode, marked) and back to step 1, then
//               SIGTERM or the close as its list switches to the next sensor
// In the switch modes the child marks the line's log with identify requests
// to numbers no sensor of the test has: to 30 once the end is asked for, to
// 31 once the message loop has ended (the end's own return to normal mode
// follows it).
// Prints "held" on its standard output once there; the test then signals it.
// SIGUSR1 stands for the window manager's close of the main window: the
// child hands Qt a close as the window system would.
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "link/device.h"
#include "link/frames.h"
#include "platform/instance_lock.h"
#include "platform/vcl_application.h"
#include "ui/MainForm.h"
#include "ui/Mastersettingform.h"

namespace {

void sayHeld() {
  std::printf("held\n");
  std::fflush(stdout);
}

bool modeIs(const char* name) {
  const char* mode = std::getenv("VELMORA_END_CHILD");
  return mode != nullptr && std::strcmp(mode, name) == 0;
}

// The window manager's close: queued by the window system, delivered by
// Qt's own loop.
void closeAsTheWindowManagerDoes() {
  if (frmMain != nullptr && frmMain->windowHandle() != nullptr)
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(frmMain->windowHandle());
}

int gCloseFd = -1;

extern "C" void onCloseSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(gCloseFd, &byte, 1);
}

void closeOnSigusr1() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  gCloseFd = fds[1];
  auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd = fds[0]] {
    char drained[16];
    while (::read(fd, drained, sizeof drained) > 0) {
    }
    closeAsTheWindowManagerDoes();
  });
  struct sigaction action {};
  action.sa_handler = onCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGUSR1, &action, nullptr);
}

// Runs `step` every 10 ms until it returns true.
void whenReady(std::function<bool()> step) {
  auto* watch = new QTimer(QCoreApplication::instance());
  watch->setInterval(10);
  QObject::connect(watch, &QTimer::timeout, watch, [watch, step] {
    if (step()) watch->stop();
  });
  watch->start();
}

// From the monitor into the settings sequence, as far as its mode asks.
void intoSettingsSequence() {
  whenReady([] {
    if (!frmMain->sButton1->Visible()) return false;
    frmMain->sButton1->Click();
    whenReady([] {
      if (!frmMain->btContinue->Visible()) return false;
      if (modeIs("adjustment")) {
        sayHeld();
        return true;
      }
      frmMain->btContinue->Click();
      whenReady([] {
        if (!frmMain->btEndSetting->Visible()) return false;
        sayHeld();
        return true;
      });
      return true;
    });
    return true;
  });
}

// The wizard from step 1 to step 5, where its timer takes the sensor into
// adjustment mode.
void intoStepFive() {
  whenReady([] {
    if (WizardStep < 1) return false;
    while (WizardStep < 5) frmMain->btNextStep->Click();
    sayHeld();
    return true;
  });
}

// The end comes on the search's third repaint, while it is under way.
class CloseDuringSearch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == frmMain && event->type() == QEvent::Paint && frmMain->pbSearch != nullptr &&
        frmMain->pbSearch->Visible() && ++paints_ == 3) {
      if (modeIs("searchterm")) {
        ::raise(SIGTERM);
      } else if (modeIs("searchexit")) {
        QTimer::singleShot(0, QCoreApplication::instance(), [] { std::exit(1); });
      } else {
        closeAsTheWindowManagerDoes();
      }
    }
    return false;
  }

 private:
  int paints_ = 0;
};

bool switchMode() {
  return modeIs("switchterm") || modeIs("switchclose") || modeIs("switchlater") || modeIs("switchmidway") ||
         modeIs("wizardterm") || modeIs("wizardclose");
}

constexpr std::uint16_t kEndAskedMark = 30;
constexpr std::uint16_t kLoopEndedMark = 31;

void mark(std::uint16_t number) {
  unsigned char reply[ExchangeResultSize] = {};
  TheDevice->QueryInfo(number, reply);
}

// Asks for the end as the mode says: SIGTERM, or SIGUSR1 for the window
// manager's close; at once, or 200 ms later from another thread while the
// switch runs.
void askForTheEnd(bool later) {
  const int signal = modeIs("switchclose") || modeIs("wizardclose") ? SIGUSR1 : SIGTERM;
  if (!later) {
    ::raise(signal);
    mark(kEndAskedMark);
    return;
  }
  std::thread([signal] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::raise(signal);
    mark(kEndAskedMark);
  }).detach();
}

// The next sensor chosen in `list` with the end asked for as it is chosen;
// once the loop has ended, the line's log is marked.
void switchWhileEnding(TComboBox* list, bool later) {
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { mark(kLoopEndedMark); });
  sayHeld();
  askForTheEnd(later);
  list->userChoose(1);
}

// Runs `step` once, 10 ms from now, and again until it returns true.
void onceReady(std::function<bool()> step) {
  QTimer::singleShot(10, QCoreApplication::instance(), [step] {
    if (!step()) onceReady(step);
  });
}

void monitorSwitch() {
  onceReady([] {
    if (!frmMain->sButton1->Visible()) return false;
    const bool marked = !modeIs("switchlater");
    if (marked) {
      // As a first poll whose keys did not end in normal mode leaves it.
      unsigned char reply[ExchangeResultSize] = {};
      TheDevice->SendControl(TheDevice->address, ControlParam, KeyMode, reply);
      frmMain->SetSensorLeftNormal(true);
    }
    switchWhileEnding(frmMain->cbAddress, modeIs("switchlater") || modeIs("switchmidway"));
    return true;
  });
}

void wizardSwitch() {
  onceReady([] {
    if (WizardStep < 1) return false;
    while (WizardStep < 5) frmMain->btNextStep->Click();
    // The adjustment step's timer takes the sensor into adjustment mode.
    onceReady([] {
      const QString shown = frmMain->edStepUst->Text();
      if (shown.isEmpty() || shown == QStringLiteral("0,0") || shown == QStringLiteral("0.0")) return false;
      while (WizardStep > 1) frmMain->btBack->Click();
      switchWhileEnding(frmMain->cbStepAddress, false);
      return true;
    });
    return true;
  });
}

void watchForTheQuestion(bool answerNo) {
  auto* watch = new QTimer(QCoreApplication::instance());
  watch->setInterval(10);
  QObject::connect(watch, &QTimer::timeout, watch, [watch, answerNo] {
    TfrmMasterSetting* dialog = frmMasterSetting;
    if (dialog == nullptr || !dialog->isVisible()) return;
    watch->stop();
    if (modeIs("step5")) {
      dialog->sButton1->Click();
      intoStepFive();
      return;
    }
    if (modeIs("wizardterm") || modeIs("wizardclose")) {
      dialog->sButton1->Click();
      wizardSwitch();
      return;
    }
    if (answerNo) dialog->sButton2->Click();
    if (switchMode()) {
      monitorSwitch();
      return;
    }
    if (modeIs("adjustment") || modeIs("threshold")) {
      intoSettingsSequence();
      return;
    }
    sayHeld();
    if (modeIs("exit")) QTimer::singleShot(300, QCoreApplication::instance(), [] { std::exit(1); });
  });
  watch->start();
}

void drive() {
  // The test starts each child in a working folder of its own: the
  // single-instance lock goes there too, so children of tests run at once
  // do not refuse each other, nor does a copy of the tool the user has open.
  platform::InstanceLock::setFolderOverride(QDir::currentPath());
  const char* mode = std::getenv("VELMORA_END_CHILD");
  if (mode == nullptr) return;
  const bool answerNo = !modeIs("dialog") && !modeIs("step5") && !modeIs("wizardterm") && !modeIs("wizardclose");
  closeOnSigusr1();
  if (modeIs("search") || modeIs("searchterm") || modeIs("searchexit"))
    QCoreApplication::instance()->installEventFilter(new CloseDuringSearch(QCoreApplication::instance()));
  // Once the window is made, choose the automatic search, as a user would.
  auto* ready = new QTimer(QCoreApplication::instance());
  ready->setInterval(10);
  QObject::connect(ready, &QTimer::timeout, ready, [ready, answerNo] {
    if (frmMain == nullptr) return;
    ready->stop();
    frmMain->rbAuto->SetChecked(true);
    frmMain->btSelectNext->Click();
    watchForTheQuestion(answerNo);
  });
  ready->start();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)
