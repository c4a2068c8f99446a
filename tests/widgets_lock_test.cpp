// The single-instance lock: one holder at a time, across processes, freed
// when the holder ends; where the lock file lives, and where it goes when
// someone else has put something under its name.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "platform/instance_lock.h"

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

TEST(InstanceLock, LivesInTheRuntimeFolderElseInTempWithTheUserId) {
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  EXPECT_EQ(platform::InstanceLock::defaultPath(kName), runtime.filePath(kName + ".lock"));
  qunsetenv("XDG_RUNTIME_DIR");
  const QString temp = platform::InstanceLock::defaultPath(kName);
  EXPECT_TRUE(temp.startsWith(QDir::tempPath()));
  EXPECT_TRUE(temp.contains(QString::number(getuid()))) << temp.toStdString();
  if (saved.isNull()) {
    qunsetenv("XDG_RUNTIME_DIR");
  } else {
    qputenv("XDG_RUNTIME_DIR", saved);
  }
}

// Sets an environment variable for one test and puts the old value back.
class EnvOverride {
 public:
  EnvOverride(const char* name, const QByteArray& value) : name_(name), saved_(qgetenv(name)) {
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
  ~EnvOverride() {
    if (saved_.isNull()) {
      qunsetenv(name_);
    } else {
      qputenv(name_, saved_);
    }
  }

 private:
  const char* name_;
  QByteArray saved_;
};

// Another user can put anything under the lock's name in the shared
// temporary folder. What is there is never followed or written, and every
// copy of the tool then meets in the user's private folder: the first
// starts, the second is told another runs.
TEST(InstanceLock, APlantedNameInTheSharedFolderGivesWayToThePrivateFolder) {
  QTemporaryDir shared;
  QTemporaryDir cache;
  QTemporaryDir elsewhere;
  EnvOverride runtime("XDG_RUNTIME_DIR", QByteArray());
  EnvOverride tmp("TMPDIR", shared.path().toLocal8Bit());
  EnvOverride cacheHome("XDG_CACHE_HOME", cache.path().toLocal8Bit());
  const QString planted = platform::InstanceLock::defaultPath(kName);
  ASSERT_TRUE(planted.startsWith(shared.path())) << planted.toStdString();
  const QString target = elsewhere.filePath("victim");
  const QString privateLock = cache.path() + "/velmora/" + kName + ".lock";

  std::vector<std::function<void()>> plants = {
      [&] { ASSERT_EQ(symlink(target.toLocal8Bit().constData(), planted.toLocal8Bit().constData()), 0); },
      [&] { ASSERT_EQ(mkfifo(planted.toLocal8Bit().constData(), 0666), 0); },
      [&] { ASSERT_TRUE(QDir().mkdir(planted)); },
  };
  if (geteuid() == 0) {
    // Another user's file: only root can hand one over.
    plants.push_back([&] {
      QFile f(planted);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.close();
      ASSERT_EQ(chown(planted.toLocal8Bit().constData(), 65534, 65534), 0);
    });
  }
  for (size_t i = 0; i < plants.size(); ++i) {
    SCOPED_TRACE(i);
    QFile::remove(planted);
    QDir().rmdir(planted);
    plants[i]();
    {
      platform::InstanceLock first(kName);
      EXPECT_TRUE(first.acquired());
      EXPECT_EQ(first.path(), privateLock);
      platform::InstanceLock second(kName);
      EXPECT_TRUE(second.otherCopyRunning());
    }
    EXPECT_FALSE(QFileInfo::exists(target)) << "the link was followed";
  }
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(cache.path() + "/velmora").constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());

  // The private folder must be the user's own: a link in its place is not
  // used, and the lock then counts as held.
  ASSERT_TRUE(QDir(cache.path() + "/velmora").removeRecursively());
  ASSERT_EQ(symlink(elsewhere.path().toLocal8Bit().constData(),
                    (cache.path() + "/velmora").toLocal8Bit().constData()),
            0);
  platform::InstanceLock lock(kName);
  EXPECT_TRUE(lock.otherCopyRunning());
  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

}  // namespace
