// Built together with the tool's own entry routine (app/main.cpp) into
// ui_end_child: the tool as it runs, driven to hold the line the way a user
// gets there, for the test of how it ends (ui_end_test.cpp).
//
// VELMORA_END_CHILD picks how far it goes:
//   dialog   the automatic search, then the setup-wizard question left open
//   polling  the same, answered "No", so the polling thread runs
//   exit     polling, then the process leaves through exit(1) from inside
//            the loop, as Qt does when the display connection breaks
// Prints "held" on its standard output once there; the test then signals it.

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/instance_lock.h"
#include "platform/vcl_application.h"
#include "ui/MainForm.h"
#include "ui/Mastersettingform.h"

namespace {

void sayHeld() {
  std::printf("held\n");
  std::fflush(stdout);
}

void watchForTheQuestion(bool answerNo) {
  auto* watch = new QTimer(QCoreApplication::instance());
  watch->setInterval(10);
  QObject::connect(watch, &QTimer::timeout, watch, [watch, answerNo] {
    TfrmMasterSetting* dialog = frmMasterSetting;
    if (dialog == nullptr || !dialog->isVisible()) return;
    watch->stop();
    if (answerNo) dialog->sButton2->Click();
    sayHeld();
    const char* mode = std::getenv("VELMORA_END_CHILD");
    if (mode != nullptr && std::strcmp(mode, "exit") == 0)
      QTimer::singleShot(300, QCoreApplication::instance(), [] { std::exit(1); });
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
  const bool answerNo = std::strcmp(mode, "polling") == 0 || std::strcmp(mode, "exit") == 0;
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
