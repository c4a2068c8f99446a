#include "platform/line_holders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The process number a /proc entry names, or -1 for the entries that are
// not processes.
pid_t pidOf(const char* name) {
  if (*name < '1' || *name > '9')
    return -1;
  char* end = nullptr;
  const long pid = std::strtol(name, &end, 10);
  return *end == '\0' && pid > 0 ? static_cast<pid_t>(pid) : -1;
}

enum class Look { Holds, DoesNotHold, CannotTell };

Look processHolds(pid_t pid, dev_t device) {
  char path[48];
  std::snprintf(path, sizeof path, "/proc/%ld/fd", static_cast<long>(pid));
  const int dirFd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0)
    // A process that ended meanwhile holds nothing; one we may not look
    // into might.
    return errno == EACCES || errno == EPERM ? Look::CannotTell : Look::DoesNotHold;
  DIR* fds = ::fdopendir(dirFd);
  if (fds == nullptr) {
    ::close(dirFd);
    return Look::CannotTell;
  }
  Look look = Look::DoesNotHold;
  while (const dirent* entry = ::readdir(fds)) {
    if (entry->d_name[0] == '.')
      continue;
    // stat follows the descriptor's link to the open file itself.
    struct stat st {};
    if (::fstatat(::dirfd(fds), entry->d_name, &st, 0) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device) {
      look = Look::Holds;
      break;
    }
  }
  ::closedir(fds);
  return look;
}

} // namespace

DeviceHolders otherHoldersOf(dev_t device) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr)
    return DeviceHolders::Unseen;
  const pid_t self = ::getpid();
  bool unseen = false;
  DeviceHolders result = DeviceHolders::None;
  while (const dirent* entry = ::readdir(proc)) {
    const pid_t pid = pidOf(entry->d_name);
    if (pid < 0 || pid == self)
      continue;
    const Look look = processHolds(pid, device);
    if (look == Look::Holds) {
      result = DeviceHolders::Present;
      break;
    }
    unseen = unseen || look == Look::CannotTell;
  }
  ::closedir(proc);
  if (result == DeviceHolders::None && unseen)
    result = DeviceHolders::Unseen;
  return result;
}

} // namespace platform
