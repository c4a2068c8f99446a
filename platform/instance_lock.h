#pragma once
// The single-instance lock: a lock file held with flock() for as long as the
// process lives (or the InstanceLock object), in $XDG_RUNTIME_DIR, or when
// that is unset or unusable in the temporary folder with the user id in the
// file name (so two users do not block each other). A lock file there that
// is not a regular file of this user's (a link or a file planted by someone
// else) is passed over for one in the user's private folder (the cache
// folder's "velmora", mode 0700). The kernel drops the lock when the process
// ends, however it ends.

#include <QString>

namespace platform {

class InstanceLock {
 public:
  // Tries to take the lock named `name` (e.g. "MutexOfTheVelmora") at once;
  // never waits. `directory`, when given, replaces the folder rule (tests).
  explicit InstanceLock(const QString& name, const QString& directory = QString());
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this object holds the lock. False when another copy holds it
  // or the lock file could not be made or locked (counted as another copy).
  bool acquired() const { return fd_ >= 0; }
  bool otherCopyRunning() const { return !acquired(); }
  QString path() const { return path_; }

  // The lock file's path by the folder rule.
  static QString defaultPath(const QString& name);
  // The lock file in the user's private folder (made when missing); empty
  // when there is no such folder of the user's own.
  static QString fallbackPath(const QString& name);

 private:
  int fd_ = -1;
  QString path_;
};

}  // namespace platform
