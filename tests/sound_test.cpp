// The alarm sound player: which files it can play, that a play returns at
// once and leaves the event loop running whatever the file and whether or
// not there is a sound device, that plays in a row never pile up, and that
// the player is loaded from beside the binary only.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QAudioDevice>
#include <QSoundEffect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "fifo_guard.h"
#include "platform/sound_qt.h"

namespace {

QString alarmSound() { return QStringLiteral(VELMORA_RUN_DIR "/Alarm1.wav"); }

QByteArray alarmBytes() {
  QFile f(alarmSound());
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// A folder of files that look like sounds but are not.
class NotSounds {
 public:
  NotSounds() {
    write("empty.wav", {});
    write("text.wav", QByteArray(1000, 'x'));
    write("riff_header_only.wav", alarmBytes().left(30));
    QDir(dir_.path()).mkdir("folder.wav");
  }
  QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

 private:
  void write(const char* name, const QByteArray& bytes) {
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }
  QTemporaryDir dir_;
};

int soundsAlive() { return int(qApp->findChildren<QSoundEffect*>().size()); }

// Runs the event loop until a timer queued now has fired; false only if it
// has not within a bound far beyond any normal turn of the loop.
bool eventLoopStillRuns() {
  bool fired = false;
  QTimer::singleShot(0, qApp, [&fired] { fired = true; });
  return QTest::qWaitFor([&fired] { return fired; }, 10000);
}

}  // namespace

TEST(SoundPlayer, PlaysOnlyWaveFilesItCanDecode) {
  ASSERT_FALSE(alarmBytes().isEmpty()) << "run folder sound not made: " << alarmSound().toStdString();
  NotSounds files;
  const struct {
    QString file;
    bool playable;
  } cases[] = {
      {alarmSound(), true},
      {files.path("missing.wav"), false},
      {files.path("empty.wav"), false},
      {files.path("text.wav"), false},
      {files.path("riff_header_only.wav"), false},
      {files.path("folder.wav"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::isPlayableSound(c.file), c.playable) << c.file.toStdString();
  }
}

TEST(SoundPlayer, EveryPlayReturnsAndTheEventLoopKeepsRunning) {
  NotSounds files;
  const QString played[] = {alarmSound(), files.path("missing.wav"), files.path("text.wav"),
                            alarmSound()};
  for (const QString& file : played) {
    EXPECT_NO_THROW(platform::playSoundAsync(file)) << file.toStdString();
    EXPECT_TRUE(eventLoopStillRuns()) << file.toStdString();
  }
  // The alarm re-plays while its sound may still be going.
  for (int i = 0; i < 5; ++i) EXPECT_NO_THROW(platform::playSoundAsync(alarmSound()));
  EXPECT_TRUE(eventLoopStillRuns());
}

TEST(SoundPlayer, ANewPlayReplacesTheSoundPlaying) {
  const bool haveDevice = !QMediaDevices::defaultAudioOutput().isNull();
  for (int i = 0; i < 5; ++i) {
    platform::playSoundAsync(alarmSound());
    EXPECT_EQ(soundsAlive(), haveDevice ? 1 : 0);
  }
  ASSERT_TRUE(eventLoopStillRuns());
  // A file that cannot play stops the one playing too: it beeps instead.
  platform::playSoundAsync(alarmSound() + ".missing");
  EXPECT_EQ(soundsAlive(), 0);
}

// A FIFO under the sound's name is no sound: the alarm beeps at once
// instead of waiting for a writer that never comes.
TEST(SoundPlayer, AFifoIsNoSoundAndNeverBlocks) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("Alarm1.wav");
  ASSERT_TRUE(test_support::makeFifo(fifo));
  {
    test_support::FifoGuard guard(fifo);
    EXPECT_FALSE(platform::isPlayableSound(fifo));
    EXPECT_FALSE(guard.blocked());
  }
  {
    test_support::FifoGuard guard(fifo);
    platform::playSoundAsync(fifo);
    EXPECT_FALSE(guard.blocked());
  }
  EXPECT_EQ(soundsAlive(), 0);
  EXPECT_TRUE(eventLoopStillRuns());
}

namespace {

struct ProbeRun {
  QString out;
  QStringList err;  // its lines
};

// Starts `program` (a copy of the loader's probe, or a link to one) in the
// working directory `workDir`.
ProbeRun runProbe(const QString& program, const QString& workDir) {
  QProcess probe;
  probe.setProgram(program);
  probe.setArguments({alarmSound()});
  probe.setWorkingDirectory(workDir);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  probe.setProcessEnvironment(env);
  probe.start();
  if (!probe.waitForFinished(30000)) return {QStringLiteral("(did not end)"), {}};
  return {QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed(),
          QString::fromLocal8Bit(probe.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
}

}  // namespace

// The module is the tool's only while it lies beside the binary: one in
// the working directory, beside a link the tool was started through, or in
// the build that made the binary is someone else's library.
TEST(SoundModuleLoading, OnlyTheModuleBesideTheBinaryLoads) {
  const QString module = QStringLiteral(VELMORA_RUN_DIR "/velmora_sound.so");
  ASSERT_TRUE(QFile::exists(module)) << "module not built: " << module.toStdString();
  QTemporaryDir withModule, without, elsewhere;
  const auto copyProbe = [](const QTemporaryDir& dir) {
    return QFile::copy(QStringLiteral(SOUND_PROBE_PROGRAM), dir.filePath(QStringLiteral("probe")));
  };
  ASSERT_TRUE(copyProbe(withModule) && copyProbe(without));
  ASSERT_TRUE(QFile::link(module, withModule.filePath(QStringLiteral("velmora_sound.so"))));
  // A module where the working directory and a link to the binary are.
  ASSERT_TRUE(QFile::link(module, elsewhere.filePath(QStringLiteral("velmora_sound.so"))));
  ASSERT_TRUE(QFile::link(without.filePath(QStringLiteral("probe")), elsewhere.filePath(QStringLiteral("probe"))));

  const QString fromBuild = QFileInfo(module).canonicalFilePath();
  // Named as the kernel names the binary's folder.
  const QString missing = QFileInfo(without.path()).canonicalFilePath() + QStringLiteral("/velmora_sound.so");
  const struct {
    const char* what;
    QString program, workDir;
    bool loads;
  } rows[] = {
      {"a link to the module beside the binary", withModule.filePath(QStringLiteral("probe")), without.path(), true},
      {"no module beside the binary", without.filePath(QStringLiteral("probe")), without.path(), false},
      {"started in a folder that holds one", without.filePath(QStringLiteral("probe")), elsewhere.path(), false},
      {"started through a link beside one", elsewhere.filePath(QStringLiteral("probe")), elsewhere.path(), false},
  };
  for (const auto& r : rows) {
    const ProbeRun run = runProbe(r.program, r.workDir);
    if (r.loads) {
      EXPECT_EQ(run.out.toStdString(), ("mapped " + fromBuild).toStdString()) << r.what;
      EXPECT_EQ(run.err.filter(QRegularExpression(QStringLiteral("^velmora:"))).join('\n').toStdString(), "")
          << r.what;
      continue;
    }
    EXPECT_EQ(run.out.toStdString(), "none") << r.what;
    // The beep, said once on a line of its own that names where it looked
    // (Qt may say things of its own besides).
    const QStringList said = run.err.filter(QRegularExpression(QStringLiteral("^velmora:")));
    ASSERT_EQ(said.size(), 1) << r.what << ": " << run.err.join('\n').toStdString();
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("velmora: no sound module, alarms beep instead: ") + missing))
        << r.what << ": " << said[0].toStdString();
  }
}
