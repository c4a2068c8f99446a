#include "platform/instance_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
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

QString& folderOverride() {
  static QString folder;
  return folder;
}

// `<runtimeRoot>/<uid>` when it is a real folder of this user's that nobody
// else can enter; else empty.
QString runtimeFolder(const LockPlaces& places) {
  const QString folder =
      QDir(places.runtimeRoot).filePath(QString::number(static_cast<unsigned long>(getuid())));
  struct stat st {};
  if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != getuid() || (st.st_mode & 0777) != 0700) {
    return {};
  }
  return folder;
}

// The home folder of the user database, not $HOME: the environment differs
// between the ways a user starts a program (a desktop session, su, sudo -u,
// cron), the user's entry does not.
QString homeFolder(const LockPlaces& places) {
  if (!places.home.isEmpty()) return places.home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = 16384;
  QByteArray buffer(static_cast<qsizetype>(size), '\0');
  struct passwd entry {};
  struct passwd* found = nullptr;
  while (::getpwuid_r(getuid(), &entry, buffer.data(), static_cast<size_t>(buffer.size()), &found) ==
             ERANGE &&
         buffer.size() < (1 << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') return {};
  return QFile::decodeName(found->pw_dir);
}

enum class FolderResult { Usable, Missing, Refused };

// The user's private folder `<home>/.cache/velmora`: made with mode 0700
// when missing; one that exists must be a real folder of this user's, and is
// closed to others again if it was opened up. Missing: it cannot be made or
// cannot take the lock file (no home folder, a read-only one, also one that
// kept the folder from an earlier run). Refused: something else has its
// name.
FolderResult privateFolder(const LockPlaces& places, QString* out) {
  const QString home = homeFolder(places);
  if (home.isEmpty() || !QFileInfo(home).isDir()) return FolderResult::Missing;
  const QString cache = QDir(home).filePath(QStringLiteral(".cache"));
  if (::mkdir(QFile::encodeName(cache).constData(), 0700) != 0 && errno != EEXIST) {
    return FolderResult::Missing;
  }
  const QString folder = QDir(cache).filePath(QStringLiteral("velmora"));
  const QByteArray path = QFile::encodeName(folder);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return FolderResult::Missing;
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
    return FolderResult::Refused;
  }
  // Every copy of the user's finds the home folder as unwritable as this
  // one does, so they all meet in the shared folder instead.
  if (::access(path.constData(), W_OK | X_OK) != 0) return FolderResult::Missing;
  if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) return FolderResult::Refused;
  *out = folder;
  return FolderResult::Usable;
}

}  // namespace

QString InstanceLock::defaultPath(const QString& name, const LockPlaces& places) {
  const QString file = name + QStringLiteral(".lock");
  // A tmpfs of the user's own, for this machine only, emptied at the last
  // logout: the best place, when it is there.
  const QString runtime = runtimeFolder(places);
  if (!runtime.isEmpty()) return QDir(runtime).filePath(file);
  QString folder;
  switch (privateFolder(places, &folder)) {
    case FolderResult::Usable:
      return QDir(folder).filePath(file);
    case FolderResult::Refused:
      return {};
    case FolderResult::Missing:
      break;
  }
  // The shared folder is everybody's: the user id keeps the users' locks
  // apart, and a name someone else put there counts as held.
  return QDir(places.shared)
      .filePath(QStringLiteral("%1-%2.lock").arg(name).arg(static_cast<unsigned long>(getuid())));
}

void InstanceLock::setFolderOverride(const QString& folder) { folderOverride() = folder; }

InstanceLock::InstanceLock(const QString& name, const QString& directory) {
  const QString folder = directory.isEmpty() ? folderOverride() : directory;
  path_ = folder.isEmpty() ? defaultPath(name) : QDir(folder).filePath(name + QStringLiteral(".lock"));
  // No usable place, or a name there that is not our lock file: nothing is
  // followed or written, and the lock counts as held. Going elsewhere
  // instead would let two copies hold two different files.
  if (path_.isEmpty()) return;
  int fd = -1;
  if (lockFile(path_, &fd) == LockResult::Taken) fd_ = fd;
}

InstanceLock::~InstanceLock() {
  // The file stays: removing it could let a third copy lock a new file while
  // the second still waits on the old one.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
