// Start-up benchmark: the time from process start to the first painted main
// window, and the resident memory at that moment, of the tool against a
// plain Qt Widgets window of the same size, in the same run, on the same
// platform plugin (offscreen unless QT_QPA_PLATFORM says otherwise).
//
//   build/tools/bench_startup [--runs N]
//
// The runs of the programs alternate, after one warm-up run of each. The
// figures are medians; the ratios (tool / plain window) are the result. A
// plain window with one line of text is measured too: it shows how much of
// the difference is the loading of fonts, which the empty window never does.
// The tool starts as on a normal day: a working folder with the pictures and
// a Settings.ini, so it shows the search choice in English.
//
// Under X (QT_QPA_PLATFORM=xcb) each start is also timed from outside the
// process: the moment the X server maps the program's first window and so
// sends it its first Expose (a MapNotify on the root window, which this
// program watches on its own connection). That figure does not depend on
// the probe inside the programs. The programs' own CPU time to that point
// is given too: on a loaded machine it varies far less than the wall time.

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
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Sample {
  double ms = 0;
  long rssKb = 0;
  double mappedMs = -1;  // when the X server mapped the first window; -1 if not seen
  double cpuMs = 0;      // the program's own CPU time (user + system) until it ended
};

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

// Starts `program` (with `argument`, when not empty) in `workDir` and waits
// for its "ready <kB>" line.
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
    if (argument.empty()) {
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    } else {
      execl(program.c_str(), program.c_str(), argument.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  close(pipeFds[1]);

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
    if (const std::size_t at = text.find("ready "); at != std::string::npos &&
                                                    text.find('\n', at) != std::string::npos) {
      out.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      out.rssKb = std::strtol(text.c_str() + at + 6, nullptr, 10);
      ready = true;
    }
  }
  close(pipeFds[0]);
  if (!ready) kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  out.cpuMs = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3);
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
  std::vector<double> ms, rss, mapped, cpu;
};

}  // namespace

int main(int argc, char** argv) {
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

  Series series[] = {{"plain Qt window", BENCH_MIN_WINDOW, "", {}, {}, {}, {}},
                     {"velmora", BENCH_VELMORA_START, "", {}, {}, {}, {}},
                     {"plain + text", BENCH_MIN_WINDOW, "text", {}, {}, {}, {}}};
  for (Series& s : series) {
    Sample warm;
    if (!runOnce(s.program, s.argument, work.string(), warm)) {
      std::fprintf(stderr, "%s did not show its window: %s\n", s.name, s.program.c_str());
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
      s.ms.push_back(sample.ms);
      s.rss.push_back(static_cast<double>(sample.rssKb));
      if (sample.mappedMs >= 0) s.mapped.push_back(sample.mappedMs);
      s.cpu.push_back(sample.cpuMs);
    }
  }
  fs::remove_all(work, ec);

  std::printf("Start-up to the first painted window, %d runs each, medians (platform %s)\n", runs,
              std::getenv("QT_QPA_PLATFORM"));
  for (const Series& s : series)
    std::printf("  %-16s %8.1f ms   %8.0f kB resident\n", s.name, median(s.ms), median(s.rss));
  const double timeRatio = median(series[1].ms) / median(series[0].ms);
  const double memRatio = median(series[1].rss) / median(series[0].rss);
  std::printf("  ratio            %8.2fx time  %6.2fx memory   (target: at most 1.50x each)\n",
              timeRatio, memRatio);
  std::printf("  against the plain window with text: %.2fx time  %.2fx memory   (target: at most 1.30x time)\n",
              median(series[1].ms) / median(series[2].ms),
              median(series[1].rss) / median(series[2].rss));
  // CPU time depends far less than wall time on what else the machine runs.
  std::printf("CPU time of the program until its first window has painted, medians\n");
  for (const Series& s : series) std::printf("  %-16s %8.1f ms\n", s.name, median(s.cpu));
  std::printf("  ratio            %8.2fx (against the plain window with text %.2fx)\n",
              median(series[1].cpu) / median(series[0].cpu), median(series[1].cpu) / median(series[2].cpu));
  bool allMapped = mapWatch != nullptr;
  for (const Series& s : series) allMapped = allMapped && s.mapped.size() == s.ms.size();
  if (allMapped) {
    std::printf("Start-up to the first window mapped by the X server (its first Expose), medians\n");
    for (const Series& s : series) std::printf("  %-16s %8.1f ms\n", s.name, median(s.mapped));
    std::printf("  ratio            %8.2fx (against the plain window with text %.2fx)\n",
                median(series[1].mapped) / median(series[0].mapped),
                median(series[1].mapped) / median(series[2].mapped));
  } else if (mapWatch != nullptr) {
    std::printf("The X server's mapping of a window was not seen in every run\n");
  }
  return 0;
}
