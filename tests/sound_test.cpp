// The alarm sound player: which files it can play, that a play returns at
// once and leaves the event loop running whatever the file and whether or
// not there is a sound device, that plays in a row never pile up, and that
// the player is loaded only from beside the binary, from the folder it lay
// in at the start, and only when nobody else could have changed it.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QAudioDevice>
#include <QSoundEffect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fifo_guard.h"
#include "platform/private_group.h"
#include "platform/sound_qt.h"

namespace {

QString alarmSound() { return QStringLiteral(VELMORA_RUN_DIR "/Alarm1.wav"); }

QByteArray alarmBytes() {
  QFile f(alarmSound());
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// A folder of files that look like sounds but are not.
class NotSounds {
 public:
  NotSounds() {
    write("empty.wav", {});
    write("text.wav", QByteArray(1000, 'x'));
    write("riff_header_only.wav", alarmBytes().left(30));
    QDir(dir_.path()).mkdir("folder.wav");
  }
  QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

 private:
  void write(const char* name, const QByteArray& bytes) {
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }
  QTemporaryDir dir_;
};

int soundsAlive() { return int(qApp->findChildren<QSoundEffect*>().size()); }

// Runs the event loop until a timer queued now has fired; false only if it
// has not within a bound far beyond any normal turn of the loop.
bool eventLoopStillRuns() {
  bool fired = false;
  QTimer::singleShot(0, qApp, [&fired] { fired = true; });
  return QTest::qWaitFor([&fired] { return fired; }, 10000);
}

}  // namespace

TEST(SoundPlayer, PlaysOnlyWaveFilesItCanDecode) {
  ASSERT_FALSE(alarmBytes().isEmpty()) << "run folder sound not made: " << alarmSound().toStdString();
  NotSounds files;
  const struct {
    QString file;
    bool playable;
  } cases[] = {
      {alarmSound(), true},
      {files.path("missing.wav"), false},
      {files.path("empty.wav"), false},
      {files.path("text.wav"), false},
      {files.path("riff_header_only.wav"), false},
      {files.path("folder.wav"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::isPlayableSound(c.file), c.playable) << c.file.toStdString();
  }
}

TEST(SoundPlayer, EveryPlayReturnsAndTheEventLoopKeepsRunning) {
  NotSounds files;
  const QString played[] = {alarmSound(), files.path("missing.wav"), files.path("text.wav"),
                            alarmSound()};
  for (const QString& file : played) {
    EXPECT_NO_THROW(platform::playSoundAsync(file)) << file.toStdString();
    EXPECT_TRUE(eventLoopStillRuns()) << file.toStdString();
  }
  // The alarm re-plays while its sound may still be going.
  for (int i = 0; i < 5; ++i) EXPECT_NO_THROW(platform::playSoundAsync(alarmSound()));
  EXPECT_TRUE(eventLoopStillRuns());
}

TEST(SoundPlayer, ANewPlayReplacesTheSoundPlaying) {
  const bool haveDevice = !QMediaDevices::defaultAudioOutput().isNull();
  for (int i = 0; i < 5; ++i) {
    platform::playSoundAsync(alarmSound());
    EXPECT_EQ(soundsAlive(), haveDevice ? 1 : 0);
  }
  ASSERT_TRUE(eventLoopStillRuns());
  // A file that cannot play stops the one playing too: it beeps instead.
  platform::playSoundAsync(alarmSound() + ".missing");
  EXPECT_EQ(soundsAlive(), 0);
}

// A FIFO under the sound's name is no sound: the alarm beeps at once
// instead of waiting for a writer that never comes.
TEST(SoundPlayer, AFifoIsNoSoundAndNeverBlocks) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("Alarm1.wav");
  ASSERT_TRUE(test_support::makeFifo(fifo));
  {
    test_support::FifoGuard guard(fifo);
    EXPECT_FALSE(platform::isPlayableSound(fifo));
    EXPECT_FALSE(guard.blocked());
  }
  {
    test_support::FifoGuard guard(fifo);
    platform::playSoundAsync(fifo);
    EXPECT_FALSE(guard.blocked());
  }
  EXPECT_EQ(soundsAlive(), 0);
  EXPECT_TRUE(eventLoopStillRuns());
}

namespace {

QString runModule() { return QStringLiteral(VELMORA_RUN_DIR "/velmora_sound.so"); }
const QString kModule = QStringLiteral("velmora_sound.so");
const QString kSaid = QStringLiteral("velmora: no sound module, alarms beep instead: ");

struct ProbeRun {
  QString out;      // its last line
  QStringList said;  // its lines of its own on standard error (Qt may say things besides)
  QString err;
};

ProbeRun resultOf(QProcess& probe) {
  const QStringList out =
      QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
  return {out.isEmpty() ? QString() : out.last().trimmed(),
          err.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QRegularExpression(QStringLiteral("^velmora:"))),
          err};
}

void prepare(QProcess& probe, const QString& program, const QString& workDir, const QStringList& extra = {}) {
  probe.setProgram(program);
  probe.setArguments(QStringList{alarmSound()} + extra);
  probe.setWorkingDirectory(workDir);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  probe.setProcessEnvironment(env);
}

// Starts `program` (a copy of the loader's probe, or a link to one) in the
// working directory `workDir`.
ProbeRun runProbe(const QString& program, const QString& workDir) {
  QProcess probe;
  prepare(probe, program, workDir);
  probe.start();
  if (!probe.waitForFinished(30000)) return {QStringLiteral("(did not end)"), {}, {}};
  return resultOf(probe);
}

// A folder with a copy of the probe, and a copy of the module unless not
// asked for: a run folder as the build makes it.
bool makeRunFolder(const QString& folder, bool withModule = true) {
  return QDir().mkpath(folder) &&
         QFile::copy(QStringLiteral(SOUND_PROBE_PROGRAM), folder + QStringLiteral("/probe")) &&
         (!withModule || QFile::copy(runModule(), folder + QLatin1Char('/') + kModule));
}

// The module file as the kernel names it (and lists it when mapped).
QString moduleIn(const QString& folder) { return QFileInfo(folder).canonicalFilePath() + QLatin1Char('/') + kModule; }

}  // namespace

// The module is the tool's only while it lies beside the binary: one in
// the working directory, beside a symbolic link the tool was started
// through, or in the build that made the binary is someone else's library.
// A hard link to the binary is the binary in another folder, and that
// folder's module loads.
TEST(SoundModuleLoading, OnlyTheModuleBesideTheBinaryLoads) {
  ASSERT_TRUE(QFile::exists(runModule())) << "module not built: " << runModule().toStdString();
  QTemporaryDir withModule, without, elsewhere;
  ASSERT_TRUE(makeRunFolder(withModule.path()) && makeRunFolder(without.path(), false));
  // A module where the working directory and the links to the binary are.
  ASSERT_TRUE(QFile::copy(runModule(), elsewhere.filePath(kModule)));
  ASSERT_TRUE(QFile::link(without.filePath(QStringLiteral("probe")), elsewhere.filePath(QStringLiteral("probe"))));
  ASSERT_EQ(::link(QFile::encodeName(without.filePath(QStringLiteral("probe"))).constData(),
                   QFile::encodeName(elsewhere.filePath(QStringLiteral("hard-probe"))).constData()),
            0);

  const struct {
    const char* what;
    QString program, workDir;
    QString loads;  // the module mapped, or empty for none
  } rows[] = {
      {"a module beside the binary", withModule.filePath(QStringLiteral("probe")), without.path(),
       moduleIn(withModule.path())},
      {"no module beside the binary", without.filePath(QStringLiteral("probe")), without.path(), {}},
      {"started in a folder that holds one", without.filePath(QStringLiteral("probe")), elsewhere.path(), {}},
      {"started through a symbolic link beside one", elsewhere.filePath(QStringLiteral("probe")), elsewhere.path(),
       {}},
      {"started through a hard link beside one", elsewhere.filePath(QStringLiteral("hard-probe")), without.path(),
       moduleIn(elsewhere.path())},
  };
  for (const auto& r : rows) {
    const ProbeRun run = runProbe(r.program, r.workDir);
    if (!r.loads.isEmpty()) {
      EXPECT_EQ(run.out.toStdString(), ("mapped " + r.loads).toStdString()) << r.what << ": " << run.err.toStdString();
      EXPECT_EQ(run.said.join('\n').toStdString(), "") << r.what;
      continue;
    }
    EXPECT_EQ(run.out.toStdString(), "none") << r.what;
    // The beep, said once on a line of its own that names where it looked.
    ASSERT_EQ(run.said.size(), 1) << r.what << ": " << run.err.toStdString();
    EXPECT_TRUE(run.said[0].startsWith(kSaid + moduleIn(without.path())))
        << r.what << ": " << run.said[0].toStdString();
  }
}

// Code that another user could have put in or changed is not loaded: a
// module that is a link (to anywhere), that others may write or that is
// another user's, and any module in a folder that others may write.
TEST(SoundModuleLoading, AModuleOthersCouldChangeIsRefused) {
  const bool root = ::geteuid() == 0;
  const struct {
    const char* what;
    void (*change)(const QString& folder);
    const char* said;  // the end of the line, after the file or folder named
    bool folder;       // the folder is named, not the module
    bool onlyAsRoot;   // only root can give a file away, or has no group of its own
  } rows[] = {
      {"a symbolic link to a module",
       [](const QString& f) {
         QFile::remove(f + QStringLiteral("/velmora_sound.so"));
         QFile::link(runModule(), f + QStringLiteral("/velmora_sound.so"));
       },
       "a symbolic link, not taken", false, false},
      {"a module any user may write",
       [](const QString& f) { ::chmod(QFile::encodeName(f + QStringLiteral("/velmora_sound.so")).constData(), 0666); },
       "not taken, any user may write it", false, false},
      // Root has no private group; a user's own may write the user's files.
      {"a module its group may write",
       [](const QString& f) { ::chmod(QFile::encodeName(f + QStringLiteral("/velmora_sound.so")).constData(), 0775); },
       "not taken, its group may write it", false, true},
      {"a folder any user may write",
       [](const QString& f) { ::chmod(QFile::encodeName(f).constData(), 0777); },
       "not taken, any user may write it", true, false},
      {"a module of another user",
       [](const QString& f) {
         [[maybe_unused]] int r =
             ::chown(QFile::encodeName(f + QStringLiteral("/velmora_sound.so")).constData(), 65534, 65534);
       },
       "not taken, belongs to neither the user nor root", false, true},
  };
  for (const auto& r : rows) {
    if (r.onlyAsRoot && !root) continue;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("run"));
    ASSERT_TRUE(makeRunFolder(folder)) << r.what;
    r.change(folder);
    const ProbeRun run = runProbe(folder + QStringLiteral("/probe"), folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(run.out.toStdString(), "none") << r.what;
    EXPECT_EQ(run.said.size(), 1) << r.what << ": " << run.err.toStdString();
    if (run.said.size() != 1) continue;
    const QString named = r.folder ? QFileInfo(folder).canonicalFilePath() + QLatin1Char('/') : moduleIn(folder);
    EXPECT_EQ(run.said[0].toStdString(), (kSaid + named + QStringLiteral(": ") + QLatin1String(r.said)).toStdString())
        << r.what;
  }
}

namespace {

// One named entry of an access list.
struct Named {
  bool group;  // a named group, else a named user
  std::uint32_t id;
  int perm;
};

// Gives `path` an access list with the entries `named` (sorted by user then
// group, and by id) and the mask `mask`, its own group the permissions
// `groupPerm`; the owner and others keep what the mode gives them. False
// when the file system keeps no access lists.
bool setAccessList(const QString& path, const std::vector<Named>& named, int groupPerm, int mask) {
  struct stat st {};
  const QByteArray name = QFile::encodeName(path);
  if (::stat(name.constData(), &st) != 0) return false;
  QByteArray list;
  const auto put = [&list](std::uint32_t value, int bytes) {
    for (int b = 0; b < bytes; ++b) list.append(char((value >> (8 * b)) & 0xff));
  };
  const auto entry = [&put](std::uint32_t tag, int entryPerm, std::uint32_t entryId) {
    put(tag, 2);
    put(std::uint32_t(entryPerm), 2);
    put(entryId, 4);
  };
  constexpr std::uint32_t kNoId = 0xffffffffu;
  put(2, 4);  // the format's version
  entry(0x01, (st.st_mode >> 6) & 7, kNoId);
  for (const Named& n : named) {
    if (!n.group) entry(0x02, n.perm, n.id);
  }
  entry(0x04, groupPerm, kNoId);
  for (const Named& n : named) {
    if (n.group) entry(0x08, n.perm, n.id);
  }
  entry(0x10, mask, kNoId);
  entry(0x20, st.st_mode & 7, kNoId);
  return ::setxattr(name.constData(), "system.posix_acl_access", list.constData(), std::size_t(list.size()), 0) == 0;
}

// A group the files of the test can be given that is not the user's own
// private one: for root any group (root has none), for another user one of
// the groups it is in besides its account's own group, if it is in one.
std::optional<gid_t> anotherGroup() {
  if (::geteuid() == 0) return gid_t(65534);
  const passwd* self = ::getpwuid(::geteuid());
  if (self == nullptr) return std::nullopt;
  std::vector<gid_t> groups(std::size_t(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(std::size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
  for (const gid_t g : groups) {
    if (g != self->pw_gid) return g;
  }
  return std::nullopt;
}

}  // namespace

// An access list is a writer too: a user or group it lets write the module
// or its folder could have put in their own code, though the mode bits show
// only the list's mask, as group write. A named entry the mask keeps from
// writing lets nobody write. With a list the mode's group bits are the
// mask, so the file's own group writes only as its own entry says: a list
// that adds root or the user itself makes no other writer of the group.
TEST(SoundModuleLoading, AModuleOrFolderAnAccessListLetsOthersWriteIsRefused) {
  const std::uint32_t other = 65534;  // nobody, nogroup
  const std::uint32_t self = ::geteuid();
  const std::optional<gid_t> otherGroup = anotherGroup();
  const struct {
    const char* what;
    bool folder;  // the folder's list, else the module's
    std::vector<Named> named;
    int groupPerm, mask;
    const char* said;         // the end of the refusal, or null when it loads
    bool inAnotherGroup;      // only with the file given a group not the user's own
  } rows[] = {
      {"a module its list lets another user write", false, {{false, other, 6}}, 5, 6,
       "not taken, its access list lets another user write it", false},
      {"a module its list lets a group write", false, {{true, other, 6}}, 5, 6,
       "not taken, its access list lets a group write it", false},
      {"a folder its list lets another user write", true, {{false, other, 7}}, 5, 7,
       "not taken, its access list lets another user write it", false},
      {"a folder its list lets a group write", true, {{true, other, 7}}, 5, 7,
       "not taken, its access list lets a group write it", false},
      {"a module its list names another user in, the mask writing for none", false, {{false, other, 6}}, 5, 4,
       nullptr, false},
      {"a folder of another group whose list lets root write, the group only read", true, {{false, 0, 7}}, 5, 7,
       nullptr, false},
      {"a module of another group whose list names the user itself, the group only read", false,
       {{false, self, 7}}, 4, 7, nullptr, false},
      {"a folder of another group whose list lets root and its group write", true, {{false, 0, 7}}, 7, 7,
       "not taken, its group may write it", true},
      {"a module of another group whose list's mask keeps its group from writing", false, {{false, self, 5}}, 7, 5,
       nullptr, false},
  };
  for (const auto& r : rows) {
    if (r.inAnotherGroup && !otherGroup) continue;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("run"));
    ASSERT_TRUE(makeRunFolder(folder)) << r.what;
    const QString module = folder + QLatin1Char('/') + kModule;
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(module).constData(), 0755);
    const QString listed = r.folder ? folder : module;
    if (otherGroup) {
      ASSERT_EQ(::chown(QFile::encodeName(listed).constData(), uid_t(-1), *otherGroup), 0) << r.what;
    }
    if (!setAccessList(listed, r.named, r.groupPerm, r.mask)) {
      ASSERT_TRUE(errno == ENOTSUP) << r.what << ": " << std::strerror(errno);
      GTEST_SKIP() << "the file system of " << folder.toStdString() << " keeps no access lists";
    }
    const ProbeRun run = runProbe(folder + QStringLiteral("/probe"), folder);
    if (r.said == nullptr) {
      EXPECT_EQ(run.out.toStdString(), ("mapped " + moduleIn(folder)).toStdString()) << r.what << ": "
                                                                                      << run.err.toStdString();
      EXPECT_EQ(run.said.join('\n').toStdString(), "") << r.what;
      continue;
    }
    EXPECT_EQ(run.out.toStdString(), "none") << r.what;
    ASSERT_EQ(run.said.size(), 1) << r.what << ": " << run.err.toStdString();
    const QString named = r.folder ? QFileInfo(folder).canonicalFilePath() + QLatin1Char('/') : moduleIn(folder);
    EXPECT_EQ(run.said[0].toStdString(), (kSaid + named + QStringLiteral(": ") + QLatin1String(r.said)).toStdString())
        << r.what;
  }
}

namespace {

struct Account {
  std::string name;
  uid_t uid;
  gid_t gid;
};

// An account other than root whose group is its own private one (named as
// it, no other member, no other account's group), if there is one.
std::optional<Account> accountWithPrivateGroup() {
  std::vector<Account> accounts;
  ::setpwent();
  while (const passwd* p = ::getpwent()) accounts.push_back({p->pw_name, p->pw_uid, p->pw_gid});
  ::endpwent();
  for (const Account& account : accounts) {
    if (account.uid == 0) continue;
    const group* grp = ::getgrgid(account.gid);
    if (grp == nullptr || account.name != grp->gr_name) continue;
    bool alone = true;
    for (char** member = grp->gr_mem; *member != nullptr; ++member) alone = alone && account.name == *member;
    for (const Account& other : accounts) alone = alone && (other.gid != account.gid || other.uid == account.uid);
    if (alone) return account;
  }
  return std::nullopt;
}

}  // namespace

// A user's own module that the user's private group may write (umask 002)
// is the user's, whatever group the tool was started under: after
// `sg dialout` or `newgrp dialout` too. Starting the probe as another user
// under another group takes root.
TEST(SoundModuleLoading, TheUsersOwnGroupWritableModuleLoadsUnderAnotherGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "starting the probe as another user under another group takes root";
  const std::optional<Account> account = accountWithPrivateGroup();
  ASSERT_TRUE(account.has_value()) << "no account here has a private group";
  const uid_t uid = account->uid;
  const gid_t own = account->gid;
  const group* dialout = ::getgrnam("dialout");
  const gid_t another = dialout != nullptr && dialout->gr_gid != own ? dialout->gr_gid : gid_t(65534);
  const struct {
    const char* what;
    gid_t started;  // the group the probe is started under
  } rows[] = {{"started under the user's own group", own}, {"started under another group", another}};
  for (const auto& r : rows) {
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString folder = dir.filePath(QStringLiteral("run"));
    ASSERT_TRUE(makeRunFolder(folder)) << r.what;
    for (const QString& file : {folder, folder + QStringLiteral("/probe"), folder + QLatin1Char('/') + kModule}) {
      ASSERT_EQ(::chown(QFile::encodeName(file).constData(), uid, own), 0) << file.toStdString();
      ::chmod(QFile::encodeName(file).constData(), 0775);
    }
    QProcess probe;
    prepare(probe, folder + QStringLiteral("/probe"), folder);
    const gid_t started = r.started;
    // As `sg` leaves it: the group started under is the real and effective
    // one, the user's own stays among the others.
    probe.setChildProcessModifier([uid, own, started] {
      const gid_t groups[] = {started, own};
      if (::setgroups(2, groups) != 0 || ::setresgid(started, started, started) != 0 ||
          ::setresuid(uid, uid, uid) != 0)
        ::_exit(3);
    });
    probe.start();
    ASSERT_TRUE(probe.waitForFinished(30000)) << r.what;
    const ProbeRun run = resultOf(probe);
    EXPECT_EQ(run.out.toStdString(), ("mapped " + moduleIn(folder)).toStdString()) << r.what << " as "
                                                                                    << account->name << ": "
                                                                                    << run.err.toStdString();
    EXPECT_EQ(run.said.join('\n').toStdString(), "") << r.what;
  }
}

// The user's private group, judged from the entries alone: the account's
// own group, named as the user, nobody else listed in it and no other
// account's own group; whatever group the tool runs under, since the rule
// reads the account, not the process.
TEST(SoundModuleLoading, TheUsersPrivateGroupIsTheAccountsOwnWithNobodyElseInIt) {
  using platform::AccountEntry;
  using platform::GroupEntry;
  const AccountEntry alice {"alice", 1000, 1000};
  const AccountEntry bob {"bob", 1001, 1000};       // alice's group as his own
  const AccountEntry aliceAlias {"alice2", 1000, 1000};  // the same user under a second name
  const GroupEntry own {"alice", 1000, {}};
  const GroupEntry dialout {"dialout", 20, {"alice"}};
  const struct {
    const char* what;
    gid_t gid;  // the file's group
    platform::PrivateGroupFacts facts;
    bool isPrivate;
  } rows[] = {
      {"the user's own group, nobody else in it", 1000, {alice, own, {alice}, true}, true},
      {"the user's own group, listing the user as its member", 1000,
       {alice, GroupEntry {"alice", 1000, {"alice"}}, {alice}, true}, true},
      {"the user's own group, the user's account listed twice", 1000, {alice, own, {alice, aliceAlias}, true}, true},
      {"another account with the group as its own", 1000, {alice, own, {alice, bob}, true}, false},
      {"another user listed as a member", 1000, {alice, GroupEntry {"alice", 1000, {"alice", "bob"}}, {alice}, true},
       false},
      {"another user as the only member", 1000, {alice, GroupEntry {"alice", 1000, {"bob"}}, {alice}, true}, false},
      {"the account's own group named otherwise than the user", 1000,
       {alice, GroupEntry {"users", 1000, {}}, {alice}, true}, false},
      {"a group with no entry", 1000, {alice, std::nullopt, {alice}, true}, false},
      {"no account for the user", 1000, {std::nullopt, own, {}, true}, false},
      {"not every account could be listed", 1000, {alice, own, {alice}, false}, false},
      {"root's own group", 0, {AccountEntry {"root", 0, 0}, GroupEntry {"root", 0, {}}, {}, true}, false},
      // Started with `sg dialout` the tool runs under dialout, a group the
      // user is in; the user's files keep the user's own group, which is
      // judged as in the first row, and a file of dialout is another's.
      {"started under another group: a file of that group", 20, {alice, dialout, {}, true}, false},
      {"a group named as the user that is not the account's own", 1001,
       {alice, GroupEntry {"alice", 1001, {}}, {}, true}, false},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(platform::isPrivateGroup(r.gid, r.facts), r.isPrivate) << r.what;
  }
}

// The folder is the one the binary lay in when the tool started, whatever
// its name leads to at the first alarm: a build folder removed and made
// again under the same name (by another user, say) lends the tool none of
// its files, and a folder moved away still serves its module.
TEST(SoundModuleLoading, TheFolderIsTheOneTheToolStartedFrom) {
  const struct {
    const char* what;
    bool moveAway;  // renamed, else removed
  } rows[] = {{"removed and made again", false}, {"moved away and another made under its name", true}};
  for (const auto& r : rows) {
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("build"));
    const QString moved = base.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(makeRunFolder(folder)) << r.what;
    QProcess probe;
    prepare(probe, folder + QStringLiteral("/probe"), base.path(), {QStringLiteral("wait")});
    probe.start();
    ASSERT_TRUE(probe.waitForReadyRead(30000)) << r.what;
    ASSERT_EQ(probe.readLine().trimmed().toStdString(), "started") << r.what;
    const QString startedIn = QFileInfo(folder).canonicalFilePath();

    if (r.moveAway)
      ASSERT_TRUE(QDir().rename(folder, moved)) << r.what;
    else
      ASSERT_TRUE(QDir(folder).removeRecursively()) << r.what;
    ASSERT_TRUE(makeRunFolder(folder)) << r.what;

    probe.write("alarm\n");
    probe.closeWriteChannel();
    ASSERT_TRUE(probe.waitForFinished(30000)) << r.what;
    const ProbeRun run = resultOf(probe);
    if (r.moveAway) {
      EXPECT_EQ(run.out.toStdString(), ("mapped " + moduleIn(moved)).toStdString()) << r.what;
      EXPECT_EQ(run.said.join('\n').toStdString(), "") << r.what;
    } else {
      EXPECT_EQ(run.out.toStdString(), "none") << r.what;
      EXPECT_EQ(run.said.size(), 1) << r.what << ": " << run.err.toStdString();
      if (run.said.size() != 1) continue;
      EXPECT_TRUE(run.said[0].startsWith(kSaid + startedIn + QStringLiteral("/velmora_sound.so: ")))
          << r.what << ": " << run.said[0].toStdString();
    }
  }
}
