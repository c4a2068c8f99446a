#include "platform/sound_qt.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "platform/private_group.h"
#include "platform/sound_module.h"

namespace {

using PlayFn = int (*)(const char*);

struct SoundModule {
  PlayFn playable = nullptr;
  PlayFn play = nullptr;
};

constexpr const char* kModuleName = "velmora_sound.so";

// The folder of the running binary, as the kernel named it when the process
// started, held open from then on. The module is loaded at the first alarm,
// possibly hours later; by then the folder's name may lead somewhere else (a
// build folder under /tmp removed and made again by another user), while
// this descriptor still reaches the folder the tool was started from. argv[0]
// and the working directory say where the tool was started from, not where
// it lies, so neither is used.
struct StartFolder {
  int fd = -1;
  std::string path;   // with its trailing slash, for the messages
  std::string error;  // why there is none, when fd is -1
};

StartFolder takeStartFolder() {
  StartFolder folder;
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe);
  if (n <= 0 || n == ssize_t(sizeof exe)) {
    folder.error = "the folder of the binary is unknown (it is read from /proc, which is not mounted)";
    return folder;
  }
  const std::string binary(exe, std::size_t(n));
  const std::size_t slash = binary.rfind('/');
  if (slash == std::string::npos) {
    folder.error = "the folder of the binary is unknown";
    return folder;
  }
  folder.path = binary.substr(0, slash + 1);
  const int fd = ::open(folder.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  // The folder opened must be the one that holds the binary running: its
  // name could have changed hands between the start and this look too.
  struct stat running {}, there {};
  if (fd < 0 || ::stat("/proc/self/exe", &running) != 0 ||
      ::fstatat(fd, binary.c_str() + slash + 1, &there, AT_SYMLINK_NOFOLLOW) != 0 ||
      running.st_dev != there.st_dev || running.st_ino != there.st_ino) {
    if (fd >= 0) ::close(fd);
    folder.error = folder.path + ": no longer the folder of the binary";
    return folder;
  }
  folder.fd = fd;
  return folder;
}

// Taken while the process starts, before main.
const StartFolder gStartFolder = takeStartFolder();

// The access list of the file open as `fd` (its system.posix_acl_access
// attribute), when it has one: whether a user or group it names, or the
// file's own group, may write the file. With a list, the group bits of the
// mode are the list's mask, not the file's group's permissions: the group
// has those of its own entry, as far as the mask lets it. Named entries
// count as far as the mask lets them too, as for the kernel; the user,
// root and the user's private group are no other writers. Nothing when
// the file has no list (its mode says all); else empty when none may write,
// else why.
std::optional<std::string> aclWriter(int fd, const struct stat& st) {
  // Read through /proc so that a folder held with O_PATH is read too.
  const std::string byFd = "/proc/self/fd/" + std::to_string(fd);
  constexpr const char* kAttribute = "system.posix_acl_access";
  std::string list(4 + 8 * 64, '\0');
  ssize_t n = ::getxattr(byFd.c_str(), kAttribute, list.data(), list.size());
  if (n < 0 && errno == ERANGE) {
    n = ::getxattr(byFd.c_str(), kAttribute, nullptr, 0);
    if (n > 0) {
      list.resize(std::size_t(n));
      n = ::getxattr(byFd.c_str(), kAttribute, list.data(), list.size());
    }
  }
  if (n < 0) {
    // No list beyond the mode bits, or a file system without them.
    if (errno == ENODATA || errno == ENOTSUP) return std::nullopt;
    return std::string("its access list cannot be read: ") + std::strerror(errno);
  }
  // Little-endian: a version word (2), then entries of a tag, permissions
  // (16 bits each) and an id (32 bits).
  const auto at = [&list](std::size_t i, int bytes) {
    std::uint32_t v = 0;
    for (int b = bytes - 1; b >= 0; --b) v = (v << 8) | std::uint8_t(list[i + std::size_t(b)]);
    return v;
  };
  const std::size_t size = std::size_t(n);
  if (size < 4 || (size - 4) % 8 != 0 || at(0, 4) != 2) return "an access list the tool cannot read";
  constexpr std::uint32_t kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kWrite = 0x2;
  bool maskWrites = true;  // a list without a mask has no named entries
  for (std::size_t i = 4; i < size; i += 8) {
    if (at(i, 2) == kMask) maskWrites = (at(i + 2, 2) & kWrite) != 0;
  }
  if (!maskWrites) return std::string();
  // The named entries first: a list that lets another user write names
  // that user, whatever its group entry says.
  bool groupWrites = false;
  for (std::size_t i = 4; i < size; i += 8) {
    const std::uint32_t tag = at(i, 2), id = at(i + 4, 4);
    if ((at(i + 2, 2) & kWrite) == 0) continue;
    if (tag == kUser && id != ::geteuid() && id != 0) return "its access list lets another user write it";
    if (tag == kGroup && !platform::isPrivateGroupOfUser(gid_t(id))) return "its access list lets a group write it";
    if (tag == kGroupObj) groupWrites = true;
  }
  if (groupWrites && !platform::isPrivateGroupOfUser(st.st_gid)) return "its group may write it";
  return std::string();
}

// Why code in the file or folder open as `fd` could be another user's, or
// empty when it cannot: it belongs to the user or to root and nobody else
// may write it.
std::string untrusted(int fd, const struct stat& st) {
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return "belongs to neither the user nor root";
  if ((st.st_mode & S_IWOTH) != 0) return "any user may write it";
  if (std::optional<std::string> acl = aclWriter(fd, st)) return *acl;
  if ((st.st_mode & S_IWGRP) != 0 && !platform::isPrivateGroupOfUser(st.st_gid)) return "its group may write it";
  return {};
}

// Loads the module from the folder taken at the start; on failure, `error`
// says why and where it looked.
SoundModule load(std::string& error) {
  SoundModule m;
  if (gStartFolder.fd < 0) {
    error = gStartFolder.error;
    return m;
  }
  const std::string where = gStartFolder.path + kModuleName;
  struct stat st {};
  if (::fstat(gStartFolder.fd, &st) != 0) {
    error = gStartFolder.path + ": " + std::strerror(errno);
    return m;
  }
  if (const std::string why = untrusted(gStartFolder.fd, st); !why.empty()) {
    error = gStartFolder.path + ": not taken, " + why;
    return m;
  }
  // The module file itself, not a link (which could lead anywhere), opened
  // without blocking so that a FIFO under its name cannot hold the alarm.
  const int fd = ::openat(gStartFolder.fd, kModuleName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = where + ": " + (errno == ELOOP ? std::string("a symbolic link, not taken") : std::strerror(errno));
    return m;
  }
  std::string why;
  if (::fstat(fd, &st) != 0)
    why = std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    why = "not a regular file";
  else if (const std::string not_ours = untrusted(fd, st); !not_ours.empty())
    why = "not taken, " + not_ours;
  if (!why.empty()) {
    ::close(fd);
    error = where + ": " + why;
    return m;
  }
  // The loader takes a name, so the file checked is named through its own
  // descriptor: no later change under its name reaches what is loaded.
  // Without /proc the name does not exist and nothing is loaded.
  const std::string byFd = "/proc/self/fd/" + std::to_string(fd);
  // Kept loaded until the process ends: the sound playing and its
  // connections live in it.
  void* handle = dlopen(byFd.c_str(), RTLD_NOW | RTLD_LOCAL);
  ::close(fd);
  if (handle == nullptr) {
    const char* text = dlerror();
    error = where + ": " + (::access("/proc/self/fd", F_OK) != 0 ? std::string("not loaded, /proc is not mounted")
                                                                : std::string(text != nullptr ? text : "not loaded"));
    return m;
  }
  m.playable = reinterpret_cast<PlayFn>(dlsym(handle, "velmora_sound_playable"));
  m.play = reinterpret_cast<PlayFn>(dlsym(handle, "velmora_sound_play"));
  if (m.playable != nullptr && m.play != nullptr) return m;
  error = where + ": not a sound module of this tool";
  return {};
}

const SoundModule& module() {
  static const SoundModule loaded = [] {
    std::string error;
    const SoundModule m = load(error);
    // Said once: without the module every alarm is the system beep.
    if (m.play == nullptr) std::fprintf(stderr, "velmora: no sound module, alarms beep instead: %s\n", error.c_str());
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
