// The line is left as it was found, and the user's own terminal is never a
// port: /dev/tty, the consoles and the tool's controlling terminal under any
// name are refused untouched; every line the port opened gets its settings
// back when it is closed.

#include "link_support.h"
#include "platform/serial_posix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <spawn.h>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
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

// Runs link_line_holder with `terminal` as its controlling terminal and
// returns what it said of each name.
std::map<std::string, std::string> triedFromTheTerminal(const std::string& terminal,
                                                        const std::vector<std::string>& names) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0)
    return {};
  std::string program = LINE_HOLDER_PROGRAM;
  std::string mode = "ctty";
  std::string tty = terminal;
  std::vector<std::string> copies = names;
  std::vector<char*> argv{program.data(), mode.data(), tty.data()};
  for (auto& n : copies)
    argv.push_back(n.data());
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
  std::map<std::string, std::string> said;
  std::istringstream lines(text);
  std::string name, verdict;
  while (lines >> name >> verdict)
    said[name] = verdict;
  return said;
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

  const std::map<std::string, std::string> said =
      triedFromTheTerminal(terminal.slave(), {"/dev/tty", terminal.slave(), link.path(), other.slavePath()});
  const struct {
    const char* what;
    std::string name;
    const char* verdict;
  } rows[] = {
      {"/dev/tty", "/dev/tty", "refused"},
      {"the terminal's own name", terminal.slave(), "refused"},
      {"a link to the terminal", link.path(), "refused"},
      {"another pseudo-terminal", other.slavePath(), "held"},
  };
  for (const auto& r : rows) {
    const auto it = said.find(r.name);
    ASSERT_NE(it, said.end()) << r.what << ": no answer";
    EXPECT_EQ(it->second, r.verdict) << r.what;
  }
  EXPECT_EQ(terminal.written(), "") << "requests were written onto the user's terminal";
  EXPECT_EQ(termiosDifference(terminal.settings(), before), "") << "the user's terminal was changed";
  EXPECT_TRUE(other.waitForFrames(1, 2s)) << "the other line did not get its request";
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
