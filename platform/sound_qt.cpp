#include "platform/sound_qt.h"

#include <dlfcn.h>

#include <cstdio>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>

#include "platform/sound_module.h"

namespace {

using PlayFn = int (*)(const char*);

struct SoundModule {
  PlayFn playable = nullptr;
  PlayFn play = nullptr;
};

// Beside the binary first (the run folder of an installed tool), then the
// build's run folder, where tests and benchmarks find it. Never the working
// directory: a library from there would run whatever someone put there.
QByteArray modulePath(const QByteArray& folder) { return folder + "/velmora_sound.so"; }

const SoundModule& module() {
  static const SoundModule loaded = [] {
    SoundModule m;
    QList<QByteArray> folders;
    if (QCoreApplication::instance() != nullptr)
      folders.append(QFile::encodeName(QCoreApplication::applicationDirPath()));
#ifdef VELMORA_SOUND_MODULE_DIR
    folders.append(QByteArrayLiteral(VELMORA_SOUND_MODULE_DIR));
#endif
    QByteArray errors;
    for (const QByteArray& folder : folders) {
      const QByteArray path = modulePath(folder);
      // Kept loaded until the process ends: the sound playing and its
      // connections live in it.
      void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
      if (handle == nullptr) {
        errors += QByteArray(dlerror()) + '\n';
        continue;
      }
      m.playable = reinterpret_cast<PlayFn>(dlsym(handle, "velmora_sound_playable"));
      m.play = reinterpret_cast<PlayFn>(dlsym(handle, "velmora_sound_play"));
      if (m.playable != nullptr && m.play != nullptr) return m;
      m = {};
      errors += path + ": not a sound module of this tool\n";
    }
    // Said once: without the module every alarm is the system beep.
    std::fprintf(stderr, "velmora: no sound module, alarms beep instead:\n%s", errors.constData());
    return m;
  }();
  return loaded;
}

}  // namespace

bool platform::isPlayableSound(const QString& file) {
  const SoundModule& m = module();
  return m.playable != nullptr && m.playable(file.toUtf8().constData()) != 0;
}

void platform::playSoundAsync(const QString& file) {
  if (QCoreApplication::instance() == nullptr) return;
  const SoundModule& m = module();
  if (m.play == nullptr || m.play(file.toUtf8().constData()) == VELMORA_SOUND_UNPLAYABLE)
    QApplication::beep();
}
