// Start-up benchmark: from process start to the first painted main window
// and to the window complete (every control made, laid out and measured,
// and the event loop idle), with the CPU time to that point and the peak
// memory, of the tool against a plain Qt Widgets window of the same size and
// against that window with one line of text, in the same run, on the same
// platform plugin (offscreen unless QT_QPA_PLATFORM says otherwise).
//
//   build/tools/bench_startup [--runs N]
//
// The runs of the programs alternate, after one warm-up run of each. The
// figures are medians; the ratios (tool / plain window) are the result. The
// window with text shows how much of the difference is the loading of
// fonts, which the empty window never does. The tool starts as on a normal
// day: a working folder with the pictures and a Settings.ini, so it shows
// the search choice in English. Each run also gives the tool a click on the
// search choice ("manual", then its button) right after its first paint,
// and each run once more when its loop is idle: the time until the manual
// connection's panel shows is the answer to the click, which must not wait
// for work the start put off. The same click on a plain window with a
// button shows what the window system and Qt alone give such a click.
//
// Under X (QT_QPA_PLATFORM=xcb) each start is also timed from outside the
// process: the moment the X server maps the program's first window and so
// sends it its first Expose (a MapNotify on the root window, which this
// program watches on its own connection). That figure does not depend on
// the probe inside the programs. CPU time varies far less than wall time on
// a loaded machine.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <xcb/xcb.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/bench_usage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Sample {
  double paintMs = 0;     // the first paint
  long rssKb = 0;         // resident memory then
  double idleMs = 0;      // the window complete: the loop idle
  double cpuMs = 0;       // the program's own CPU time (user + system) to idle
  long peakKb = 0;        // its peak resident memory to idle
  double clickMs = -1;    // the answer to the click, when one was given
  double mappedMs = -1;   // when the X server mapped the first window; -1 if not seen
};

// A time the probe read on the monotonic clock, which steady_clock reads too.
double sinceStart(long long ns, Clock::time_point start) {
  const auto at = Clock::time_point(std::chrono::nanoseconds(ns));
  return std::chrono::duration<double, std::milli>(at - start).count();
}

// A connection of our own to the X server, watching the root window for the
// windows that programs map on it.
class MapWatch {
 public:
  MapWatch() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || std::strcmp(platform, "xcb") != 0) return;
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) {
      xcb_disconnect(connection_);
      connection_ = nullptr;
      return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
    roundTrip();
  }
  ~MapWatch() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
  }
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  bool active() const { return connection_ != nullptr; }
  int fd() const { return connection_ != nullptr ? xcb_get_file_descriptor(connection_) : -1; }

  // Reads the events that have come; true when one of them was the mapping
  // of a normal (not override-redirect) top-level window.
  bool takeMapped() {
    bool mapped = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
          reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect == 0)
        mapped = true;
      std::free(event);
    }
    return mapped;
  }

 private:
  void roundTrip() {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }
  xcb_connection_t* connection_ = nullptr;
};

MapWatch* mapWatch = nullptr;

// Starts `program` (with the words of `argument`) in `workDir` and reads
// its probe's lines (bench_startup_probe.h) until the one it ends with: the
// click's answer when a click is given, else the idle one.
bool runOnce(const std::string& program, const std::string& argument, const std::string& workDir,
             Sample& out) {
  // Windows of the run before end before this one starts.
  if (mapWatch != nullptr) mapWatch->takeMapped();
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[1]);
    if (chdir(workDir.c_str()) != 0) _exit(126);
    std::vector<std::string> words;
    for (std::size_t at = 0; at < argument.size();) {
      const std::size_t end = std::min(argument.find(' ', at), argument.size());
      if (end > at) words.push_back(argument.substr(at, end - at));
      at = end + 1;
    }
    std::vector<char*> args{const_cast<char*>(program.c_str())};
    for (std::string& word : words) args.push_back(word.data());
    args.push_back(nullptr);
    execv(program.c_str(), args.data());
    _exit(127);
  }
  close(pipeFds[1]);

  const bool clicked = argument.find("--click") != std::string::npos;
  std::string text;
  bool ready = false;
  const Clock::time_point deadline = start + std::chrono::seconds(30);
  while (!ready && Clock::now() < deadline) {
    pollfd p[2] = {{pipeFds[0], POLLIN, 0}, {mapWatch != nullptr ? mapWatch->fd() : -1, POLLIN, 0}};
    if (poll(p, 2, 100) <= 0) continue;
    if (p[1].revents != 0 && mapWatch->takeMapped() && out.mappedMs < 0)
      out.mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (p[0].revents == 0) continue;
    char buffer[256];
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
      char word[16] = {};
      long long a = 0, b = 0, c = 0;
      const int fields = std::sscanf(text.c_str(), "%15s %lld %lld %lld", word, &a, &b, &c);
      if (fields < 2) continue;
      const std::string what = word;
      if (what == "paint" && fields >= 3) {
        out.paintMs = sinceStart(a, start);
        out.rssKb = static_cast<long>(b);
      } else if (what == "idle" && fields >= 4) {
        out.idleMs = sinceStart(a, start);
        out.cpuMs = static_cast<double>(b) / 1e3;
        out.peakKb = static_cast<long>(c);
        ready = ready || !clicked;
      } else if (what == "click") {
        out.clickMs = static_cast<double>(a) / 1e6;
        ready = true;
      }
    }
  }
  close(pipeFds[0]);
  if (!ready) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return ready;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Series {
  const char* name;
  std::string program;
  std::string argument;
  std::vector<double> paint, rss, idle, cpu, peak, mapped, click;
};

double ratio(const Series& a, const Series& b, std::vector<double> Series::*figure) {
  return median(a.*figure) / median(b.*figure);
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::askedForUsage(argc, argv,
      "usage: bench_startup [--runs N]\n"
      "Start-up of the tool against a plain Qt window of the same size and that\n"
      "window with one line of text: the time to the first paint and to the window\n"
      "complete, the CPU time and the peak memory, as medians and ratios; offscreen\n"
      "unless QT_QPA_PLATFORM says otherwise.\n"
      "  --runs N  runs of each program after one warm-up run (default 15)\n"))
    return 0;
  int runs = 15;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);

  // A working folder as the tool expects it; the measured tool keeps its
  // single-instance lock there too (bench_velmora_start), so that a copy of
  // the tool the user has open does not get in the way.
  char pattern[] = "/tmp/velmora-bench-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path work = made;
  const fs::path runDir = VELMORA_RUN_DIR;
  std::error_code ec;
  fs::copy(runDir / "image", work / "image", fs::copy_options::recursive, ec);
  fs::copy(runDir / "Alarm1.wav", work / "Alarm1.wav", ec);
  if (std::FILE* f = std::fopen((work / "Settings.ini").c_str(), "w")) {
    std::fputs("[General]\r\nLanguage=0\r\n", f);
    std::fclose(f);
  }
  MapWatch watch;
  if (watch.active()) mapWatch = &watch;

  Series series[] = {{"plain Qt window", BENCH_MIN_WINDOW, "", {}, {}, {}, {}, {}, {}, {}},
                     {"velmora", BENCH_VELMORA_START, "", {}, {}, {}, {}, {}, {}, {}},
                     {"plain + text", BENCH_MIN_WINDOW, "text", {}, {}, {}, {}, {}, {}, {}},
                     {"click at paint", BENCH_VELMORA_START, "--click-at-paint", {}, {}, {}, {}, {}, {}, {}},
                     {"click when idle", BENCH_VELMORA_START, "--click-at-idle", {}, {}, {}, {}, {}, {}, {}},
                     {"plain, at paint", BENCH_MIN_WINDOW, "button --click-at-paint", {}, {}, {}, {}, {}, {}, {}},
                     {"plain, when idle", BENCH_MIN_WINDOW, "button --click-at-idle", {}, {}, {}, {}, {}, {}, {}}};
  for (Series& s : series) {
    Sample warm;
    if (!runOnce(s.program, s.argument, work.string(), warm)) {
      std::fprintf(stderr, "%s did not show its window or answer: %s %s\n", s.name, s.program.c_str(),
                   s.argument.c_str());
      fs::remove_all(work, ec);
      return 1;
    }
  }
  for (int r = 0; r < runs; ++r) {
    for (Series& s : series) {
      Sample sample;
      if (!runOnce(s.program, s.argument, work.string(), sample)) {
        std::fprintf(stderr, "%s failed in run %d\n", s.name, r + 1);
        fs::remove_all(work, ec);
        return 1;
      }
      s.paint.push_back(sample.paintMs);
      s.rss.push_back(static_cast<double>(sample.rssKb));
      s.idle.push_back(sample.idleMs);
      s.cpu.push_back(sample.cpuMs);
      s.peak.push_back(static_cast<double>(sample.peakKb));
      if (sample.mappedMs >= 0) s.mapped.push_back(sample.mappedMs);
      if (sample.clickMs >= 0) s.click.push_back(sample.clickMs);
    }
  }
  fs::remove_all(work, ec);

  const Series& plain = series[0];
  const Series& tool = series[1];
  const Series& text = series[2];
  std::printf("Start-up, %d runs each, medians (platform %s)\n", runs, std::getenv("QT_QPA_PLATFORM"));
  std::printf("  %-16s %12s %14s %12s %12s %12s\n", "", "first paint", "complete/idle", "CPU to idle",
              "peak memory", "resident at");
  std::printf("  %-16s %12s %14s %12s %12s %12s\n", "", "", "", "", "", "first paint");
  for (int i = 0; i < 3; ++i) {
    const Series& s = series[i];
    std::printf("  %-16s %9.1f ms %11.1f ms %9.1f ms %9.0f kB %9.0f kB\n", s.name, median(s.paint),
                median(s.idle), median(s.cpu), median(s.peak), median(s.rss));
  }
  for (const Series* yardstick : {&plain, &text}) {
    std::printf("  %-16s %11.2fx %13.2fx %11.2fx %11.2fx %11.2fx\n",
                yardstick == &plain ? "velmora / plain" : "velmora / text", ratio(tool, *yardstick, &Series::paint),
                ratio(tool, *yardstick, &Series::idle), ratio(tool, *yardstick, &Series::cpu),
                ratio(tool, *yardstick, &Series::peak), ratio(tool, *yardstick, &Series::rss));
  }
  bool allMapped = mapWatch != nullptr;
  for (int i = 0; i < 3; ++i) allMapped = allMapped && series[i].mapped.size() == series[i].paint.size();
  if (allMapped) {
    std::printf("Start-up to the first window mapped by the X server (its first Expose), medians\n");
    for (int i = 0; i < 3; ++i) std::printf("  %-16s %8.1f ms\n", series[i].name, median(series[i].mapped));
    std::printf("  ratio            %8.2fx (against the plain window with text %.2fx)\n",
                ratio(tool, plain, &Series::mapped), ratio(tool, text, &Series::mapped));
  } else if (mapWatch != nullptr) {
    std::printf("The X server's mapping of a window was not seen in every run\n");
  }
  const Series& atPaint = series[3];
  const Series& whenIdle = series[4];
  std::printf("A click on the search choice (\"manual\", then its button) until the manual panel shows, medians\n");
  std::printf("  given right after the first paint %8.2f ms\n", median(atPaint.click));
  std::printf("  given once the loop is idle       %8.2f ms\n", median(whenIdle.click));
  std::printf("  ratio                             %8.2fx\n", ratio(atPaint, whenIdle, &Series::click));
  // What the window system and Qt alone give a click at the first paint.
  std::printf("The same on a plain Qt window with one line of text and a button (its click shows a label)\n");
  std::printf("  given right after the first paint %8.2f ms\n", median(series[5].click));
  std::printf("  given once the loop is idle       %8.2f ms\n", median(series[6].click));
  std::printf("  ratio                             %8.2fx\n", ratio(series[5], series[6], &Series::click));
  return 0;
}
