#include "platform/qt_plugins.h"

#include <limits.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace {

constexpr const char* kPluginPath = "QT_PLUGIN_PATH";

// The folder of the binary as Qt names it: the folder of /proc/self/exe,
// canonical. Empty when it is unknown.
QString binaryFolder() {
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe);
  if (n <= 0 || n == ssize_t(sizeof exe)) return {};
  const QString binary = QFile::decodeName(QByteArray(exe, int(n)));
  return QDir(binary.left(binary.lastIndexOf(QLatin1Char('/')))).canonicalPath();
}

// The folders QT_PLUGIN_PATH names, as Qt reads them.
QStringList userPluginFolders() {
  QStringList folders;
  for (const QString& entry : QFile::decodeName(qgetenv(kPluginPath)).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    const QString folder = QDir(entry).canonicalPath();
    if (!folder.isEmpty()) folders.append(folder);
  }
  return folders;
}

}  // namespace

void platform::keepQtPluginsToItsInstallation() {
  const QString folder = binaryFolder();
  if (folder.isEmpty() || userPluginFolders().contains(folder)) return;
  // The application object, as it is made, adds the folder of the binary
  // to the plugin folders and keeps what the program took out of them
  // before: it takes out again what it finds gone from the folders it knew
  // then. So the folder is made one of those first, for this one reading
  // of QT_PLUGIN_PATH only (the user's value is put back at once), then
  // taken out.
  const bool had = qEnvironmentVariableIsSet(kPluginPath);
  const QByteArray userValue = qgetenv(kPluginPath);
  const QByteArray named = QFile::encodeName(folder);
  qputenv(kPluginPath, userValue.isEmpty() ? named : userValue + ':' + named);
  QStringList folders = QCoreApplication::libraryPaths();
  if (had)
    qputenv(kPluginPath, userValue);
  else
    qunsetenv(kPluginPath);
  folders.removeAll(folder);
  QCoreApplication::setLibraryPaths(folders);
}

void platform::dropRunFolderFromPluginFolders() {
  const QString folder = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
  if (folder.isEmpty() || userPluginFolders().contains(folder)) return;
  QCoreApplication::removeLibraryPath(folder);
}
