// How the tool ends when it is asked to from outside: kill, Ctrl+C in its
// terminal, a closed session. The tool (ui_end_child: the real entry routine,
// driven to hold the simulated line) must leave through its normal end, so
// the line it held opens again for an ordinary user, with the settings it
// had before the tool.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "link/device.h"
#include "link/frames.h"
#include "link_support.h"
#include "simulated_line.h"

extern char** environ;

using namespace std::chrono_literals;

namespace {

// Whether the terminal is in exclusive mode.
bool exclusiveMode(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EBUSY;
  int exclusive = 0;
  ioctl(fd, TIOCGEXCL, &exclusive);
  ::close(fd);
  return exclusive != 0;
}

// Whether an ordinary user can open the line now: the system refuses a
// terminal in exclusive mode to anyone without privilege. Run as root, the
// open is tried in a child that gave up root for nobody.
bool opensWithoutPrivilege(const std::string& path) {
  if (::geteuid() != 0) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }
  if (::chmod(path.c_str(), 0666) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ::_exit(fd >= 0 ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One run of the tool in a working folder of its own (which holds its
// single-instance lock too), with the line named as its only port.
class ToolProcess {
 public:
  ToolProcess(const char* mode, const sim::SimulatedLine& line) {
    QFile settings(work_.filePath(QStringLiteral("Settings.ini")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[General]\r\nLanguage=0\r\n") <= 0) return;
    settings.close();

    // Everything the child needs is made before the fork: after it only
    // calls that are safe in a child of a threaded process are made.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("VELMORA_", 0) != 0) env.push_back(entry);
    }
    env.push_back("VELMORA_SERIALCOMM=" + line.serialCommEntry(3));
    env.push_back(std::string("VELMORA_END_CHILD=") + mode);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = END_CHILD_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    const QByteArray folder = work_.path().toLocal8Bit();

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      if (::chdir(folder.constData()) != 0) ::_exit(126);
      ::execve(program.c_str(), argv, envp.data());
      ::_exit(127);
    }
    ::close(out[1]);
    output_ = out[0];
  }

  ~ToolProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      reap(0ms);
    }
    if (output_ >= 0) ::close(output_);
  }

  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  // The child's first line, or empty when nothing came in time.
  std::string answer(std::chrono::milliseconds timeout) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (output_ >= 0 && line.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{output_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[64];
      const ssize_t n = ::read(output_, buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<std::size_t>(n));
    }
    return line.substr(0, line.find('\n'));
  }

  void signal(int number) { ::kill(pid_, number); }

  // Waits for the child to end; its wait status, or -1 when it did not end
  // in time (it is then killed).
  int reap(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        return status;
      }
      if (done < 0 && errno != EINTR) return -1;
      if (std::chrono::steady_clock::now() >= end) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -1;
      }
      std::this_thread::sleep_for(10ms);
    }
  }

  bool started() const { return pid_ > 0; }

 private:
  QTemporaryDir work_;
  pid_t pid_ = -1;
  int output_ = -1;
};

std::size_t stateRequests(const sim::SimulatedLine& line) {
  std::size_t n = 0;
  for (const auto& f : line.frames()) n += f.bytes.size() > 1 && f.bytes[1] == CmdState ? 1 : 0;
  return n;
}

std::vector<sim::SensorConfig> everyNumberAnswers() {
  // Every number answers, so the search is quick.
  std::vector<sim::SensorConfig> sensors;
  for (int n = 0; n < 32; ++n) {
    sim::SensorConfig s;
    s.number = n;
    s.model = 16;
    sensors.push_back(s);
  }
  return sensors;
}

}  // namespace

TEST(ToolEnd, ASignalEndsTheToolThroughItsNormalEnd) {
  struct Row {
    const char* what;
    int signal;
    const char* mode;
  };
  const Row rows[] = {
      {"SIGTERM while polling", SIGTERM, "polling"},
      {"SIGINT while polling", SIGINT, "polling"},
      {"SIGHUP while polling", SIGHUP, "polling"},
      {"SIGTERM while the setup-wizard question waits", SIGTERM, "dialog"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim::SimulatedLine line(everyNumberAnswers());
    const termios found = line.slaveTermios();
    ToolProcess tool(row.mode, line);
    ASSERT_TRUE(tool.started());
    ASSERT_EQ(tool.answer(60s), "held");
    ASSERT_TRUE(exclusiveMode(line.slavePath())) << "the tool does not hold the line";
    if (std::string(row.mode) == "polling") {
      // The polling thread is at work when the signal comes.
      const std::size_t before = stateRequests(line);
      const auto end = std::chrono::steady_clock::now() + 10s;
      while (stateRequests(line) < before + 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
      ASSERT_GE(stateRequests(line), before + 2) << "the polling thread does not poll";
    }

    tool.signal(row.signal);
    const int status = tool.reap(10s);
    ASSERT_NE(status, -1) << "the tool did not end";
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_FALSE(exclusiveMode(line.slavePath())) << "the line was left in exclusive mode";
    EXPECT_EQ(termiosDifference(line.slaveTermios(), found), "") << "the line keeps the tool's settings";
    EXPECT_TRUE(opensWithoutPrivilege(line.slavePath())) << "an ordinary user cannot open the line";
  }
}

// Qt leaves through exit() when the display connection breaks (a logout, a
// display server that died): no normal end runs, yet the line must not stay
// in exclusive mode nor keep the tool's settings.
TEST(ToolEnd, AnExitFromInsideTheLoopStillDropsTheExclusiveMode) {
  sim::SimulatedLine line(everyNumberAnswers());
  const termios found = line.slaveTermios();
  ToolProcess tool("exit", line);
  ASSERT_TRUE(tool.started());
  ASSERT_EQ(tool.answer(60s), "held");
  const int status = tool.reap(10s);
  ASSERT_NE(status, -1) << "the tool did not end";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(exclusiveMode(line.slavePath())) << "the line was left in exclusive mode";
  EXPECT_EQ(termiosDifference(line.slaveTermios(), found), "") << "the line keeps the tool's settings";
  EXPECT_TRUE(opensWithoutPrivilege(line.slavePath())) << "an ordinary user cannot open the line";
}

// The sensor in hand (number 0, the first the search finds) is left as the
// tool found it: a window closed or a signal on a screen where the tool's
// keys took it out of normal mode brings it back first, with a key only
// after a read; a sensor that falls silent there does not hold the end.
TEST(ToolEnd, TheSensorIsBackInNormalModeWhenTheToolEnds) {
  struct Row {
    const char* what;
    const char* mode;
    int outOfNormal;  // the sensor's mode on that screen
    int end;          // SIGUSR1: the window manager's close
    bool silent;
  };
  const Row rows[] = {
      {"closed on the threshold screen", "threshold", 2, SIGUSR1, false},
      {"closed on the adjustment screen", "adjustment", 1, SIGUSR1, false},
      {"closed on the wizard's step 5", "step5", 1, SIGUSR1, false},
      {"SIGTERM on the threshold screen", "threshold", 2, SIGTERM, false},
      {"closed on the threshold screen, the sensor silent", "threshold", 2, SIGUSR1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim::SimulatedLine line(everyNumberAnswers());
    ToolProcess tool(row.mode, line);
    ASSERT_TRUE(tool.started());
    ASSERT_EQ(tool.answer(60s), "held");
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (line.sensor(0)->mode != row.outOfNormal && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(10ms);
    ASSERT_EQ(line.sensor(0)->mode, row.outOfNormal) << "the screen did not take the sensor out of normal mode";
    if (row.silent) {
      sim::FaultSpec silence;
      silence.kind = sim::Fault::Silence;
      line.setFault(0, silence);
    }
    line.clearLog();

    const auto asked = std::chrono::steady_clock::now();
    tool.signal(row.end);
    const int status = tool.reap(10s);
    const auto took = std::chrono::steady_clock::now() - asked;
    ASSERT_NE(status, -1) << "the tool did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::size_t keys = 0;
    for (const auto& f : line.frames()) keys += f.bytes.size() > 3 && f.bytes[1] == CmdControl && f.bytes[3] == KeyMode;
    if (row.silent) {
      EXPECT_EQ(keys, 0u) << "a key went without a read that named the mode";
      EXPECT_LT(took, 6s) << "the silent sensor held the end";
      EXPECT_EQ(line.sensor(0)->mode, row.outOfNormal);
    } else {
      EXPECT_EQ(line.sensor(0)->mode, 0) << "the sensor was left out of normal mode";
      EXPECT_EQ(keys, static_cast<std::size_t>(3 - row.outOfNormal));
    }
  }
}

// The first poll presses the mode key itself. A sensor that takes the key
// and then falls silent is left out of normal mode by the tool: once it
// answers again, the end brings it back, as after the settings sequence.
TEST(ToolEnd, TheEndBringsBackASensorTheFirstPollLeftOutOfNormalMode) {
  const int ends[] = {SIGTERM, SIGINT, SIGHUP};
  for (const int end : ends) {
    SCOPED_TRACE(end);
    sim::SimulatedLine line(everyNumberAnswers());
    // Silent from the request after the first poll's first key (the search
    // sends none) until the test clears it.
    line.setFault(0, {.kind = sim::Fault::Silence, .afterModeKey = true});
    ToolProcess tool("dialog", line);
    ASSERT_TRUE(tool.started());
    ASSERT_EQ(tool.answer(60s), "held");
    ASSERT_EQ(line.sensor(0)->mode, 1) << "the first poll's key did not take the sensor into adjustment mode";

    line.clearFault(0);
    std::this_thread::sleep_for(500ms);
    line.clearLog();
    tool.signal(end);
    const int status = tool.reap(10s);
    ASSERT_NE(status, -1) << "the tool did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(line.sensor(0)->mode, 0) << "the sensor was left out of normal mode";
    std::vector<std::vector<std::uint8_t>> sent;
    for (const auto& f : line.frames())
      if (f.bytes[1] == CmdControl) sent.push_back(f.bytes);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front()[3], KeyNone) << "a key went before a read named the mode";
  }
}

// An end asked for while the automatic search holds the window (the window
// manager's close, SIGTERM, a display connection that broke) is kept: the
// tool ends once the sweep is over, without its question, and without the
// first poll's mode keys, which the end would then have to undo.
TEST(ToolEnd, AnEndDuringTheSearchEndsTheToolAfterItWithoutAKey) {
  struct Row {
    const char* what;
    const char* mode;
    int exitCode;
  };
  const Row rows[] = {
      {"the window's close", "search", 0},
      {"SIGTERM", "searchterm", 0},
      {"a lost display connection", "searchexit", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim::SimulatedLine line(everyNumberAnswers());
    ToolProcess tool(row.mode, line);
    ASSERT_TRUE(tool.started());
    EXPECT_EQ(tool.answer(60s), "") << "the tool went on to its question";
    const int status = tool.reap(10s);
    ASSERT_NE(status, -1) << "the tool did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == row.exitCode);
    EXPECT_FALSE(exclusiveMode(line.slavePath())) << "the line was left in exclusive mode";
    std::size_t keys = 0;
    for (const auto& f : line.frames()) keys += f.bytes.size() > 3 && f.bytes[1] == CmdControl && f.bytes[3] == KeyMode;
    EXPECT_EQ(keys, 0u) << "a mode key went out while the tool was ending";
    EXPECT_EQ(line.sensor(0)->mode, 0);
  }
}

// An end asked for while a number list switches sensors (SIGTERM, the
// window manager's close) stops the switch where it is: no key goes, to the
// sensor left or to the one chosen, and no first poll starts; the end
// brings back the sensor the tool's keys left out of normal mode, as it
// would without the switch. The child marks the log where the end was
// asked for and where the loop ended (ui_end_child.cpp).
TEST(ToolEnd, AnEndDuringASwitchOfSensorPressesNoKeyAndStillBringsTheMarkedSensorBack) {
  struct Row {
    const char* what;
    const char* mode;
    bool marked;  // the sensor in hand (1) was out of normal mode by the tool's key
  };
  const Row rows[] = {
      {"SIGTERM as the monitor's list switches", "switchterm", true},
      {"the close as the monitor's list switches", "switchclose", true},
      {"SIGTERM in the monitor's switch, before the new sensor's poll", "switchlater", false},
      {"SIGTERM while the monitor's switch brings the sensor left back", "switchmidway", true},
      {"SIGTERM as the wizard's list switches", "wizardterm", true},
      {"the close as the wizard's list switches", "wizardclose", true},
  };
  constexpr int kInHand = 1, kChosen = 2, kAskedMark = 30, kEndedMark = 31;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // No sensor at 0, so the wizard opens on its choice of sensor, and none
    // at the marks' numbers.
    std::vector<sim::SensorConfig> sensors;
    for (int n = 1; n < kAskedMark; ++n) sensors.push_back({.number = n, .model = 16});
    sim::SimulatedLine line(sensors);
    ToolProcess tool(row.mode, line);
    ASSERT_TRUE(tool.started());
    ASSERT_EQ(tool.answer(60s), "held");
    const int status = tool.reap(20s);
    ASSERT_NE(status, -1) << "the tool did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const auto frames = line.frames();
    const auto isMark = [](const sim::ReceivedFrame& f, int number) {
      return f.bytes.size() > 1 && f.bytes[0] == number && f.bytes[1] == CmdInfo;
    };
    const auto isKey = [](const sim::ReceivedFrame& f) {
      return f.bytes.size() > 3 && f.bytes[1] == CmdControl && f.bytes[3] == KeyMode;
    };
    // The search asked those numbers too: the marks are the last requests
    // to them.
    std::size_t asked = frames.size(), ended = frames.size();
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (isMark(frames[i], kAskedMark)) asked = i;
      if (isMark(frames[i], kEndedMark)) ended = i;
    }
    ASSERT_LT(asked, frames.size()) << "the end was not asked for";
    ASSERT_LT(ended, frames.size()) << "the loop did not end";
    ASSERT_LT(asked, ended);
    for (std::size_t i = asked; i < ended; ++i)
      EXPECT_FALSE(isKey(frames[i])) << "a mode key to " << int(frames[i].bytes[0]) << " after the end was asked for";
    for (std::size_t i = asked; i < frames.size(); ++i)
      EXPECT_FALSE(isKey(frames[i]) && frames[i].bytes[0] == kChosen) << "the chosen sensor got a mode key";
    EXPECT_EQ(line.sensor(kChosen)->mode, 0);
    EXPECT_EQ(line.sensor(kInHand)->mode, 0) << "the sensor left out of normal mode was not brought back";
    if (row.marked) {
      std::size_t keysAtEnd = 0;
      for (std::size_t i = ended; i < frames.size(); ++i) keysAtEnd += isKey(frames[i]) ? 1 : 0;
      EXPECT_GT(keysAtEnd, 0u) << "the end did not bring the sensor back itself";
    }
  }
}
