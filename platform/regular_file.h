#pragma once
// Opening a file that must be a regular one (a settings file, a sound)
// without letting whatever else stands under its name hold the caller: a
// FIFO would block the open or the read until a writer came, a device
// would be read for ever.

#include <cerrno>

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

enum class RegularOpen {
  Opened,      // `*fd` is open for reading, `*st` describes it
  NotRegular,  // nothing there, or not a regular file (a FIFO, a device, a dangling link)
  Failed,      // a regular file that could not be opened
};

// Only a regular file is opened, and without blocking; the type is checked
// again on the open descriptor, against a swap between the look and the open.
inline RegularOpen openRegularFile(const QByteArray& path, int* fd, struct stat* st) {
  if (::stat(path.constData(), st) != 0 || !S_ISREG(st->st_mode)) return RegularOpen::NotRegular;
  int opened;
  do {
    opened = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (opened < 0 && errno == EINTR);
  if (opened < 0) return RegularOpen::Failed;
  if (::fstat(opened, st) != 0 || !S_ISREG(st->st_mode)) {
    ::close(opened);
    return RegularOpen::NotRegular;
  }
  *fd = opened;
  return RegularOpen::Opened;
}

}  // namespace platform
