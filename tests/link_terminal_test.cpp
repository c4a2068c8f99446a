// The line is left as it was found, and nothing but a terminal line is a
// port: a device of another kind is refused without being opened; /dev/tty,
// the consoles and the tool's controlling terminal under any name are
// refused with nothing written to them or set on them; every line the port
// opened gets its settings back when it is closed; a refused port says why
// on standard error, once a run.

#include "link_support.h"
#include "platform/line_holders.h"
#include "platform/serial_posix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <grp.h>
#include <map>
#include <memory>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace std::chrono_literals;

namespace {

std::vector<sim::SensorConfig> sensor5() { return {sim::SensorConfig{.number = 5}}; }

// A pseudo-terminal of the test's own, with no simulator behind it: the
// terminal a user's shell would run in.
class Terminal {
public:
  Terminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0)
      return;
    slave_ = name;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Terminal() {
    if (master_ >= 0)
      ::close(master_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  const std::string& slave() const { return slave_; }
  termios settings() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
  }
  // The bytes written onto the terminal so far.
  std::string written() const {
    std::string out;
    char buf[256];
    ssize_t n = 0;
    while ((n = ::read(master_, buf, sizeof buf)) > 0)
      out.append(buf, static_cast<std::size_t>(n));
    return out;
  }

private:
  int master_ = -1;
  std::string slave_;
};

// What link_line_holder said of a name it tried: "held" or "refused", and
// whether the name's node was opened at all.
struct Tried {
  std::string verdict;
  std::string touch; // "opened" or "untouched"
};

// What link_line_holder printed: its standard output, and the lines of its
// standard error.
struct HolderOutput {
  std::string out;
  std::vector<std::string> errLines;
};

// A user other than root to drop to: the one a test runs as when it is not
// root, "nobody" (65534) otherwise.
constexpr uid_t kUnprivileged = 65534;

// Runs link_line_holder with `args` (its mode, then what the mode takes).
// With `unprivileged`, a root test runs it as kUnprivileged in no group,
// from a copy that user may start (the build folder may be closed to it).
HolderOutput runHolder(std::vector<std::string> args, bool unprivileged = false) {
  const bool drop = unprivileged && ::geteuid() == 0;
  std::string program = LINE_HOLDER_PROGRAM;
  std::string copyFolder;
  if (drop) {
    char folder[] = "/tmp/line-holder-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
      return {};
    copyFolder = folder;
    const std::string copy = copyFolder + "/link_line_holder";
    std::error_code failed;
    std::filesystem::copy_file(program, copy, failed);
    if (failed || ::chmod(folder, 0755) != 0 || ::chmod(copy.c_str(), 0755) != 0)
      return {};
    program = copy;
  }
  const auto cleanUp = [&copyFolder] {
    std::error_code ignored;
    if (!copyFolder.empty())
      std::filesystem::remove_all(copyFolder, ignored);
  };
  int out[2];
  FILE* err = std::tmpfile();
  if (err == nullptr || ::pipe2(out, O_CLOEXEC) != 0) {
    if (err != nullptr)
      std::fclose(err);
    cleanUp();
    return {};
  }
  std::vector<char*> argv{program.data()};
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  const int errFd = ::fileno(err);
  // Only calls that are safe after a fork run in the child.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    if (drop && (::setgroups(0, nullptr) != 0 || ::setresgid(kUnprivileged, kUnprivileged, kUnprivileged) != 0 ||
                 ::setresuid(kUnprivileged, kUnprivileged, kUnprivileged) != 0))
      ::_exit(3);
    ::execve(program.c_str(), argv.data(), environ);
    ::_exit(3);
  }
  ::close(out[1]);
  HolderOutput said;
  if (pid > 0) {
    for (;;) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0)
        break;
      char buf[256];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0)
        break;
      said.out.append(buf, static_cast<std::size_t>(n));
    }
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(out[0]);
  std::rewind(err);
  char line[1024];
  while (std::fgets(line, sizeof line, err) != nullptr) {
    std::string text = line;
    if (!text.empty() && text.back() == '\n')
      text.pop_back();
    said.errLines.push_back(text);
  }
  std::fclose(err);
  cleanUp();
  return said;
}

std::map<std::string, Tried> verdictsIn(const std::string& text) {
  std::map<std::string, Tried> said;
  std::istringstream lines(text);
  std::string name, verdict, touch;
  while (lines >> name >> verdict >> touch)
    said[name] = {verdict, touch};
  return said;
}

// Runs link_line_holder with `args` and returns what it said of each name.
std::map<std::string, Tried> triedBy(std::vector<std::string> args) { return verdictsIn(runHolder(std::move(args)).out); }

// The lines of its own that the link layer said on standard error.
std::vector<std::string> refusalLines(const HolderOutput& run) {
  std::vector<std::string> lines;
  for (const std::string& line : run.errLines) {
    if (line.rfind("velmora: port ", 0) == 0)
      lines.push_back(line);
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines)
    text += line + "\n";
  return text;
}

std::string refusalOf(const std::string& path, const std::string& reason) {
  return "velmora: port " + path + " not opened: " + reason;
}

// The names tried as by the tool started from `terminal`.
HolderOutput triedFromTheTerminal(const std::string& terminal, const std::vector<std::string>& names) {
  std::vector<std::string> args{"ctty", terminal};
  args.insert(args.end(), names.begin(), names.end());
  return runHolder(args);
}

// A name tried, and what the holder must say of it.
struct TriedRow {
  const char* what;
  std::string name;
  const char* verdict;
  const char* touch;
};

void expectSaid(const std::map<std::string, Tried>& said, const std::vector<TriedRow>& rows) {
  for (const TriedRow& r : rows) {
    const auto it = said.find(r.name);
    ASSERT_NE(it, said.end()) << r.what << ": no answer";
    EXPECT_EQ(it->second.verdict, r.verdict) << r.what;
    EXPECT_EQ(it->second.touch, r.touch) << r.what;
  }
}

} // namespace

TEST(OwnTerminal, TheConsolesAreKnownByTheirDeviceNumbers) {
  const struct {
    const char* what;
    unsigned maj, min;
    bool console;
  } rows[] = {
      {"/dev/tty", 5, 0, true},      {"/dev/console", 5, 1, true}, {"/dev/tty0", 4, 0, true},
      {"/dev/tty1", 4, 1, true},     {"/dev/tty63", 4, 63, true},  {"/dev/ttyS0", 4, 64, false},
      {"/dev/ptmx", 5, 2, false},    {"/dev/ttyUSB0", 188, 0, false}, {"/dev/ttyACM0", 166, 0, false},
      {"/dev/pts/3", 136, 3, false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(platform::isConsoleDevice(makedev(r.maj, r.min)), r.console) << r.what;
}

// The tool started from a terminal: that terminal, by whatever name, is no
// port, and nothing is written to it or set on it. Another pseudo-terminal
// still opens from there.
TEST(OwnTerminal, TheControllingTerminalIsRefusedUnderEveryName) {
  Terminal terminal;
  ASSERT_FALSE(terminal.slave().empty());
  const DeviceLink link(terminal.slave());
  sim::SimulatedLine other;
  const termios before = terminal.settings();

  const HolderOutput run =
      triedFromTheTerminal(terminal.slave(), {"/dev/tty", terminal.slave(), link.path(), other.slavePath()});
  // Only the open line tells whether it is the caller's controlling one.
  expectSaid(verdictsIn(run.out), {
                       {"/dev/tty", "/dev/tty", "refused", "untouched"},
                       {"the terminal's own name", terminal.slave(), "refused", "opened"},
                       {"a link to the terminal", link.path(), "refused", "opened"},
                       {"another pseudo-terminal", other.slavePath(), "held", "opened"},
                   });
  // Each refusal says so, by the name it was given.
  const std::string own = "one of the user's own terminals (a console, or the terminal the tool was started from)";
  EXPECT_EQ(joined(refusalLines(run)), joined({refusalOf("/dev/tty", own), refusalOf(terminal.slave(), own),
                                               refusalOf(link.path(), own)}));
  EXPECT_EQ(terminal.written(), "") << "requests were written onto the user's terminal";
  EXPECT_EQ(termiosDifference(terminal.settings(), before), "") << "the user's terminal was changed";
  EXPECT_TRUE(other.waitForFrames(1, 2s)) << "the other line did not get its request";
}

// A device that is no terminal line is judged by its node and never
// opened, not opened and let go when it answers no terminal request: the
// open alone can act on a device (a tape rewinds at the close). A
// simulated line is opened as the control.
TEST(NotATerminal, ADeviceOfAnotherKindIsNeverOpened) {
  sim::SimulatedLine line(sensor5());
  const DeviceLink toNull("/dev/null");
  const std::vector<TriedRow> rows = {
      {"/dev/null", "/dev/null", "refused", "untouched"},
      {"/dev/zero", "/dev/zero", "refused", "untouched"},
      {"/dev/full, another device of the memory driver", "/dev/full", "refused", "untouched"},
      {"/dev/urandom", "/dev/urandom", "refused", "untouched"},
      {"a link to /dev/null", toNull.path(), "refused", "untouched"},
      {"the pty multiplexer, which makes a terminal at each open", "/dev/ptmx", "refused", "untouched"},
      {"the simulated line", line.slavePath(), "held", "opened"},
  };
  std::vector<std::string> args{"try"};
  for (const auto& r : rows)
    args.push_back(r.name);
  expectSaid(triedBy(args), rows);
}

// Only a character device that the system counts as a terminal line is
// one; the consoles among them are refused apart (above).
TEST(NotATerminal, ALineIsKnownByItsDeviceNumber) {
  sim::SimulatedLine line;
  struct stat pts {};
  ASSERT_EQ(::stat(line.slavePath().c_str(), &pts), 0);
  const struct {
    const char* what;
    dev_t device;
    bool line;
  } rows[] = {
      {"/dev/null", makedev(1, 3), false},
      {"/dev/zero", makedev(1, 5), false},
      {"/dev/urandom", makedev(1, 9), false},
      {"no device at all", makedev(0, 0), false},
      {"/dev/ptmx", makedev(5, 2), false},
      {"/dev/tty, a terminal", makedev(5, 0), true},
      {"the simulated line", pts.st_rdev, true},
      {"a pseudo-terminal of the last slave major", makedev(143, 9), true},
  };
  for (const auto& r : rows)
    EXPECT_EQ(platform::isTerminalDevice(r.device), r.line) << r.what;
}

// Every way the port lets a line go puts back the settings the line had
// before the open: the next program (or the shell on a console cable)
// finds the line as it was, not raw at our speed.
TEST(LineLeftAsFound, EveryCloseGivesTheLineItsSettingsBack) {
  const struct {
    const char* what;
    void (*let)(SerialPort&);
  } rows[] = {
      {"Close", [](SerialPort& p) { p.Close(); }},
      {"Configure of another line", [](SerialPort& p) { p.Configure(settingsFor("/dev/pts/does-not-exist", 50)); }},
      {"Open again", [](SerialPort& p) {
         p.Open();
         p.Close();
       }},
      {"Init", [](SerialPort& p) { p.Init(); }},
  };
  for (const auto& r : rows) {
    sim::SimulatedLine line(sensor5());
    const termios before = line.slaveTermios();
    SerialPort port;
    ASSERT_TRUE(openOn(port, line, 50, 0)) << r.what;
    ASSERT_NE(termiosDifference(line.slaveTermios(), before), "") << r.what << ": the open changed nothing";
    r.let(port);
    EXPECT_EQ(termiosDifference(line.slaveTermios(), before), "") << r.what;
  }

  // The port itself going away closes too.
  sim::SimulatedLine line(sensor5());
  const termios before = line.slaveTermios();
  {
    SerialPort port;
    ASSERT_TRUE(openOn(port, line, 50, 3));
  }
  EXPECT_EQ(termiosDifference(line.slaveTermios(), before), "") << "the port's destructor";
}

namespace {

// A name tried twice in one run, and the reason its one line must give
// (empty: the port opens and nothing is said).
struct RefusalRow {
  const char* what;
  std::string name;
  std::string reason;
};

// Tries each row's name twice in one run of link_line_holder and checks
// that every refused name was said exactly once, with its reason.
void expectSaidOnce(const std::vector<RefusalRow>& rows, bool unprivileged = false) {
  std::vector<std::string> args{"try"};
  std::vector<std::string> expected;
  for (const auto& r : rows) {
    args.push_back(r.name);
    args.push_back(r.name);
    if (!r.reason.empty())
      expected.push_back(refusalOf(r.name, r.reason));
  }
  const HolderOutput run = runHolder(args, unprivileged);
  const std::map<std::string, Tried> verdicts = verdictsIn(run.out);
  for (const auto& r : rows) {
    const auto it = verdicts.find(r.name);
    ASSERT_NE(it, verdicts.end()) << r.what << ": no answer; standard error:\n" << joined(run.errLines);
    EXPECT_EQ(it->second.verdict, r.reason.empty() ? "held" : "refused") << r.what;
  }
  EXPECT_EQ(joined(refusalLines(run)), joined(expected));
}

} // namespace

// The window only shows that no sensor answered; the reason a port did not
// open is said on standard error, once a run however often the port is
// tried, and a port that opens says nothing.
TEST(RefusedPort, SaysWhyOnceARun) {
  sim::SimulatedLine held, free;
  // Another program holds this one: the test itself.
  const int holder = ::open(held.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  char missing[] = "/tmp/no-port-XXXXXX";
  ASSERT_NE(::mkdtemp(missing), nullptr);
  const std::string missingPort = std::string(missing) + "/ttyUSB0";
  expectSaidOnce({
      {"a device that is no terminal", "/dev/null", "not a terminal line"},
      {"a folder", missing, "not a terminal line"},
      {"a name with nothing under it", missingPort, "no such device"},
      {"a line another program holds", held.slavePath(), "held by another program"},
      {"a line that opens", free.slavePath(), ""},
  });
  ::close(holder);
  ::rmdir(missing);
}

// The commonest refusal on a desktop: a user who is not in the group of
// the device. The line names the group, and advises joining it only when
// the group is one for serial lines: root, tty and the like would give the
// user far more than the line. Run as an unprivileged user (a root test
// drops to one for the tries); a test that is not root can give its node
// only a group it is in, and skips the other rows.
TEST(RefusedPort, AUserWithoutPermissionIsToldTheGroup) {
  const auto join = [](const std::string& name) {
    return "no permission; the device's group is " + name + ": join it (on Debian: sudo adduser $USER " + name +
           "), then log in again";
  };
  const auto named = [](const std::string& name) { return "no permission; the device's group is " + name; };
  const struct {
    const char* group;
    std::string reason;
  } groups[] = {
      {"dialout", join("dialout")},
      {"uucp", join("uucp")},
      {"root", named("root")},
      {"tty", named("tty")},
  };
  std::vector<std::unique_ptr<sim::SimulatedLine>> lines;
  std::vector<RefusalRow> rows;
  for (const auto& g : groups) {
    const group* entry = ::getgrnam(g.group);
    if (entry == nullptr)
      continue;
    auto& line = lines.emplace_back(std::make_unique<sim::SimulatedLine>());
    const std::string node = line->slavePath();
    const bool root = ::geteuid() == 0;
    // Root owns the node and the user tried is in no group at all; a user
    // who owns the node is refused whatever the group allows.
    if (::chown(node.c_str(), root ? 0 : static_cast<uid_t>(-1), entry->gr_gid) != 0)
      continue;
    ASSERT_EQ(::chmod(node.c_str(), root ? 0660 : 0060), 0);
    rows.push_back({g.group, node, g.reason});
  }
  // Root can give a node any of these groups; another user only one it is
  // in, and a user in none of them has nothing to try.
  if (rows.empty() && ::geteuid() != 0)
    GTEST_SKIP() << "this user is in none of the groups dialout, uucp, root and tty";
  ASSERT_FALSE(rows.empty()) << "no group could be given to a node";
  expectSaidOnce(rows, true);
}

// A line in exclusive mode is refused by the system itself to a user
// without privilege. A holder in sight takes it; with none, the mode was
// left by a program that ended without clearing it, and a pseudo-terminal
// keeps it so while its other end lives: the line says what clears it.
// Another user's programs cannot be seen, so with some of them about the
// line says that one of them may be the holder.
TEST(RefusedPort, ALineInExclusiveModeSaysWhoHoldsIt) {
  sim::SimulatedLine held, left;
  const auto exclusive = [](const std::string& node) {
    ::chmod(node.c_str(), 0666);
    const int fd = ::open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && ::ioctl(fd, TIOCEXCL) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  };
  const int holder = exclusive(held.slavePath());
  ASSERT_GE(holder, 0);
  // A program that ended without clearing the mode.
  const int ended = exclusive(left.slavePath());
  ASSERT_GE(ended, 0);
  ::close(ended);

  const std::string restart = "restart the program at the pseudo-terminal's other end (such as the simulator)";
  const std::string maybeHeld = "in exclusive mode, and no program of the user's holds it: a program that ended "
                                "without clearing the mode left it so, unless another user's program holds it; " +
                                restart;
  // A root test drops to another user for the tries, and is one of the
  // programs that user cannot see; a test that is not root is in sight,
  // and sees what the tries see.
  struct stat st {};
  ASSERT_EQ(::stat(left.slavePath().c_str(), &st), 0);
  const bool root = ::geteuid() == 0;
  const bool othersUnseen = root || platform::otherHoldersOf(st.st_rdev) == platform::DeviceHolders::Unseen;
  expectSaidOnce({{"a line that a program holds in exclusive mode", held.slavePath(),
                   root ? maybeHeld : "in exclusive use by another program"},
                  {"a line left in exclusive mode", left.slavePath(),
                   othersUnseen ? maybeHeld
                                : "left in exclusive mode by a program that ended without clearing it; " + restart}},
                 true);
  ::ioctl(holder, TIOCNXCL);
  ::close(holder);
}

// Without /proc the port cannot be opened as the node it judged, so it is
// not opened at all, and the line says why; nothing is opened on the way.
TEST(RefusedPort, WithoutProcItSaysWhy) {
  sim::SimulatedLine line(sensor5());
  const HolderOutput run = runHolder({"noproc", line.slavePath(), line.slavePath()});
  if (run.out.rfind("no mount namespace", 0) == 0)
    GTEST_SKIP() << "this system lets this user make no mount namespace: " << run.out;
  expectSaid(verdictsIn(run.out), {{"a line where /proc is not mounted", line.slavePath(), "refused", "untouched"}});
  EXPECT_EQ(joined(refusalLines(run)),
            joined({refusalOf(line.slavePath(), "/proc is not mounted, and a port is opened only through it")}));
}
