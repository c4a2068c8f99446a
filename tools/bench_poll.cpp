// Poll benchmark: the polling thread of the real window, shown offscreen,
// polling a simulated sensor that paces its bytes at the line's baud rate.
//
//   poll cycle: the time between successive state requests as the sensor
//               logs them (mean, median and worst), against a fixed floor:
//               the 50 ms pause before each poll and the 100 ms between its
//               two requests, plus the wire time of both exchanges (state
//               3 + 3 bytes, status 8 + 8, 10 bits a byte) plus the
//               simulator's reply delay before each reply. The floor is
//               written here, not taken from the tool's own settings, so a
//               slower pause in the tool shows as a higher ratio.
//               Each rate runs twice: the polling alone, and with the
//               identify timer beside it (every 3 s on the user-interface
//               thread, as after the answer "No" to the wizard question).
//   displays:   the time ShowLineState and ShowDeviceInfo take on the
//               user-interface thread, each run with fresh values from the
//               sensor, against the measured poll period.
//   UI CPU:     the user-interface thread's own CPU time (its
//               CLOCK_THREAD_CPUTIME_ID) over the polling, per poll:
//               displays, repaints, event handling and, in the identify
//               rows, the identify exchanges.
//
//   build/tools/bench_poll [--quick]
//
// --quick counts a few cycles a row (beside the identify timer enough for
// one of its requests at 1200 baud) and times a few displays (the suite's
// short form).
//
// Prints measured and floor times and their ratio (1.000 = nothing beyond
// the pauses and the line).

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include <time.h>

#include "bench_support.h"
#include "link/device.h"
#include "link/frames.h"
#include "link/serial_port.h"
#include "platform/screen.h"
#include "platform/vcl_application.h"
#include "simulated_line.h"
#include "tools/bench_line.h"
#include "tools/bench_usage.h"
#include "ui/MainForm.h"
#include "ui/TestThread.h"

namespace {

using Clock = std::chrono::steady_clock;
// The simulator's fixed delay before each reply; pacing alone adds none.
constexpr auto ReplyDelay = std::chrono::microseconds(0);
// The polling thread's pauses as the sensor tool must take them.
constexpr double FloorPauseMs = 50;
constexpr double FloorGapMs = 100;
// Bytes on the line in one poll: a short state reply, and the status read.
constexpr int StateBytes = 3 + 3;
constexpr int StatusBytes = 8 + 8;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double mean(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size()); }

// Runs the event loop, so the polling thread's displays are served, until
// `done` holds or `timeoutMs` has passed. The check is seldom enough that
// its own cost stays out of the user-interface thread's figure.
bool runEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  QEventLoop loop;
  QTimer check;
  check.setInterval(25);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  check.start();
  loop.exec();
  return done();
}

std::vector<Clock::time_point> requestTimes(const sim::SimulatedLine& line, std::uint8_t command) {
  std::vector<Clock::time_point> times;
  for (const auto& f : line.frames())
    if (f.bytes.size() > 1 && f.bytes[1] == command) times.push_back(f.time);
  return times;
}

std::vector<Clock::time_point> stateRequestTimes(const sim::SimulatedLine& line) {
  return requestTimes(line, CmdState);
}

struct DisplayTimes {
  std::vector<double> lineState, deviceInfo, both;
};

// The poll's own steps on this (the user-interface) thread, with the
// polling thread stopped: each exchange stores its reply as the poll does,
// then the display it feeds is timed alone. The sensor's level moves
// between samples so every display has new values to show.
DisplayTimes timeDisplays(sim::SimulatedLine& line, int samples) {
  DisplayTimes t;
  VELMTARVEK1& device = *TheDevice;
  for (int i = 0; i < samples; ++i) {
    line.updateSensor(device.address, [i](sim::SensorConfig& s) { s.signalRaw = static_cast<std::uint8_t>(40 + (i * 37) % 180); });
    unsigned char state[ExchangeResultSize] = {};
    unsigned char status[ExchangeResultSize] = {};
    if (device.QueryState(device.address, state) != 0 || state[0] == 0) {
      std::fprintf(stderr, "bench_poll: no state reply\n");
      std::exit(1);
    }
    device.lineState = decodeLineState(state, device.lineState);
    auto t0 = Clock::now();
    frmMain->ShowLineState();
    const double lineMs = ms(Clock::now() - t0);

    if (device.SendControl(device.address, ControlParam, KeyNone, status) != 0) {
      std::fprintf(stderr, "bench_poll: no status reply\n");
      std::exit(1);
    }
    storeStatus(device, status, StoreAllStatus);
    t0 = Clock::now();
    frmMain->ShowDeviceInfo();
    const double infoMs = ms(Clock::now() - t0);

    t.lineState.push_back(lineMs);
    t.deviceInfo.push_back(infoMs);
    t.both.push_back(lineMs + infoMs);
    // The repaints the displays asked for happen here, as they would
    // between polls.
    QApplication::processEvents();
  }
  return t;
}

struct BaudResult {
  int baud = 0;
  bool identify = false;
  double floorMs = 0, meanMs = 0, medianMs = 0, maxMs = 0;
  double uiCpuPerPollMs = 0;
  std::size_t identifies = 0;
  DisplayTimes displays;
};

// One row: `polls` cycles at `baud`, with the identify timer running
// beside the polling when `identify` is set; the displays are timed
// afterwards when `displaySamples` is above 0.
BaudResult runAt(int baud, bool identify, int polls, int displaySamples) {
  BaudResult r;
  r.baud = baud;
  r.identify = identify;
  r.floorMs = FloorPauseMs + FloorGapMs + (StateBytes + StatusBytes) * 10.0 * 1000.0 / r.baud + 2 * ms(ReplyDelay);

  Application->CreateForm(frmMain);
  frmMain->show();
  frmMain->ShowMonitorPanels();
  QApplication::processEvents();

  sim::SensorConfig sensor;
  sensor.number = 1;
  sim::SimulatedLine line({sensor}, {.pace = true, .replyDelay = ReplyDelay});
  if (!bench::openToolPortOn(line, baud, "bench_poll")) std::exit(1);
  TheDevice->address = static_cast<std::uint16_t>(sensor.number);

  // The first poll lays the monitor out; the cycles counted start after it.
  const std::size_t warmUp = 2;
  const std::size_t wanted = warmUp + static_cast<std::size_t>(polls) + 1;
  const int timeoutMs = static_cast<int>(wanted * r.floorMs * 3) + 3000;
  InfoThread->Start();
  if (identify) frmMain->Timer_ReqID->SetEnabled(true);
  bool polled = runEventsUntil([&] { return stateRequestTimes(line).size() >= warmUp; }, timeoutMs);
  const double cpu0 = threadCpuMs();
  const std::size_t before = stateRequestTimes(line).size();
  polled = polled && runEventsUntil([&] { return stateRequestTimes(line).size() >= wanted; }, timeoutMs);
  const double cpu = threadCpuMs() - cpu0;
  const std::size_t after = stateRequestTimes(line).size();
  frmMain->Timer_ReqID->SetEnabled(false);
  ui::stopPollingThread();
  if (!polled) {
    std::fprintf(stderr, "bench_poll: only %zu polls at %d baud\n", after, r.baud);
    std::exit(1);
  }
  bench::expectLineAt(line, baud, "bench_poll");
  r.uiCpuPerPollMs = cpu / static_cast<double>(after - before);

  const auto times = stateRequestTimes(line);
  std::vector<double> cycles;
  for (std::size_t k = warmUp; k + 1 < wanted; ++k) cycles.push_back(ms(times[k + 1] - times[k]));
  r.meanMs = mean(cycles);
  r.medianMs = median(cycles);
  r.maxMs = *std::max_element(cycles.begin(), cycles.end());
  const auto first = times[warmUp], last = times[wanted - 1];
  for (const auto t : requestTimes(line, CmdInfo))
    if (t >= first && t <= last) ++r.identifies;

  if (displaySamples > 0) r.displays = timeDisplays(line, displaySamples);

  ThePort->Close();
  ui::releaseStartupObjects();
  return r;
}

const char* rowName(const BaudResult& r) { return r.identify ? "+ identify" : "alone"; }

}  // namespace

int main(int argc, char** argv) {
  if (bench::askedForUsage(argc, argv,
      "usage: bench_poll [--quick]\n"
      "The polling thread of the real window, shown offscreen, against a simulated\n"
      "sensor paced at the line's baud rate: the poll cycle against its floor, the\n"
      "time of the displays, and the user-interface thread's CPU per poll.\n"
      "  --quick   a few cycles a row and a few displays (the suite's short form)\n"))
    return 0;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  QTemporaryDir work;
  QTemporaryDir runtime;
  if (!bench::enterWorkFolder(work, runtime)) return 1;
  // The window's pictures, from the build's run folder, so the displays
  // draw what they draw in the tool.
  if (!QFile::link(QStringLiteral(VELMORA_RUN_DIR "/image"), QStringLiteral("image")))
    std::fprintf(stderr, "bench_poll: no pictures from %s\n", VELMORA_RUN_DIR);

  TApplication application(argc, argv);
  application.Initialize();
  platform::setScreenSizeOverride(QSize(1280, 1024));
  // The sensor stays in its normal state; no alarm sound is asked for, and
  // none should play if one were.
  ui::setSoundPlayer([](const QString&) {});

  const int polls = quick ? 3 : 20;
  // Enough cycles beside the 3 s identify timer for several of its
  // requests to fall among them.
  const int identifyPolls = quick ? 10 : 60;
  const int displaySamples = quick ? 5 : 200;
  std::vector<BaudResult> results;
  for (const int baud : {bench::SearchBaud, bench::ConnectedBaud}) {
    results.push_back(runAt(baud, false, polls, displaySamples));
    results.push_back(runAt(baud, true, identifyPolls, 0));
  }

  std::printf("Poll cycle on a pty, simulated sensor pacing at the line's baud, reply delay %.1f ms;\n"
              "floor: %.0f ms + %.0f ms pauses + (%d + %d bytes) x 10 bits / baud\n",
              ms(ReplyDelay), FloorPauseMs, FloorGapMs, StateBytes, StatusBytes);
  std::printf("%-6s %-11s %7s %10s %10s %10s %10s %8s %6s\n", "baud", "row", "cycles", "floor ms", "mean ms",
              "median ms", "worst ms", "ratio", "ids");
  for (const auto& r : results)
    std::printf("%-6d %-11s %7d %10.3f %10.3f %10.3f %10.3f %8.4f %6zu\n", r.baud, rowName(r),
                r.identify ? identifyPolls : polls, r.floorMs, r.meanMs, r.medianMs, r.maxMs, r.meanMs / r.floorMs,
                r.identifies);

  std::printf("\nDisplays on the user-interface thread, window shown offscreen; %d polls a rate,\n"
              "median ms and its share of the measured poll period\n",
              displaySamples);
  std::printf("%-8s %10s %14s %14s %10s %12s %10s\n", "baud", "period ms", "ShowLineState", "ShowDeviceInfo",
              "both", "both max", "share");
  for (const auto& r : results) {
    if (r.displays.both.empty()) continue;
    const double both = median(r.displays.both);
    std::printf("%-8d %10.3f %14.4f %14.4f %10.4f %12.4f %9.3f%%\n", r.baud, r.meanMs, median(r.displays.lineState),
                median(r.displays.deviceInfo), both,
                *std::max_element(r.displays.both.begin(), r.displays.both.end()), 100.0 * both / r.meanMs);
  }
  std::printf("\nUser-interface thread CPU time while the thread polls (its CLOCK_THREAD_CPUTIME_ID:\n"
              "displays, repaints, event loop, and the identify exchanges in the identify rows)\n");
  for (const auto& r : results)
    std::printf("%-6d %-11s %8.3f ms a poll, %6.3f%% of the period\n", r.baud, rowName(r), r.uiCpuPerPollMs,
                100.0 * r.uiCpuPerPollMs / r.meanMs);

  ui::setSoundPlayer(nullptr);
  return 0;
}
