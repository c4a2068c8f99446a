// The sound stack is loaded when the first alarm is to be played, not at
// start: a started tool that has not sounded has none of Qt Multimedia, the
// sound server's client or the codecs mapped.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QString>
#include <QStringList>

#include "tests/ui_support.h"
#include "ui/MainForm.h"

namespace {

// The mapped objects of this process whose file name holds any of `names`.
QStringList mappedOf(const QStringList& names) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("(no /proc/self/maps)")};
  QStringList found;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const int slash = line.lastIndexOf('/');
    if (slash < 0) continue;
    const QString file = QString::fromLocal8Bit(line.mid(slash + 1));
    for (const QString& name : names) {
      if (file.startsWith(name) && !found.contains(file)) found.append(file);
    }
  }
  return found;
}

const QStringList kSoundStack = {
    QStringLiteral("velmora_sound"), QStringLiteral("libQt6Multimedia"),
    QStringLiteral("libQt6Network"), QStringLiteral("libpulse"),
    QStringLiteral("libsndfile"),    QStringLiteral("libFLAC"),
    QStringLiteral("libvorbis"),     QStringLiteral("libopus"),
    QStringLiteral("libmp3lame"),    QStringLiteral("libmpg123"),
};

}  // namespace

TEST(SoundLoading, NothingOfTheSoundStackIsMappedUntilTheFirstAlarm) {
  ui_test::StartupRun run(QByteArray("[General]\r\nLanguage=0\r\n"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_RUN_DIR "/Alarm1.wav"),
                          run.workPath() + QStringLiteral("/Alarm1.wav")));
  TfrmMain* window = run.createWindow();
  ASSERT_NE(window, nullptr);
  window->Show();
  QApplication::processEvents();
  EXPECT_EQ(mappedOf(kSoundStack).join(QLatin1Char(' ')).toStdString(), "") << "mapped before any alarm";

  // The alarm as the polling thread's display sounds it, sound switched on.
  SoundOn = 1;
  AlarmArmed = 1;
  window->PlayAlarmSound();
  const QStringList after = mappedOf(kSoundStack);
  EXPECT_TRUE(after.contains(QStringLiteral("velmora_sound.so"))) << after.join(' ').toStdString();
  EXPECT_TRUE(after.filter(QStringLiteral("libQt6Multimedia")).size() == 1)
      << after.join(' ').toStdString();
}
