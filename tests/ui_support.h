#pragma once
// Shared fixture of the main-window tests: a temporary working folder (with
// or without its own Settings.ini) and a temporary folder for the
// single-instance lock (so tests run at once do not refuse each other, nor a
// copy of the tool the user has open), the error box and message box captured, and the
// window started as the entry routine starts it.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

#include "lang/design_captions.h"
#include "lang/language.h"
#include "platform/instance_lock.h"
#include "platform/vcl_application.h"
#include "platform/vcl_dialogs.h"
#include "ui/MainForm.h"

namespace ui_test {

// The window caption that language `code` applies.
inline QString windowCaptionOf(int code) {
  for (const lang::Entry& e : lang::languageTable(code)) {
    if (e.target == lang::Target::WindowCaption) return QString::fromUtf16(e.text);
  }
  return lang::designWindowCaption();
}

// A working folder and a lock folder of its own for one start of the
// window. Restores the previous working folder, lock folder and hooks when
// it goes.
class StartupRun {
 public:
  // `settings`: the text of Settings.ini, or nullopt for none.
  explicit StartupRun(std::optional<QByteArray> settings = std::nullopt) {
    EXPECT_TRUE(work_.isValid() && locks_.isValid());
    previousDir_ = QDir::currentPath();
    platform::InstanceLock::setFolderOverride(locks_.path());
    QDir::setCurrent(work_.path());
    if (settings) writeSettings(*settings);
    TApplication::setErrorBox(
        [this](const QString&, const QString& message) { errorBoxes.append(message); });
  }

  ~StartupRun() {
    ui::releaseStartupObjects();
    TApplication::setErrorBox(nullptr);
    QDir::setCurrent(previousDir_);
    platform::InstanceLock::setFolderOverride(QString());
  }

  StartupRun(const StartupRun&) = delete;
  StartupRun& operator=(const StartupRun&) = delete;

  // Creates the main window as the entry routine does (constructor, then
  // FormCreate), without running the message loop.
  TfrmMain* createWindow() {
    Application->CreateForm(frmMain);
    return frmMain;
  }

  QString settingsPath() const { return work_.filePath(QStringLiteral("Settings.ini")); }
  bool settingsExists() const { return QFile::exists(settingsPath()); }
  QByteArray settingsText() const {
    QFile f(settingsPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void writeSettings(const QByteArray& text) const {
    QFile f(settingsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  QString workPath() const { return work_.path(); }

  QStringList errorBoxes;
  platform::MessageCapture messages;

 private:
  QTemporaryDir work_;
  QTemporaryDir locks_;
  QString previousDir_;
};

// Shortened intervals and pauses for one test; the real ones come back after.
class TimingOverride {
 public:
  TimingOverride() = default;
  ~TimingOverride() { ui::timing() = saved_; }
  TimingOverride(const TimingOverride&) = delete;
  TimingOverride& operator=(const TimingOverride&) = delete;
  ui::Timing* operator->() { return &ui::timing(); }

 private:
  ui::Timing saved_ = ui::timing();
};

constexpr int kNever = 600000;

// The step timers and the identify timer too slow to fire by themselves,
// so the test ticks them; every pause shortened.
inline void driveTimersByHand(ui_test::TimingOverride& timing) {
  timing->reqIdMs = kNever;
  timing->rxPowerMs = kNever;
  timing->ustMs = kNever;
  timing->tresMs = kNever;
  timing->stepPauseMs = 1;
  timing->modeKeyPauseMs = 1;
  timing->leaveThresholdPauseMs = 1;
  timing->sensorSwitchPauseMs = 1;
  timing->pollPauseMs = 1;
  timing->pollGapMs = 1;
}

}  // namespace ui_test
