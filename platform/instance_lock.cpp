#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

namespace platform {

namespace {

enum class LockResult { Taken, Held, Refused };

// Opens and locks `path`. Refused: the name is not a regular file of this
// user's (a link, a FIFO, another user's file) or cannot be opened at all.
// O_NOFOLLOW keeps a link planted under the name from being followed, and
// O_NONBLOCK keeps a FIFO from holding the start.
LockResult lockFile(const QString& path, int* fdOut) {
  const QByteArray file = QFile::encodeName(path);
  int fd;
  do {
    fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return LockResult::Refused;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
    ::close(fd);
    return LockResult::Refused;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return LockResult::Held;
  }
  *fdOut = fd;
  return LockResult::Taken;
}

// The user's private folder for the lock: made with mode 0700 when missing;
// one that exists must be a real folder of this user's, and is closed to
// others again if it was opened up. Empty when no such folder can be had.
QString privateFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (base.isEmpty()) return {};
  const QString folder = QDir(base).filePath(QStringLiteral("velmora"));
  if (!QDir().mkpath(base)) return {};
  const QByteArray path = QFile::encodeName(folder);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
    return {};
  }
  if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) return {};
  return folder;
}

}  // namespace

QString InstanceLock::defaultPath(const QString& name) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) {
    const QFileInfo dir(QString::fromLocal8Bit(runtime));
    if (dir.isDir() && dir.isWritable()) {
      return QDir(dir.absoluteFilePath()).filePath(name + QStringLiteral(".lock"));
    }
  }
  // The temporary folder is shared by every user: the user id keeps their
  // locks apart.
  return QDir(QDir::tempPath())
      .filePath(QStringLiteral("%1-%2.lock").arg(name).arg(static_cast<unsigned long>(getuid())));
}

QString InstanceLock::fallbackPath(const QString& name) {
  const QString folder = privateFolder();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(name + QStringLiteral(".lock"));
}

InstanceLock::InstanceLock(const QString& name, const QString& directory) {
  path_ = directory.isEmpty() ? defaultPath(name)
                              : QDir(directory).filePath(name + QStringLiteral(".lock"));
  int fd = -1;
  LockResult result = lockFile(path_, &fd);
  if (result == LockResult::Refused) {
    // Anyone can put a name into a shared folder: a file there that is not
    // ours must not keep us from starting, so every copy that finds it so
    // meets in the user's private folder instead.
    const QString fallback = fallbackPath(name);
    if (fallback.isEmpty()) return;
    path_ = fallback;
    result = lockFile(path_, &fd);
  }
  if (result == LockResult::Taken) fd_ = fd;
}

InstanceLock::~InstanceLock() {
  // The file stays: removing it could let a third copy lock a new file while
  // the second still waits on the old one.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
