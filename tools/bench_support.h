#pragma once
// Shared by the window benchmarks: offscreen unless told otherwise, and a
// working folder and lock folder of their own with a stored language, so
// the window starts on the search choice as on a later start; the window
// shown at a fixed screen size, and the tool's port opened on a simulated
// line.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>

#include <cstdio>

#include "link/serial_port.h"
#include "platform/instance_lock.h"
#include "platform/screen.h"
#include "platform/vcl_application.h"
#include "simulated_line.h"
#include "tools/bench_line.h"
#include "ui/MainForm.h"

namespace bench {

// Makes `work` the working folder with its Settings.ini, and `runtime` the
// folder of the single-instance lock. False when the settings file can't be
// written.
inline bool enterWorkFolder(const QTemporaryDir& work, const QTemporaryDir& runtime) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::InstanceLock::setFolderOverride(runtime.path());
  QDir::setCurrent(work.path());
  QFile settings(QStringLiteral("Settings.ini"));
  if (!settings.open(QIODevice::WriteOnly)) return false;
  settings.write("[General]\r\nLanguage=0\r\n");
  return true;
}

// Creates the main window on a 1280 x 1024 screen and shows it.
inline void showMainWindow() {
  platform::setScreenSizeOverride(QSize(1280, 1024));
  Application->CreateForm(frmMain);
  frmMain->show();
  QApplication::processEvents();
}

// Opens the tool's port on `line` as COM 3 at `baud` with the search's
// 350 ms time-out; false, with a line on standard error, when it won't open.
// The caller judges the line's rate (expectLineAt) once requests have gone
// out on it.
inline bool openToolPortOn(const sim::SimulatedLine& line, int baud, const char* bench) {
  PortSettings s;
  s.portName = line.slavePath().c_str();
  s.portNumber = 3;
  s.baudIndex = baudIndexOf(baud, bench);
  s.timeoutMs = 350;
  ThePortSettings = s;
  ThePort->Configure(s);
  if (ThePort->Open() == 0) return true;
  std::fprintf(stderr, "%s: cannot open %s\n", bench, line.slavePath().c_str());
  return false;
}

}  // namespace bench
