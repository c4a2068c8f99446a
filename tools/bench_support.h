#pragma once
// Shared by the window benchmarks: offscreen unless told otherwise, and a
// working folder and lock folder of their own with a stored language, so
// the window starts on the search choice as on a later start.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace bench {

// Makes `work` the working folder with its Settings.ini, and `runtime` the
// folder of the single-instance lock. False when the settings file can't be
// written.
inline bool enterWorkFolder(const QTemporaryDir& work, const QTemporaryDir& runtime) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  QDir::setCurrent(work.path());
  QFile settings(QStringLiteral("Settings.ini"));
  if (!settings.open(QIODevice::WriteOnly)) return false;
  settings.write("[General]\r\nLanguage=0\r\n");
  return true;
}

}  // namespace bench
