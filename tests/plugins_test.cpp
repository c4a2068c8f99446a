// Qt's plugins come from Qt's installation and from the folders the user
// names in QT_PLUGIN_PATH, never from the run folder: neither an image-format
// plugin in imageformats/ beside the binary nor a qt.conf there that names
// another plugin folder runs in a program started as the tool starts, in a
// run folder that any user may write.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace {

const QString kStandIn = QStringLiteral("libvelmora_standin.so");

bool putStandIn(const QString& pluginFolder) {
  return QDir().mkpath(pluginFolder + QStringLiteral("/imageformats")) &&
         QFile::copy(QStringLiteral(PLUGINS_STANDIN), pluginFolder + QStringLiteral("/imageformats/") + kStandIn);
}

struct ProbeRun {
  bool ended = false;
  QStringList folders;  // Qt's plugin folders, as the probe printed them
  QStringList ran;      // the stand-in plugins whose code ran
  QString err;
};

ProbeRun runProbe(const QString& program, const QString& mark, const QString& userPluginPath = {}) {
  QProcess probe;
  probe.setProgram(program);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("VELMORA_STANDIN_MARK"), mark);
  if (userPluginPath.isEmpty())
    env.remove(QStringLiteral("QT_PLUGIN_PATH"));
  else
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), userPluginPath);
  probe.setProcessEnvironment(env);
  probe.start();
  ProbeRun run;
  run.ended = probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
  run.folders = QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  run.err = QString::fromLocal8Bit(probe.readAllStandardError());
  QFile marks(mark);
  if (marks.open(QIODevice::ReadOnly))
    run.ran = QString::fromLocal8Bit(marks.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return run;
}

}  // namespace

TEST(QtPlugins, NoneComeFromTheRunFolder) {
  const QString qtPlugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
  ASSERT_TRUE(QFileInfo::exists(qtPlugins + QStringLiteral("/platforms"))) << qtPlugins.toStdString();
  const struct {
    const char* what;
    bool beside;      // a stand-in in imageformats/ beside the binary
    bool qtConf;      // a qt.conf beside the binary naming a plugin folder with a stand-in
    bool userNamed;   // QT_PLUGIN_PATH names a plugin folder with a stand-in
    bool userNamesRunFolder;  // QT_PLUGIN_PATH names the run folder itself
    bool loads;
  } rows[] = {
      {"a plugin in imageformats/ beside the binary", true, false, false, false, false},
      {"a qt.conf beside the binary naming another plugin folder", false, true, false, false, false},
      {"a plugin folder the user names in QT_PLUGIN_PATH", false, false, true, false, true},
      {"the run folder, when the user names it in QT_PLUGIN_PATH", true, false, false, true, true},
  };
  for (const auto& r : rows) {
    QTemporaryDir dir;
    const QString run = dir.filePath(QStringLiteral("run"));
    const QString other = dir.filePath(QStringLiteral("other/plugins"));
    const QString user = dir.filePath(QStringLiteral("user"));
    ASSERT_TRUE(QDir().mkpath(run)) << r.what;
    ASSERT_TRUE(QFile::copy(QStringLiteral(PLUGINS_PROBE_PROGRAM), run + QStringLiteral("/probe"))) << r.what;
    if (r.beside) {
      ASSERT_TRUE(putStandIn(run)) << r.what;
    }
    if (r.qtConf) {
      // Qt's own platform plugins are there too, so that a Qt that reads
      // the file starts and shows that it did.
      ASSERT_TRUE(putStandIn(other)) << r.what;
      ASSERT_TRUE(QFile::link(qtPlugins + QStringLiteral("/platforms"), other + QStringLiteral("/platforms")))
          << r.what;
      QFile conf(run + QStringLiteral("/qt.conf"));
      ASSERT_TRUE(conf.open(QIODevice::WriteOnly)) << r.what;
      conf.write(QByteArray("[Paths]\nPlugins=") + QFile::encodeName(other) + '\n');
    }
    if (r.userNamed) {
      ASSERT_TRUE(putStandIn(user)) << r.what;
    }
    // A run folder that any user may write.
    ASSERT_EQ(::chmod(QFile::encodeName(run).constData(), 0777), 0) << r.what;

    const QString userPath = r.userNamed ? user : r.userNamesRunFolder ? run : QString();
    const ProbeRun got = runProbe(run + QStringLiteral("/probe"), dir.filePath(QStringLiteral("mark")), userPath);
    ASSERT_TRUE(got.ended) << r.what << ": " << got.err.toStdString();
    const QString runFolder = QFileInfo(run).canonicalFilePath();
    if (r.loads) {
      EXPECT_EQ(got.ran.size(), 1) << r.what << ": " << got.ran.join(' ').toStdString();
      continue;
    }
    EXPECT_EQ(got.ran.join(' ').toStdString(), "") << r.what;
    EXPECT_FALSE(got.folders.contains(runFolder)) << r.what << ": " << got.folders.join(' ').toStdString();
    EXPECT_FALSE(got.folders.contains(QFileInfo(other).canonicalFilePath()))
        << r.what << ": " << got.folders.join(' ').toStdString();
    EXPECT_TRUE(got.folders.contains(QFileInfo(qtPlugins).canonicalFilePath()))
        << r.what << ": " << got.folders.join(' ').toStdString();
  }
}
