#include "platform/sound_qt.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "platform/sound_module.h"

namespace {

using PlayFn = int (*)(const char*);

struct SoundModule {
  PlayFn playable = nullptr;
  PlayFn play = nullptr;
};

// The folder of the running binary as the kernel knows it. argv[0] and the
// working directory say where the tool was started from, not where it lies,
// and a build folder may since have passed into other hands: a library
// loaded from any of them would run inside the tool. Only the module beside
// the binary itself is taken.
QByteArray binaryFolder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || n == ssize_t(sizeof path)) return {};
  const QByteArray exe(path, n);
  const qsizetype slash = exe.lastIndexOf('/');
  return slash < 0 ? QByteArray() : exe.left(slash + 1);
}

const SoundModule& module() {
  static const SoundModule loaded = [] {
    SoundModule m;
    const QByteArray folder = binaryFolder();
    QByteArray error = "the folder of the binary is unknown";
    if (!folder.isEmpty()) {
      const QByteArray path = folder + "velmora_sound.so";
      // Kept loaded until the process ends: the sound playing and its
      // connections live in it.
      void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
      if (handle == nullptr) {
        error = dlerror();
      } else {
        m.playable = reinterpret_cast<PlayFn>(dlsym(handle, "velmora_sound_playable"));
        m.play = reinterpret_cast<PlayFn>(dlsym(handle, "velmora_sound_play"));
        if (m.playable != nullptr && m.play != nullptr) return m;
        m = {};
        error = path + ": not a sound module of this tool";
      }
    }
    // Said once: without the module every alarm is the system beep.
    std::fprintf(stderr, "velmora: no sound module, alarms beep instead: %s\n", error.constData());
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
