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

InstanceLock::InstanceLock(const QString& name, const QString& directory) {
  path_ = directory.isEmpty() ? defaultPath(name)
                              : QDir(directory).filePath(name + QStringLiteral(".lock"));
  const QByteArray file = QFile::encodeName(path_);
  // O_NOFOLLOW: a link planted under the name in a shared folder is not
  // followed; the lock then counts as held elsewhere.
  const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
    ::close(fd);
    return;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

InstanceLock::~InstanceLock() {
  // The file stays: removing it could let a third copy lock a new file while
  // the second still waits on the old one.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
