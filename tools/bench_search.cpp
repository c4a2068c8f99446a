// Search benchmark: the automatic sweep of one port (numbers 0 to 31 at
// 1200 baud, 350 ms time-out) run by the real window handler, shown
// offscreen, against the time the line itself needs:
//   a silent port:        32 x (time-out + 8 ms), the read limit of each
//                         unanswered 8-byte reply;
//   32 answering numbers: the wire time of 32 identify exchanges, 3 + 8
//                         bytes of 10 bits each at 1200 baud (the
//                         simulated sensors pace their replies).
// The answering sensors report a model the tool does not list, so the
// sweep runs alone, without the poll and the question that follow a find.
//
//   build/tools/bench_search [--quick]
//
// Prints measured and limit times and their ratio (1.000 = no cost beyond
// the line's own).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "link/serial_port.h"
#include "platform/screen.h"
#include "platform/vcl_application.h"
#include "simulated_line.h"
#include "ui/MainForm.h"

namespace {

using Clock = std::chrono::steady_clock;

void usePort(const sim::SimulatedLine& line) {
  qputenv("VELMORA_SERIALCOMM", QByteArray::fromStdString(line.serialCommEntry(3)));
}

// Runs the sweep `reps` times; returns the fastest and the mean, in ms.
std::pair<double, double> sweep(int reps) {
  std::vector<double> ms;
  for (int i = 0; i < reps; ++i) {
    const auto t0 = Clock::now();
    frmMain->TimerSearchTimer(frmMain->TimerSearch);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  double sum = 0;
  for (double v : ms) sum += v;
  return {*std::min_element(ms.begin(), ms.end()), sum / reps};
}

void report(const char* name, double limitMs, std::pair<double, double> m) {
  std::printf("%-24s %10.1f %10.1f %10.1f %8.4f\n", name, limitMs, m.first, m.second, m.second / limitMs);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  QTemporaryDir work;
  QTemporaryDir runtime;
  if (!bench::enterWorkFolder(work, runtime)) return 1;

  TApplication application(argc, argv);
  application.Initialize();
  platform::setScreenSizeOverride(QSize(1280, 1024));
  Application->CreateForm(frmMain);
  frmMain->show();  // the sweep repaints the window after every number
  QApplication::processEvents();

  std::printf("Automatic sweep of one port, 32 numbers at 1200 baud, 350 ms time-out\n");
  std::printf("%-24s %10s %10s %10s %8s\n", "port", "limit ms", "best ms", "mean ms", "ratio");

  {
    sim::SimulatedLine silent;
    usePort(silent);
    report("silent", 32 * (350.0 + 8.0), sweep(quick ? 1 : 2));
    ThePort->Close();
  }
  {
    std::vector<sim::SensorConfig> sensors;
    for (int n = 0; n < 32; ++n) sensors.push_back({.number = n, .model = 20});
    sim::SimulatedLine answering(sensors, {.pace = true});
    usePort(answering);
    const double wireMs = 32 * (3 + 8) * 10 * 1000.0 / 1200.0;
    report("32 numbers answer", wireMs, sweep(quick ? 1 : 3));
    ThePort->Close();
  }

  ui::releaseStartupObjects();
  return 0;
}
