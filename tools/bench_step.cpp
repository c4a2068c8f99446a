// Threshold-stepping benchmark: the wizard's threshold buttons of the real
// window, shown offscreen, against a simulated sensor in threshold-setting
// mode that paces its bytes at the line's baud rate.
//
//   "-": one step (btStepMinusClick);
//   "+": one level up, fifteen steps round the ring (btStepPlusClick);
//   mode switch: an adjustment-step tick that finds the sensor in normal
//        mode: a status read, then two mode keys with their 200 ms pauses;
//   back 6 to 5: the Back button on the threshold step: a mode key and the
//        1 s pause that lets the sensor leave threshold mode.
//
// The floor of a step is its two 400 ms pauses plus the wire time of its two
// exchanges (8 + 8 bytes each, 10 bits a byte); the others likewise their
// pauses and exchanges. The floors are written here rather than taken from
// the tool's settings. The user-interface thread is blocked for all of it:
// this is how long the window does not respond.
//
//   build/tools/bench_step [--quick]
//
// --quick runs each action once at each rate, without the fifteen steps of
// "+" (the suite's short form).

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "link/device.h"
#include "link/serial_port.h"
#include "platform/vcl_application.h"
#include "simulated_line.h"
#include "tools/bench_line.h"
#include "tools/bench_usage.h"
#include "ui/MainForm.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double StepPauseMs = 400;  // after each of a step's two requests
constexpr int StepBytes = 2 * (8 + 8);
constexpr double ModeKeyPauseMs = 200;         // after each of a switch's two mode keys
constexpr double LeaveThresholdPauseMs = 1000;  // after the mode key on the way back
constexpr int ExchangeBytes = 8 + 8;

double wireMs(int bytes, int baud) { return bytes * 10.0 * 1000.0 / baud; }
double stepFloorMs(int baud) { return 2 * StepPauseMs + wireMs(StepBytes, baud); }

void row(int baud, const char* what, int steps, double floorMs, double measuredMs) {
  std::printf("%-6d %-12s %6d %10.1f %12.1f %8.4f %12.1f\n", baud, what, steps, floorMs, measuredMs,
              measuredMs / floorMs, measuredMs / steps);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename F>
double timeMs(F&& f) {
  const auto t0 = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::askedForUsage(argc, argv,
      "usage: bench_step [--quick]\n"
      "The wizard's threshold buttons of the real window, shown offscreen, against\n"
      "a simulated sensor in threshold-setting mode paced at the line's baud rate,\n"
      "each against its pauses and the wire time of its exchanges.\n"
      "  --quick   each action once at each rate, without the fifteen steps of \"+\"\n"
      "            (the suite's short form)\n"))
    return 0;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  QTemporaryDir work;
  QTemporaryDir runtime;
  if (!bench::enterWorkFolder(work, runtime)) return 1;

  TApplication application(argc, argv);
  application.Initialize();
  bench::showMainWindow();

  std::printf("Threshold steps of the wizard's buttons, simulated sensor pacing at the line's baud;\n"
              "floor a step: 2 x %.0f ms pauses + %d bytes x 10 bits / baud\n",
              StepPauseMs, StepBytes);
  std::printf("%-6s %-12s %6s %10s %12s %8s %12s\n", "baud", "action", "steps", "floor ms", "measured ms", "ratio",
              "ms a step");

  const int minusRuns = quick ? 1 : 5;
  for (const int baud : {bench::SearchBaud, bench::ConnectedBaud}) {
    sim::SensorConfig sensor;
    sensor.number = 1;
    sensor.mode = 2;  // threshold setting, where the buttons are shown
    sim::SimulatedLine line({sensor}, {.pace = true});
    if (!bench::openToolPortOn(line, baud, "bench_step")) return 1;
    TheDevice->address = 1;

    std::vector<double> minus;
    for (int i = 0; i < minusRuns; ++i) minus.push_back(timeMs([] { frmMain->btStepMinusClick(frmMain->btStepMinus); }));
    bench::expectLineAt(line, baud, "bench_step");
    row(baud, "-", 1, stepFloorMs(baud), median(minus));

    if (!quick)
      row(baud, "+", 15, 15 * stepFloorMs(baud), timeMs([] { frmMain->btStepPlusClick(frmMain->btStepPlus); }));

    std::vector<double> switches, backs;
    for (int i = 0; i < minusRuns; ++i) {
      line.updateSensor(1, [](sim::SensorConfig& c) { c.mode = 0; });
      switches.push_back(timeMs([] { frmMain->Timer_UstTimer(frmMain->Timer_Ust); }));
      frmMain->Timer_Ust->SetEnabled(false);
      line.updateSensor(1, [](sim::SensorConfig& c) { c.mode = 2; });
      WizardStep = 6;
      backs.push_back(timeMs([] { frmMain->btBackClick(frmMain->btBack); }));
      frmMain->Timer_Ust->SetEnabled(false);
      frmMain->Timer_ReqID->SetEnabled(false);
    }
    row(baud, "mode switch", 1, 2 * ModeKeyPauseMs + wireMs(3 * ExchangeBytes, baud), median(switches));
    row(baud, "back 6 to 5", 1, LeaveThresholdPauseMs + wireMs(ExchangeBytes, baud), median(backs));
    ThePort->Close();
  }

  ui::releaseStartupObjects();
  return 0;
}
