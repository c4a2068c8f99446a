// The alarm sound through Qt Multimedia, built as a module of its own that
// the tool loads when the first alarm is to be played (see sound_qt.cpp):
// Qt Multimedia brings the sound server's client and every codec it knows,
// which a run that never sounds should neither load nor map.
//
// Entry points with C linkage, so the loader needs nothing but their names.

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QString>
#include <QUrl>
#include <QWaveDecoder>

#include "platform/regular_file.h"
#include "platform/sound_module.h"

namespace {

// The sound started last. A child of the application object, so it can
// never outlive it; the end of the event loop deletes it earlier still.
QPointer<QSoundEffect>& current() {
  static QPointer<QSoundEffect> effect;
  return effect;
}

bool playable(const QString& file) {
  // Only a regular file is opened, and without blocking: a FIFO under the
  // name would otherwise hold the user-interface thread at the first alarm.
  struct stat st {};
  int fd = -1;
  if (platform::openRegularFile(QFile::encodeName(file), &fd, &st) != platform::RegularOpen::Opened) return false;
  QFile f;
  if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  // The same decoder the sound effect loads with. On a file it reads the
  // headers while opening, so a file it cannot make out (not RIFF/WAVE, cut
  // short, empty) is known here rather than as a load that never finishes.
  QWaveDecoder decoder(&f);
  return decoder.open(QIODevice::ReadOnly) && decoder.audioFormat().isValid();
}

}  // namespace

extern "C" int velmora_sound_playable(const char* file) {
  return playable(QString::fromUtf8(file)) ? 1 : 0;
}

extern "C" int velmora_sound_play(const char* utf8File) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return VELMORA_SOUND_PLAYED;

  // A new sound replaces the one playing: deleting the effect stops it.
  delete current().data();

  const QString file = QString::fromUtf8(utf8File);
  if (!playable(file)) return VELMORA_SOUND_UNPLAYABLE;
  // Without an output device the effect would warn on every play and never
  // finish; there is nothing to hear, so nothing is started.
  if (QMediaDevices::defaultAudioOutput().isNull()) return VELMORA_SOUND_PLAYED;

  auto* effect = new QSoundEffect(app);
  // The file can still fail to load (replaced or removed since the check).
  QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
    if (effect->status() == QSoundEffect::Error) QApplication::beep();
  });
  QObject::connect(app, &QCoreApplication::aboutToQuit, effect, [effect] { delete effect; });
  effect->setSource(QUrl::fromLocalFile(file));
  effect->play();
  current() = effect;
  return VELMORA_SOUND_PLAYED;
}
