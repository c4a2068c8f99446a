#pragma once
// The single-instance lock: a lock file held with flock() for as long as the
// process lives (or the InstanceLock object). The kernel drops the lock when
// the process ends, however it ends.
//
// Every copy a user starts must meet at the same file, whatever its
// environment says, so the folder is found from the user id and the user
// database alone (see defaultPath). A lock file that is not a regular file of
// this user's (a link, a FIFO, a folder, someone else's file) is never
// followed or written: the lock then counts as held.

#include <QString>

namespace platform {

// Where the lock's folder is looked for; tests point these at folders of
// their own.
struct LockPlaces {
  QString runtimeRoot = QStringLiteral("/run/user");  // holds the <uid> folders
  QString home;                                       // empty: the user database's
  QString shared = QStringLiteral("/tmp");            // the last resort, shared by all
};

class InstanceLock {
 public:
  // Tries to take the lock named `name` (e.g. "MutexOfTheVelmora") at once;
  // never waits. `directory`, when given, replaces the folder rule; so does
  // the folder of setFolderOverride.
  explicit InstanceLock(const QString& name, const QString& directory = QString());
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this object holds the lock. False when another copy holds it
  // or the lock file could not be made or locked (counted as another copy).
  bool acquired() const { return fd_ >= 0; }
  bool otherCopyRunning() const { return !acquired(); }
  QString path() const { return path_; }

  // The lock file's path by the folder rule, the first that holds of:
  // - `<runtimeRoot>/<uid>` when it is a real folder of the user's with
  //   mode 0700 (the login manager makes it for the user's sessions);
  // - the user's private folder `<home>/.cache/velmora`, made with mode 0700
  //   when missing; a name there that is not a folder of the user's gives an
  //   empty path (no lock);
  // - when that folder cannot be made or cannot take the lock file (no home
  //   folder, a read-only one), `<shared>/<name>-<uid>.lock`.
  static QString defaultPath(const QString& name, const LockPlaces& places = LockPlaces());

  // For tests that start the tool's window inside their own process, or a
  // test program of their own: locks made afterwards without a directory go
  // into `folder` instead of the per-user place. Empty gives the rule back.
  static void setFolderOverride(const QString& folder);

 private:
  int fd_ = -1;
  QString path_;
};

}  // namespace platform
