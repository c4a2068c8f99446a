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
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Sample {
  double ms = 0;
  long rssKb = 0;
};

// Starts `program` (with `argument`, when not empty) in `workDir` and waits
// for its "ready <kB>" line.
bool runOnce(const std::string& program, const std::string& argument, const std::string& workDir,
             Sample& out) {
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
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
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
  std::vector<double> ms, rss;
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

  Series series[] = {{"plain Qt window", BENCH_MIN_WINDOW, "", {}, {}},
                     {"velmora", BENCH_VELMORA_START, "", {}, {}},
                     {"plain + text", BENCH_MIN_WINDOW, "text", {}, {}}};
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
  std::printf("  against the plain window with text: %.2fx time  %.2fx memory\n",
              median(series[1].ms) / median(series[2].ms),
              median(series[1].rss) / median(series[2].rss));
  return 0;
}
