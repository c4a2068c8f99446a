// Who holds the line: a line that another process has open, or locks, is
// refused; a line left in exclusive mode by a program that ended opens again.
// The other programs are real processes (link_line_holder) on the simulated
// line's pty.

#include "link_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace std::chrono_literals;

namespace {

// Whether the terminal is in exclusive mode. Without privilege the system
// refuses to open a terminal in that mode, which answers the question too.
bool exclusiveMode(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return errno == EBUSY;
  int exclusive = 0;
  ioctl(fd, TIOCGEXCL, &exclusive);
  ::close(fd);
  return exclusive != 0;
}

// Whether this process may open a terminal past its exclusive mode; only
// then can a mode left behind by a dead program be taken over.
bool mayOpenPastExclusiveMode() {
  sim::SimulatedLine line;
  const int first = ::open(line.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (first < 0)
    return false;
  ioctl(first, TIOCEXCL);
  const int second = ::open(line.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (second >= 0)
    ::close(second);
  ioctl(first, TIOCNXCL);
  ::close(first);
  return second >= 0;
}

// One run of link_line_holder: started, asked to let go, killed or left to
// end, and always reaped.
class HolderProcess {
public:
  HolderProcess(const char* mode, const std::string& path) {
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::string program = LINE_HOLDER_PROGRAM;
    char* argv[] = {program.data(), const_cast<char*>(mode), const_cast<char*>(path.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
  }

  ~HolderProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      reap();
    }
    if (input_ >= 0)
      ::close(input_);
    if (output_ >= 0)
      ::close(output_);
  }

  HolderProcess(const HolderProcess&) = delete;
  HolderProcess& operator=(const HolderProcess&) = delete;

  // "held" or "refused", or empty when nothing came in time.
  std::string answer() {
    std::string line;
    while (output_ >= 0 && line.find('\n') == std::string::npos) {
      pollfd p{output_, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0)
        break;
      char buf[32];
      const ssize_t n = ::read(output_, buf, sizeof buf);
      if (n <= 0)
        break;
      line.append(buf, static_cast<std::size_t>(n));
    }
    return line.substr(0, line.find('\n'));
  }

  // Sends "close" or "leave" and waits for the process to end.
  void tell(const char* command) {
    const std::string text = std::string(command) + "\n";
    [[maybe_unused]] auto r = ::write(input_, text.data(), text.size());
    reap();
  }

  void killHard() {
    ::kill(pid_, SIGKILL);
    reap();
  }

  bool started() const { return pid_ > 0; }

private:
  void reap() {
    if (pid_ > 0)
      while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

// Opens the line through a SerialPort and sends one frame, which the line
// must receive: the port is really ours.
void expectOpensAndWorks(sim::SimulatedLine& line, const std::string& what) {
  SerialPort port;
  ASSERT_TRUE(openOn(port, line, 50)) << what;
  line.clearLog();
  const unsigned char identify[3] = {1, 5, 0xFB};
  int count = 3;
  EXPECT_EQ(port.Write(identify, count), 0) << what;
  EXPECT_TRUE(line.waitForFrames(1, 1s)) << what;
  port.Close();
  EXPECT_FALSE(exclusiveMode(line.slavePath())) << what << ": the close leaves the mode set";
}

} // namespace

TEST(LineHolders, OpensAgainAfterAHolderThatClosedIt) {
  sim::SimulatedLine line;
  {
    SerialPort port;
    ASSERT_TRUE(openOn(port, line, 50));
    EXPECT_TRUE(exclusiveMode(line.slavePath())) << "the open line is not in exclusive mode";
    port.Close();
    EXPECT_FALSE(exclusiveMode(line.slavePath()));
    EXPECT_EQ(port.Open(), 0) << "the same port again";
    port.Close();
  }
  expectOpensAndWorks(line, "a new port in this process");

  HolderProcess second("port", line.slavePath());
  ASSERT_TRUE(second.started());
  ASSERT_EQ(second.answer(), "held");
  second.tell("close");
  expectOpensAndWorks(line, "after a second process that closed it");
}

// A copy of the tool that ended without closing, or was killed, leaves the
// pty in exclusive mode (its other end stays open). Nobody holds the line
// any more, so it opens.
TEST(LineHolders, TakesOverTheModeOfAHolderThatEnded) {
  if (!mayOpenPastExclusiveMode())
    GTEST_SKIP() << "without privilege the system itself refuses a terminal in exclusive mode";
  struct Row {
    const char* what;
    const char* mode;
    bool kill; // SIGKILL; otherwise it ends on its own without closing
  };
  const Row rows[] = {
      {"a copy of the tool that ended without closing", "port", false},
      {"a copy of the tool killed with SIGKILL", "port", true},
      {"a program in exclusive mode killed with SIGKILL", "exclusive", true},
  };
  for (const auto& r : rows) {
    sim::SimulatedLine line;
    {
      HolderProcess holder(r.mode, line.slavePath());
      ASSERT_TRUE(holder.started()) << r.what;
      ASSERT_EQ(holder.answer(), "held") << r.what;
      if (r.kill)
        holder.killHard();
      else
        holder.tell("leave");
    }
    ASSERT_TRUE(exclusiveMode(line.slavePath())) << r.what << ": the mode did not outlive the holder";
    expectOpensAndWorks(line, r.what);

    // And the next program after us finds the line free as well.
    HolderProcess next("port", line.slavePath());
    EXPECT_EQ(next.answer(), "held") << r.what;
  }
}

TEST(LineHolders, RefusedWhileAnotherProcessHoldsIt) {
  sim::SimulatedLine line;
  const DeviceLink link(line.slavePath());
  ASSERT_FALSE(link.path().empty());
  struct Row {
    const char* what;
    const char* mode;
    bool holderByLink; // the holder names the line through the link
    bool toolByLink;   // the tool names the line through the link
  };
  const Row rows[] = {
      {"a plain open with no lock", "plain", false, false},
      {"an open holding flock", "flock", false, false},
      {"an open in exclusive mode with no lock", "exclusive", false, false},
      {"another copy of the tool", "port", false, false},
      {"a plain open; the tool names the line through a link", "plain", false, true},
      {"a plain open through a link; the tool names the device", "plain", true, false},
      {"an open holding flock; the tool names the line through a link", "flock", false, true},
  };
  for (const auto& r : rows) {
    HolderProcess holder(r.mode, r.holderByLink ? link.path() : line.slavePath());
    ASSERT_TRUE(holder.started()) << r.what;
    ASSERT_EQ(holder.answer(), "held") << r.what;
    const bool modeBefore = exclusiveMode(line.slavePath());

    SerialPort port;
    port.Configure(settingsFor(r.toolByLink ? link.path() : line.slavePath(), 50));
    EXPECT_EQ(port.Open(), -1) << r.what;
    EXPECT_FALSE(port.isOpen()) << r.what;
    // The refused open leaves the holder's line as it found it: a mode that
    // the tool set for its look is dropped again, the holder's own stays.
    EXPECT_EQ(exclusiveMode(line.slavePath()), modeBefore) << r.what;

    holder.tell("close");
    EXPECT_EQ(port.Open(), 0) << r.what << ": once the holder let go";
    port.Close();
  }
}
