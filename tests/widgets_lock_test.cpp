// The single-instance lock: one holder at a time, across processes, freed
// when the holder ends; where the lock file lives.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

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

TEST(InstanceLock, AFileThatIsNotOursCountsAsHeld) {
  QTemporaryDir dir;
  // A link planted under the lock's name is not followed.
  ASSERT_EQ(symlink("/etc/passwd", dir.filePath(kName + ".lock").toLocal8Bit().constData()), 0);
  platform::InstanceLock lock(kName, dir.path());
  EXPECT_TRUE(lock.otherCopyRunning());
}

}  // namespace
