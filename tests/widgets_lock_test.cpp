// The single-instance lock: one holder at a time, across processes, freed
// when the holder ends; where the lock file lives, whatever the environment
// says, and what happens when someone else has put something under its name.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/instance_lock.h"

// Paths in failure messages as text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kName = QStringLiteral("MutexOfTheVelmora");

TEST(InstanceLock, SecondHolderInTheSameProcessIsRefused) {
  QTemporaryDir dir;
  platform::InstanceLock first(kName, dir.path());
  ASSERT_TRUE(first.acquired());
  platform::InstanceLock second(kName, dir.path());
  EXPECT_TRUE(second.otherCopyRunning());
}

TEST(InstanceLock, AnotherProcessHoldsItUntilItEnds) {
  QTemporaryDir dir;
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::InstanceLock held(kName, dir.path());
    const char ok = held.acquired() ? '1' : '0';
    (void)!write(ready[1], &ok, 1);
    char c;
    (void)!read(release[0], &c, 1);
    _exit(0);  // the kernel drops the lock with the process
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  {
    platform::InstanceLock mine(kName, dir.path());
    EXPECT_TRUE(mine.otherCopyRunning());
  }
  (void)!write(release[1], "x", 1);
  int status = 0;
  waitpid(child, &status, 0);
  platform::InstanceLock after(kName, dir.path());
  EXPECT_TRUE(after.acquired());
}

// Sets an environment variable for one test and puts the old value back.
class EnvOverride {
 public:
  EnvOverride(const char* name, const QByteArray& value) : name_(name), saved_(qgetenv(name)) {
    set(value);
  }
  ~EnvOverride() { set(saved_); }
  void set(const QByteArray& value) {
    if (value.isNull()) {
      qunsetenv(name_);
    } else {
      qputenv(name_, value);
    }
  }

 private:
  const char* name_;
  QByteArray saved_;
};

mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Every copy a user starts meets at one lock file: a copy started from a
// desktop session (XDG_RUNTIME_DIR set) and one started from su, sudo -u or
// a bare shell (unset, or HOME and the cache folder elsewhere) refuse each
// other. A name of this test's own keeps it clear of a copy of the tool the
// user has open and of this test run elsewhere at the same time.
TEST(InstanceLock, OnePlacePerUserWhateverTheEnvironmentSays) {
  const QString name = QStringLiteral("%1-test-%2").arg(kName).arg(::getpid());
  QTemporaryDir runtime, home, cache, tmp;
  EnvOverride xdgRuntime("XDG_RUNTIME_DIR", QByteArray());
  EnvOverride homeVar("HOME", qgetenv("HOME"));
  EnvOverride cacheVar("XDG_CACHE_HOME", qgetenv("XDG_CACHE_HOME"));
  EnvOverride tmpVar("TMPDIR", qgetenv("TMPDIR"));
  const auto session = [&] {
    xdgRuntime.set(runtime.path().toLocal8Bit());
    homeVar.set(home.path().toLocal8Bit());
    cacheVar.set(cache.path().toLocal8Bit());
    tmpVar.set(tmp.path().toLocal8Bit());
  };
  const auto bare = [&] {
    xdgRuntime.set(QByteArray());
    homeVar.set(QByteArray());
    cacheVar.set(QByteArray());
    tmpVar.set(QByteArray());
  };
  struct Order {
    const char* what;
    std::function<void()> first, second;
  };
  const Order orders[] = {{"session first, bare second", session, bare},
                          {"bare first, session second", bare, session},
                          {"runtime variable empty", [&] { xdgRuntime.set(""); }, session}};
  QString place;
  for (const Order& order : orders) {
    SCOPED_TRACE(order.what);
    order.first();
    platform::InstanceLock first(name);
    ASSERT_TRUE(first.acquired()) << first.path().toStdString();
    order.second();
    platform::InstanceLock second(name);
    EXPECT_TRUE(second.otherCopyRunning()) << first.path().toStdString() << " / " << second.path().toStdString();
    EXPECT_EQ(second.path(), first.path());
    EXPECT_EQ(platform::InstanceLock::defaultPath(name), first.path());
    for (const QTemporaryDir* dir : {&runtime, &home, &cache, &tmp})
      EXPECT_FALSE(first.path().startsWith(dir->path())) << first.path().toStdString();
    if (place.isEmpty()) place = first.path();
    EXPECT_EQ(first.path(), place);
  }
  QFile::remove(place);
}

// The rule on folders of the test's own: the user's runtime folder when it
// is theirs alone, else the private folder in the home folder, else the
// shared folder with the user id in the name.
TEST(InstanceLock, RuntimeFolderElseHomeCacheElseSharedFolder) {
  QTemporaryDir root, home, shared, elsewhere;
  const QString uid = QString::number(getuid());
  const QString runtime = root.filePath(uid);
  const platform::LockPlaces places{root.path(), home.path(), shared.path()};
  const QString privateFolder = home.path() + "/.cache/velmora";
  const QString inPrivate = privateFolder + "/" + kName + ".lock";

  ASSERT_TRUE(QDir().mkdir(runtime));
  ASSERT_EQ(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
  EXPECT_EQ(platform::InstanceLock::defaultPath(kName, places), runtime + "/" + kName + ".lock");
  EXPECT_FALSE(QFileInfo::exists(home.path() + "/.cache")) << "made the private folder it did not need";

  // A runtime folder others can enter, or a link in its place, is passed over.
  ASSERT_EQ(chmod(QFile::encodeName(runtime).constData(), 0755), 0);
  EXPECT_EQ(platform::InstanceLock::defaultPath(kName, places), inPrivate);
  EXPECT_EQ(modeOf(privateFolder), 0700u);
  ASSERT_TRUE(QDir(runtime).removeRecursively());
  ASSERT_EQ(chmod(QFile::encodeName(elsewhere.path()).constData(), 0700), 0);
  ASSERT_EQ(symlink(QFile::encodeName(elsewhere.path()).constData(), QFile::encodeName(runtime).constData()), 0);
  EXPECT_EQ(platform::InstanceLock::defaultPath(kName, places), inPrivate);
  ASSERT_TRUE(QFile::remove(runtime));
  if (geteuid() == 0) {
    // Another user's runtime folder: only root can make one.
    ASSERT_TRUE(QDir().mkdir(runtime));
    ASSERT_EQ(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    ASSERT_EQ(chown(QFile::encodeName(runtime).constData(), 65534, 65534), 0);
    EXPECT_EQ(platform::InstanceLock::defaultPath(kName, places), inPrivate);
    ASSERT_TRUE(QDir(runtime).removeRecursively());
  }

  // The private folder opened up is closed again.
  ASSERT_EQ(chmod(QFile::encodeName(privateFolder).constData(), 0755), 0);
  EXPECT_EQ(platform::InstanceLock::defaultPath(kName, places), inPrivate);
  EXPECT_EQ(modeOf(privateFolder), 0700u);

  // A link in the private folder's place is not used, nor is anything
  // put beside it: no path, so the lock counts as held.
  ASSERT_TRUE(QDir(privateFolder).removeRecursively());
  ASSERT_EQ(symlink(QFile::encodeName(elsewhere.path()).constData(), QFile::encodeName(privateFolder).constData()),
            0);
  EXPECT_EQ(platform::InstanceLock::defaultPath(kName, places), QString());
  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());

  // No home folder to keep it in: the shared folder, the user id in the name.
  const platform::LockPlaces homeless{root.path(), home.filePath("gone"), shared.path()};
  EXPECT_EQ(platform::InstanceLock::defaultPath(kName, homeless),
            shared.path() + "/" + kName + "-" + uid + ".lock");
  EXPECT_FALSE(QFileInfo::exists(home.filePath("gone")));
}

// The path of the folder rule as seen by another user than root, whose
// folder modes hold: for root, a child that becomes the unprivileged user
// `nobody` (65534) first.
QString defaultPathAsUser(const platform::LockPlaces& places, uid_t* uid) {
  if (geteuid() != 0) {
    *uid = getuid();
    return platform::InstanceLock::defaultPath(kName, places);
  }
  *uid = 65534;
  int out[2];
  if (pipe(out) != 0) return QStringLiteral("(no pipe)");
  const pid_t child = fork();
  if (child < 0) return QStringLiteral("(no child)");
  if (child == 0) {
    close(out[0]);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
    const QByteArray path = QFile::encodeName(platform::InstanceLock::defaultPath(kName, places));
    (void)!write(out[1], path.constData(), static_cast<size_t>(path.size()));
    _exit(0);
  }
  close(out[1]);
  QByteArray path;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) path.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QFile::decodeName(path)
                                                        : QStringLiteral("(the child failed)");
}

// A home folder the user cannot write to, which kept the private folder
// from an earlier run: the lock cannot be made there, so it goes to the
// shared folder, as when the folder cannot be made at all, instead of
// counting as another copy running.
TEST(InstanceLock, AReadOnlyHomeThatHoldsThePrivateFolderGivesTheSharedFolder) {
  QTemporaryDir base;
  ASSERT_EQ(chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
  const QString home = base.filePath("home");
  const QString privateFolder = home + "/.cache/velmora";
  ASSERT_TRUE(QDir().mkpath(privateFolder));
  ASSERT_TRUE(QDir().mkdir(base.filePath("shared")));
  const platform::LockPlaces places{base.filePath("run"), home, base.filePath("shared")};
  const QStringList tree = {privateFolder, home + "/.cache", home};
  for (const QString& folder : tree) {
    if (geteuid() == 0) {
      ASSERT_EQ(chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    }
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0500), 0);
  }
  uid_t uid = 0;
  const QString path = defaultPathAsUser(places, &uid);
  for (const QString& folder : tree) chmod(QFile::encodeName(folder).constData(), 0700);
  EXPECT_EQ(path.toStdString(),
            QStringLiteral("%1/%2-%3.lock").arg(base.filePath("shared"), kName).arg(uid).toStdString());
}

// Anyone can put a name into a shared folder. What is under the lock's
// name and is not a regular file of the user's is never followed, written
// or waited on: the lock counts as held, and the tool does not start
// elsewhere, where a second copy might not look.
TEST(InstanceLock, APlantedNameIsRefusedAndNotFollowed) {
  QTemporaryDir shared, elsewhere;
  const QString planted = shared.filePath(kName + ".lock");
  const QString target = elsewhere.filePath("victim");
  std::vector<std::pair<const char*, std::function<void()>>> plants = {
      {"link", [&] { ASSERT_EQ(symlink(target.toLocal8Bit().constData(), planted.toLocal8Bit().constData()), 0); }},
      {"FIFO", [&] { ASSERT_EQ(mkfifo(planted.toLocal8Bit().constData(), 0666), 0); }},
      {"folder", [&] { ASSERT_TRUE(QDir().mkdir(planted)); }},
  };
  if (geteuid() == 0) {
    // Another user's file: only root can hand one over.
    plants.push_back({"another user's file", [&] {
                        QFile f(planted);
                        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                        f.close();
                        ASSERT_EQ(chown(planted.toLocal8Bit().constData(), 65534, 65534), 0);
                      }});
  }
  for (const auto& [what, plant] : plants) {
    SCOPED_TRACE(what);
    QFile::remove(planted);
    QDir().rmdir(planted);
    plant();
    platform::InstanceLock lock(kName, shared.path());
    EXPECT_TRUE(lock.otherCopyRunning());
    EXPECT_FALSE(QFileInfo::exists(target)) << "the link was followed";
  }
}

}  // namespace
