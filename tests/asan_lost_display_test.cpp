// The tool built with the sanitizers, started as the README starts it under
// them (the window on an X server) with the suppressions file of this end,
// ends cleanly when its display goes away: Qt leaves the process through
// its broken-connection exit, and neither LeakSanitizer nor AddressSanitizer
// nor UndefinedBehaviorSanitizer has anything to report beyond the
// suppressed (fontconfig's caches, which that exit leaves; the D-Bus
// library's buffer).
//
// The X server is the test's own (Xvfb on a display number it picks free),
// the working folder a fresh one with a stored language, so the tool starts
// on the search choice as on a later start.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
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
  ~Child() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  // The exit status, or -1 when it has not ended within `limit`.
  int waitFor(std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }
};

// Starts Xvfb on a free display; returns its number, or -1.
int startXvfb(Child& xvfb) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  xvfb.pid = ::fork();
  if (xvfb.pid == 0) {
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (::poll(&p, 1, 20000) > 0) {
    char c = 0;
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  return number.empty() ? -1 : std::atoi(number.c_str());
}

enum class Shown { Nothing, MainWindow, OtherWindow };

// What is mapped on the display: the tool's main window (by its width), or
// only another window (the message box of a copy already running).
Shown windowShown(const std::string& display) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  Shown shown = Shown::Nothing;
  if (xcb_connection_has_error(c) == 0) {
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
  }
  xcb_disconnect(c);
  return shown;
}

TEST(SanitizerEnd, TheLostDisplayEndsWithoutAReport) {
  char folderTemplate[] = "/tmp/velmora-lost-display-XXXXXX";
  const char* folder = ::mkdtemp(folderTemplate);
  ASSERT_NE(folder, nullptr);
  const std::string work = folder;
  {
    std::ofstream settings(work + "/Settings.ini", std::ios::binary);
    settings << "[General]\r\nLanguage=0\r\n";
  }
  ASSERT_EQ(::symlink(VELMORA_RUN_DIR "/image", (work + "/image").c_str()), 0);
  const std::string errPath = work + "/stderr.txt";

  Child xvfb;
  const int number = startXvfb(xvfb);
  ASSERT_GE(number, 0) << "Xvfb did not start";
  const std::string display = ":" + std::to_string(number);

  Child tool;
  tool.pid = ::fork();
  if (tool.pid == 0) {
    if (::chdir(work.c_str()) != 0) ::_exit(127);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, 2);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // As the README's command for this end gives it.
    ::setenv("LSAN_OPTIONS", "suppressions=" LSAN_SUPPRESSIONS, 1);
    ::execl(VELMORA_PROGRAM, VELMORA_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }

  const auto shownBy = Clock::now() + std::chrono::seconds(60);
  Shown shown = Shown::Nothing;
  while (shown != Shown::MainWindow && Clock::now() < shownBy) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    shown = windowShown(display);
  }
  // One copy runs per user, and no variable moves its lock.
  if (shown == Shown::OtherWindow) GTEST_SKIP() << "another copy of the tool runs for this user";
  ASSERT_EQ(shown, Shown::MainWindow) << "no window of the tool on " << display << "; its standard error:\n"
                                      << readFile(errPath);

  // The display goes away.
  ::kill(xvfb.pid, SIGKILL);
  xvfb.waitFor(std::chrono::seconds(10));

  const int status = tool.waitFor(std::chrono::seconds(60));
  const std::string err = readFile(errPath);
  ASSERT_NE(status, -1) << "the tool did not end after its display went away; its standard error:\n" << err;
  for (const char* report : {"LeakSanitizer", "AddressSanitizer", "runtime error:", "SUMMARY:"})
    EXPECT_EQ(err.find(report), std::string::npos) << "a sanitizer report (" << report << "):\n" << err;
  // Qt's exit on a broken connection, not a crash and not the sanitizers'
  // own exit code.
  ASSERT_TRUE(WIFEXITED(status)) << err;
  EXPECT_EQ(WEXITSTATUS(status), 1) << err;

  std::remove(errPath.c_str());
  std::remove((work + "/image").c_str());
  std::remove((work + "/Settings.ini").c_str());
  ::rmdir(folder);
}

}  // namespace
