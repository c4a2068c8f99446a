// Qt's plugins come from Qt's installation and from the folders the user
// names in QT_PLUGIN_PATH, never from the run folder: neither an image-format
// plugin in imageformats/ beside the binary, nor a platform-theme plugin in
// platformthemes/ there (which Qt loads while the application object is
// made), nor a qt.conf there that names another plugin folder runs in a
// program started as the tool starts, in a run folder that any user may
// write; Qt does not even look into the run folder for a plugin.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace {

const QString kStandIn = QStringLiteral("libvelmora_standin.so");

// The kinds of stand-in: an image-format plugin, loaded when the probe asks
// for the image formats after the start, and a platform-theme plugin, loaded
// while the application object is made when the theme the user chose
// (QT_QPA_PLATFORMTHEME) is one Qt's installation lacks, as with a theme
// the user chose once and never installed here.
enum class Kind { Image, Theme };
const QString kStandInTheme = QStringLiteral("velmorastandin");  // its key

bool putStandIn(const QString& pluginFolder, Kind kind) {
  const QString sub =
      pluginFolder + (kind == Kind::Image ? QStringLiteral("/imageformats/") : QStringLiteral("/platformthemes/"));
  return QDir().mkpath(sub) &&
         QFile::copy(kind == Kind::Image ? QStringLiteral(PLUGINS_STANDIN) : QStringLiteral(PLUGINS_STANDIN_THEME),
                     sub + kStandIn);
}

struct ProbeRun {
  bool ended = false;
  QStringList folders;  // Qt's plugin folders, as the probe printed them
  QStringList ran;      // the stand-in plugins whose code ran
  QStringList looked;   // the folders Qt looked into for plugins, as QT_DEBUG_PLUGINS names them
  QString err;
};

ProbeRun runProbe(const QString& program, const QString& mark, Kind kind, const QString& userPluginPath = {}) {
  QProcess probe;
  probe.setProgram(program);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("VELMORA_STANDIN_MARK"), mark);
  env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
  if (kind == Kind::Theme)
    env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), kStandInTheme);
  else
    env.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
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
  static const QRegularExpression looked(QStringLiteral("checking directory path \"([^\"]*)\""));
  for (auto m = looked.globalMatch(run.err); m.hasNext();) run.looked.append(m.next().captured(1));
  QFile marks(mark);
  if (marks.open(QIODevice::ReadOnly))
    run.ran = QString::fromLocal8Bit(marks.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return run;
}

}  // namespace

// The folders of `looked` that lie in `folder` or are it.
QStringList within(const QStringList& looked, const QString& folder) {
  QStringList in;
  for (const QString& f : looked) {
    if (f == folder || f.startsWith(folder + QLatin1Char('/'))) in.append(f);
  }
  return in;
}

TEST(QtPlugins, NoneComeFromTheRunFolder) {
  const QString qtPlugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
  ASSERT_TRUE(QFileInfo::exists(qtPlugins + QStringLiteral("/platforms"))) << qtPlugins.toStdString();
  const struct {
    const char* what;
    Kind kind;
    bool beside;      // a stand-in beside the binary
    bool qtConf;      // a qt.conf beside the binary naming a plugin folder with a stand-in
    bool userNamed;   // QT_PLUGIN_PATH names a plugin folder with a stand-in
    bool userNamesRunFolder;  // QT_PLUGIN_PATH names the run folder itself
    bool loads;
  } rows[] = {
      {"a plugin in imageformats/ beside the binary", Kind::Image, true, false, false, false, false},
      {"a theme plugin in platformthemes/ beside the binary, looked for as the application object is made",
       Kind::Theme, true, false, false, false, false},
      {"a qt.conf beside the binary naming another plugin folder", Kind::Image, false, true, false, false, false},
      {"a plugin folder the user names in QT_PLUGIN_PATH", Kind::Image, false, false, true, false, true},
      {"the run folder, when the user names it in QT_PLUGIN_PATH", Kind::Image, true, false, false, true, true},
      {"a theme plugin in the run folder, when the user names it in QT_PLUGIN_PATH", Kind::Theme, true, false,
       false, true, true},
  };
  for (const auto& r : rows) {
    QTemporaryDir dir;
    const QString run = dir.filePath(QStringLiteral("run"));
    const QString other = dir.filePath(QStringLiteral("other/plugins"));
    const QString user = dir.filePath(QStringLiteral("user"));
    ASSERT_TRUE(QDir().mkpath(run)) << r.what;
    ASSERT_TRUE(QFile::copy(QStringLiteral(PLUGINS_PROBE_PROGRAM), run + QStringLiteral("/probe"))) << r.what;
    if (r.beside) {
      ASSERT_TRUE(putStandIn(run, r.kind)) << r.what;
    }
    if (r.qtConf) {
      // Qt's own platform plugins are there too, so that a Qt that reads
      // the file starts and shows that it did.
      ASSERT_TRUE(putStandIn(other, r.kind)) << r.what;
      ASSERT_TRUE(QFile::link(qtPlugins + QStringLiteral("/platforms"), other + QStringLiteral("/platforms")))
          << r.what;
      QFile conf(run + QStringLiteral("/qt.conf"));
      ASSERT_TRUE(conf.open(QIODevice::WriteOnly)) << r.what;
      conf.write(QByteArray("[Paths]\nPlugins=") + QFile::encodeName(other) + '\n');
    }
    if (r.userNamed) {
      ASSERT_TRUE(putStandIn(user, r.kind)) << r.what;
    }
    // A run folder that any user may write.
    ASSERT_EQ(::chmod(QFile::encodeName(run).constData(), 0777), 0) << r.what;

    const QString userPath = r.userNamed ? user : r.userNamesRunFolder ? run : QString();
    const ProbeRun got =
        runProbe(run + QStringLiteral("/probe"), dir.filePath(QStringLiteral("mark")), r.kind, userPath);
    ASSERT_TRUE(got.ended) << r.what << ": " << got.err.toStdString();
    const QString runFolder = QFileInfo(run).canonicalFilePath();
    if (r.loads) {
      EXPECT_EQ(got.ran.size(), 1) << r.what << ": " << got.ran.join(' ').toStdString();
      // Qt names the folders it looks into as this test reads them, so that
      // the look below for the run folder can find it.
      const QString named = r.userNamed ? QFileInfo(user).canonicalFilePath() : runFolder;
      EXPECT_FALSE(within(got.looked, named).isEmpty()) << r.what << ": " << got.err.toStdString();
      continue;
    }
    EXPECT_EQ(got.ran.join(' ').toStdString(), "") << r.what;
    EXPECT_EQ(within(got.looked, runFolder).join(' ').toStdString(), "") << r.what;
    EXPECT_FALSE(got.folders.contains(runFolder)) << r.what << ": " << got.folders.join(' ').toStdString();
    EXPECT_FALSE(got.folders.contains(QFileInfo(other).canonicalFilePath()))
        << r.what << ": " << got.folders.join(' ').toStdString();
    EXPECT_TRUE(got.folders.contains(QFileInfo(qtPlugins).canonicalFilePath()))
        << r.what << ": " << got.folders.join(' ').toStdString();
  }
}
