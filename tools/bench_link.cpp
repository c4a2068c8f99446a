// Link benchmark: exchanges against the simulated sensor pacing its replies
// at the line's baud rate, compared with the ideal wire time, and the CPU
// spent while a request waits for a reply that never comes.
//
//   build/tools/bench_link [--quick]
//
// --quick times a few exchanges of each kind (the suite's short form).
//
// Every figure is printed as a ratio: measured / ideal time (1.000 = no
// overhead beyond the wire), and CPU time / wall time while waiting.

#include "link/device.h"
#include "link/frames.h"
#include "link/serial_port.h"
#include "simulated_line.h"
#include "tools/bench_line.h"
#include "tools/bench_usage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numeric>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;
// The simulator's fixed wait before each reply. Each ideal time adds it once, so an identify at
// 9600 baud is 11 × 10 × 1000 / 9600 ≈ 11.46 ms of wire time plus 2 ms.
constexpr auto ReplyDelay = std::chrono::microseconds(2000);

// CPU time of the calling thread alone, in seconds. The waiting figure divides its difference by
// wall time, so a wait that sleeps gives a ratio near 0.
double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// User plus system CPU of all the process's threads. Seconds and microseconds are summed
// separately before being joined.
double processCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct Sample {
  double meanMs, medianMs, maxMs;
};

// Times `reps` calls of `exchange` on the steady clock. A failed exchange ends the program with
// status 1 rather than entering the figures. The sorted list gives the median at size/2 (the third
// of 5) and the maximum last, so `reps` must be above 0.
Sample measure(int reps, const std::function<bool()>& exchange) {
  std::vector<double> ms;
  for (int i = 0; i < reps; ++i) {
    const auto t0 = Clock::now();
    if (!exchange()) {
      std::fprintf(stderr, "bench_link: exchange failed\n");
      std::exit(1);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return {std::accumulate(ms.begin(), ms.end(), 0.0) / reps, ms[ms.size() / 2], ms.back()};
}

} // namespace

int main(int argc, char** argv) {
  if (bench::askedForUsage(argc, argv,
      "usage: bench_link [--quick]\n"
      "Exchanges against the simulated sensor, which paces its replies at the\n"
      "line's baud rate, against their wire time; and the CPU spent while a\n"
      "request waits for a reply that never comes. Figures are ratios.\n"
      "  --quick   a few exchanges of each kind (the suite's short form)\n"))
    return 0;
  // Only the first argument is looked at for --quick.
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  sim::SensorConfig sensor;
  sensor.number = 1;
  sim::SimulatedLine line({sensor}, {.pace = true, .replyDelay = ReplyDelay});

  SerialPort port;
  VELMTARVEK1 device(1, &port);
  std::printf("Link exchanges on a pty, simulated sensor pacing at the line's baud, reply delay %.1f ms\n",
              std::chrono::duration<double, std::milli>(ReplyDelay).count());
  std::printf("%-8s %-10s %6s %10s %10s %10s %8s\n", "baud", "exchange", "bytes", "ideal ms", "mean ms", "max ms",
              "ratio");

  for (const int baud : {bench::SearchBaud, bench::ConnectedBaud}) {
    PortSettings s;
    const std::string path = line.slavePath();
    s.portName = path.c_str();
    s.baudIndex = bench::baudIndexOf(baud, "bench_link");
    // The 350 ms time-out also governs the waiting part after the loop, which keeps the port as
    // the loop leaves it.
    s.timeoutMs = 350;
    port.Configure(s);
    if (port.Open() != 0) {
      std::fprintf(stderr, "bench_link: cannot open %s\n", path.c_str());
      return 1;
    }
    // At 1200 baud each exchange takes about eight times longer than at 9600, so it gets fewer
    // repetitions.
    const int reps = quick ? 5 : (baud == bench::SearchBaud ? 30 : 200);
    struct Case {
      const char* name;
      int bytes;
      std::function<bool()> run;
    };
    unsigned char out[6];
    // The byte counts are request plus reply: identify sends 3 and gets 8, status sends 8 and gets
    // 8.
    const Case cases[] = {
        {"identify", 3 + 8, [&] { return device.QueryInfo(1, out) == 0; }},
        {"status", 8 + 8, [&] { return device.SendControl(1, ControlParam, KeyNone, out) == 0; }},
    };
    for (const auto& c : cases) {
      // At 10 bits a byte, status at 1200 baud is 16 × 10 × 1000 / 1200 ≈ 133.3 ms plus the 2 ms
      // reply delay, ≈ 135.3 ms.
      const double idealMs = c.bytes * 10.0 * 1000.0 / baud + std::chrono::duration<double, std::milli>(ReplyDelay).count();
      const Sample m = measure(reps, c.run);
      // Checked only after the exchanges, since the line reports the rate of its last request and
      // reports 0 before any.
      bench::expectLineAt(line, baud, "bench_link");
      std::printf("%-8d %-10s %6d %10.3f %10.3f %10.3f %8.4f\n", baud, c.name, c.bytes, idealMs, m.meanMs, m.maxMs,
                  m.meanMs / idealMs);
    }
  }

  // Waiting: identify requests to a number nobody answers, at the search's
  // 1200 baud and 350 ms time-out.
  const int waits = quick ? 2 : 6;
  // Seconds since the steady clock's epoch; only the difference with the later reading is used.
  const double wall0 = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  const double thread0 = threadCpuSeconds(), process0 = processCpuSeconds();
  unsigned char out[6];
  // No sensor on the line has number 9, so each call waits out the full time-out. Its result is
  // not checked, because failure is the expected outcome.
  for (int i = 0; i < waits; ++i)
    device.QueryInfo(9, out);
  const double wall = std::chrono::duration<double>(Clock::now().time_since_epoch()).count() - wall0;
  const double threadCpu = threadCpuSeconds() - thread0, processCpu = processCpuSeconds() - process0;
  std::printf("\nWaiting for a silent sensor (%d x %d ms time-out): %.3f s wall\n", waits, port.timeoutMs + 8, wall);
  // The same ratio given twice, once plain and once as a percentage of one core.
  std::printf("  calling thread CPU / wall: %.5f (%.3f%% of one core)\n", threadCpu / wall, 100.0 * threadCpu / wall);
  std::printf("  whole process CPU / wall:  %.5f (%.3f%% of one core, simulator included)\n", processCpu / wall,
              100.0 * processCpu / wall);
  return 0;
}
