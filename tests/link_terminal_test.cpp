// The line is left as it was found, and nothing but a terminal line is a
// port: a device of another kind is refused without being opened; /dev/tty,
// the consoles and the tool's controlling terminal under any name are
// refused with nothing written to them or set on them; every line the port
// opened gets its settings back when it is closed.

#include "link_support.h"
#include "platform/serial_posix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <spawn.h>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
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

// Runs link_line_holder with `args` (its mode, then what the mode takes)
// and returns what it said of each name.
std::map<std::string, Tried> triedBy(std::vector<std::string> args) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0)
    return {};
  std::string program = LINE_HOLDER_PROGRAM;
  std::vector<char*> argv{program.data()};
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  if (spawned == 0) {
    for (;;) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0)
        break;
      char buf[256];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0)
        break;
      text.append(buf, static_cast<std::size_t>(n));
    }
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(out[0]);
  std::map<std::string, Tried> said;
  std::istringstream lines(text);
  std::string name, verdict, touch;
  while (lines >> name >> verdict >> touch)
    said[name] = {verdict, touch};
  return said;
}

// The names tried as by the tool started from `terminal`.
std::map<std::string, Tried> triedFromTheTerminal(const std::string& terminal,
                                                  const std::vector<std::string>& names) {
  std::vector<std::string> args{"ctty", terminal};
  args.insert(args.end(), names.begin(), names.end());
  return triedBy(args);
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

  const std::map<std::string, Tried> said =
      triedFromTheTerminal(terminal.slave(), {"/dev/tty", terminal.slave(), link.path(), other.slavePath()});
  // Only the open line tells whether it is the caller's controlling one.
  expectSaid(said, {
                       {"/dev/tty", "/dev/tty", "refused", "untouched"},
                       {"the terminal's own name", terminal.slave(), "refused", "opened"},
                       {"a link to the terminal", link.path(), "refused", "opened"},
                       {"another pseudo-terminal", other.slavePath(), "held", "opened"},
                   });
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
