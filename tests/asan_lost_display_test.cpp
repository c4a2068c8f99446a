// The tool built with the sanitizers, started as the README starts it under
// them (the window on an X server) with the suppressions file of this end,
// ends cleanly when its display goes away: Qt leaves the process through
// its broken-connection exit, and neither LeakSanitizer nor AddressSanitizer
// nor UndefinedBehaviorSanitizer has anything to report beyond the
// suppressed (fontconfig's caches, which that exit leaves; the D-Bus
// library's buffer).
//
// The X server is the test's own (Xvfb on a display number it picks free,
// reached by the test before the tool is started on it), the working folder
// a fresh one with a stored language, so the tool starts on the search
// choice as on a later start. The server ends as a server ends for good
// (SIGTERM), which removes its socket, so no run leaves a display behind.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A child that is waited for whatever the test's outcome.
struct Child {
  pid_t pid = -1;
  ~Child() { kill(SIGKILL, std::chrono::seconds(0)); }
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // The exit status, or -1 when it has not ended within `limit`.
  int waitFor(std::chrono::seconds limit) {
    if (pid <= 0) return -1;
    const auto end = Clock::now() + limit;
    do {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < end);
    return -1;
  }
  // Sends `signal` and waits up to `grace` for the end, then kills it.
  void kill(int signal, std::chrono::seconds grace) {
    if (pid <= 0) return;
    ::kill(pid, signal);
    if (signal != SIGKILL && waitFor(grace) != -1) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// An X server of the test's own. Xvfb picks a free display itself
// (-displayfd); the display then counts as this server's only once the
// test has reached it and the connection's other end is this very process,
// so a display number that another user's server answers, or a socket left
// behind by a server that is gone, never reaches the tool. That connection
// stays open to the end: the server is never without a client, so it does
// not reset while the tool connects.
struct XServer {
  Child process;
  int number = -1;
  xcb_connection_t* connection = nullptr;

  ~XServer() { stop(); }
  std::string display() const { return ":" + std::to_string(number); }
  std::string socketPath() const { return "/tmp/.X11-unix/X" + std::to_string(number); }

  // Empty when the server runs and answers on its display; else why not.
  std::string start() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return "no pipe";
    process.pid = ::fork();
    if (process.pid == 0) {
      ::close(fds[0]);
      ::fcntl(fds[1], F_SETFD, 0);
      const std::string fd = std::to_string(fds[1]);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string text;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 20000) > 0) {
      char c = 0;
      if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
      text += c;
    }
    ::close(fds[0]);
    if (process.pid < 0) return "no fork";
    if (text.empty()) return "Xvfb gave no display number";
    number = std::atoi(text.c_str());
    connection = xcb_connect(display().c_str(), nullptr);
    if (xcb_connection_has_error(connection) != 0) return "could not connect to " + display();
    ::fcntl(xcb_get_file_descriptor(connection), F_SETFD, FD_CLOEXEC); // not the tool's
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(xcb_get_file_descriptor(connection), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
      return "no peer of the connection to " + display();
    if (peer.pid != process.pid)
      return display() + " is answered by process " + std::to_string(peer.pid) + ", not by the Xvfb started (" +
             std::to_string(process.pid) + ")";
    return {};
  }

  // SIGTERM, so that the server removes its socket as it ends.
  void stop() {
    process.kill(SIGTERM, std::chrono::seconds(10));
    if (connection != nullptr) xcb_disconnect(connection);
    connection = nullptr;
  }
};

enum class Shown { Nothing, MainWindow, OtherWindow };

// What is mapped on the server: the tool's main window (by its width), or
// only another window (the message box of a copy already running).
Shown windowShown(xcb_connection_t* c) {
  Shown shown = Shown::Nothing;
  if (xcb_connection_has_error(c) != 0) return shown;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && shown != Shown::MainWindow; ++i) {
      xcb_get_window_attributes_reply_t* a =
          xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
      xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr);
      if (a != nullptr && g != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE)
        shown = g->width >= 1000 ? Shown::MainWindow : Shown::OtherWindow;
      std::free(a);
      std::free(g);
    }
    std::free(tree);
  }
  return shown;
}

// A fresh working folder with a stored language, an X server of the
// test's own and the tool on it; whatever the outcome, the tool and the
// server end and the folder goes.
class SanitizerEnd : public ::testing::Test {
protected:
  void SetUp() override {
    char folderTemplate[] = "/tmp/velmora-lost-display-XXXXXX";
    ASSERT_NE(::mkdtemp(folderTemplate), nullptr);
    work_ = folderTemplate;
    {
      std::ofstream settings(work_ + "/Settings.ini", std::ios::binary);
      settings << "[General]\r\nLanguage=0\r\n";
    }
    ASSERT_EQ(::symlink(VELMORA_RUN_DIR "/image", (work_ + "/image").c_str()), 0);
  }

  void TearDown() override {
    tool_.kill(SIGKILL, std::chrono::seconds(0));
    server_.reset();
    if (!work_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(work_, ignored);
    }
  }

  // A server answering on its display. A second try runs while the first
  // still holds its number, so it is on a new one.
  void startServer() {
    std::unique_ptr<XServer> first = std::make_unique<XServer>();
    const std::string why = first->start();
    if (why.empty()) {
      server_ = std::move(first);
      return;
    }
    server_ = std::make_unique<XServer>();
    const std::string again = server_->start();
    ASSERT_EQ(again, "") << "no X server of the test's own; the first try: " << why;
  }

  void startTool() {
    const std::string errPath = this->errPath();
    const std::string display = server_->display();
    tool_.pid = ::fork();
    if (tool_.pid == 0) {
      if (::chdir(work_.c_str()) != 0) ::_exit(127);
      const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, 2);
      ::setenv("DISPLAY", display.c_str(), 1);
      ::setenv("QT_QPA_PLATFORM", "xcb", 1);
      // As the README's command for this end gives it.
      ::setenv("LSAN_OPTIONS", "suppressions=" LSAN_SUPPRESSIONS, 1);
      ::execl(VELMORA_PROGRAM, VELMORA_PROGRAM, static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }

  std::string errPath() const { return work_ + "/stderr.txt"; }

  std::string work_;
  std::unique_ptr<XServer> server_;
  Child tool_;
};

TEST_F(SanitizerEnd, TheLostDisplayEndsWithoutAReport) {
  ASSERT_NO_FATAL_FAILURE(startServer());
  startTool();
  ASSERT_GT(tool_.pid, 0);

  const auto shownBy = Clock::now() + std::chrono::seconds(60);
  Shown shown = Shown::Nothing;
  while (shown != Shown::MainWindow && Clock::now() < shownBy) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    shown = windowShown(server_->connection);
  }
  // One copy runs per user, and no variable moves its lock.
  if (shown == Shown::OtherWindow) GTEST_SKIP() << "another copy of the tool runs for this user";
  ASSERT_EQ(shown, Shown::MainWindow) << "no window of the tool on " << server_->display()
                                      << "; its standard error:\n"
                                      << readFile(errPath());

  // The display goes away.
  server_->stop();
  EXPECT_FALSE(std::filesystem::exists(server_->socketPath())) << "the X server left its socket behind";

  const int status = tool_.waitFor(std::chrono::seconds(60));
  const std::string err = readFile(errPath());
  ASSERT_NE(status, -1) << "the tool did not end after its display went away; its standard error:\n" << err;
  for (const char* report : {"LeakSanitizer", "AddressSanitizer", "runtime error:", "SUMMARY:"})
    EXPECT_EQ(err.find(report), std::string::npos) << "a sanitizer report (" << report << "):\n" << err;
  // Qt's exit on a broken connection, not a crash and not the sanitizers'
  // own exit code.
  ASSERT_TRUE(WIFEXITED(status)) << err;
  EXPECT_EQ(WEXITSTATUS(status), 1) << err;
}

}  // namespace
