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
//   one sensor:           the installer's case, from the click on the
//                         choice panel's button (automatic search chosen)
//                         to the question on screen: the search timer's
//                         50 ms, 31 unanswered numbers, and the wire time
//                         of the exchanges the protocol needs with the
//                         sensor that is found: its identify in the sweep,
//                         then the 9 requests of the first poll of a sensor
//                         in normal mode (identify, status read, state,
//                         and three passes of mode key and status read).
// Every floor is written from the protocol's frame sizes at 1200 baud, not
// from the frames the tool sent, so a request too many shows as a higher
// ratio; the line is checked to run at 1200 baud.
//
//   build/tools/bench_search [--quick]
//
// --quick runs only the sweep where all 32 numbers answer, twice, each in a
// window of its own: the one row without time-outs, a few seconds (the
// suite's short form). A sweep that takes less than the line's own time
// did not run, and fails the benchmark.
//
// Prints measured and limit times and their ratio (1.000 = no cost beyond
// the line's own).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "link/serial_port.h"
#include "platform/vcl_application.h"
#include "simulated_line.h"
#include "ui/Mastersettingform.h"
#include "ui/MainForm.h"
#include "tools/bench_line.h"
#include "tools/bench_usage.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frame sizes of the protocol: a 3-byte identify request answered in 8
// bytes, the 8-byte key or status request answered in 8, the 3-byte state
// request answered in 3 bytes when the line is in norm.
constexpr int IdentifyBytes = 3 + 8;
constexpr int ControlBytes = 8 + 8;
constexpr int NormStateBytes = 3 + 3;
// An unanswered number costs the time-out and the read limit of the
// 8-byte reply (1 ms a byte).
constexpr double SilentNumberMs = 350.0 + 8.0;
constexpr double SearchTimerMs = 50;
// The first poll of a sensor in normal mode: identify, status read, state,
// then three passes of mode key and status read (normal, adjustment,
// threshold, back to normal).
constexpr int FirstPollBytes = IdentifyBytes + ControlBytes + NormStateBytes + 3 * 2 * ControlBytes;

double wireMs(int bytes) { return bytes * 10 * 1000.0 / bench::SearchBaud; }

void usePort(const sim::SimulatedLine& line) {
  qputenv("VELMORA_SERIALCOMM", QByteArray::fromStdString(line.serialCommEntry(3)));
}

// Runs the sweep `reps` times, each in a window of its own as a new run
// makes it (a window sweeps once); returns the fastest and the mean, in ms.
std::pair<double, double> sweep(int reps) {
  std::vector<double> ms;
  for (int i = 0; i < reps; ++i) {
    bench::showMainWindow();  // the sweep repaints the window after every number
    const auto t0 = Clock::now();
    frmMain->TimerSearchTimer(frmMain->TimerSearch);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    ui::releaseStartupObjects();
  }
  double sum = 0;
  for (double v : ms) sum += v;
  return {*std::min_element(ms.begin(), ms.end()), sum / reps};
}

void report(const char* name, double limitMs, std::pair<double, double> m) {
  if (m.first < limitMs) {
    std::fprintf(stderr, "bench_search: %s took %.1f ms, less than the line's own %.1f ms: it did not run\n", name,
                 m.first, limitMs);
    std::exit(1);
  }
  std::printf("%-28s %10.1f %10.1f %10.1f %8.4f\n", name, limitMs, m.first, m.second, m.second / limitMs);
}

// Notes when the question dialog is first shown, and answers "No" at once
// so the search's handler can end.
class QuestionWatch : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && frmMasterSetting != nullptr && watched == frmMasterSetting && !shown) {
      shown = Clock::now();
      dialog = frmMasterSetting;
      QTimer::singleShot(0, frmMasterSetting, [] { frmMasterSetting->sButton2->Click(); });
    }
    return false;
  }
  std::optional<Clock::time_point> shown;
  QPointer<TfrmMasterSetting> dialog;  // cleared when it frees itself after the answer
};

// From the click on the choice panel's button to the question, for one
// sensor on the one port; prints the row.
void clickToQuestion(int reps) {
  constexpr int kSensor = 5;
  const double limit = SearchTimerMs + 31 * SilentNumberMs + wireMs(IdentifyBytes + FirstPollBytes);
  std::vector<double> measured;
  for (int i = 0; i < reps; ++i) {
    Application->CreateForm(frmMain);
    frmMain->show();
    QApplication::processEvents();
    sim::SimulatedLine line({{.number = kSensor, .model = 16}}, {.pace = true});
    usePort(line);
    QuestionWatch watch;
    qApp->installEventFilter(&watch);
    frmMain->rbAuto->SetChecked(true);
    const auto t0 = Clock::now();
    frmMain->btSelectNext->Click();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
      if (watch.shown && watch.dialog.isNull()) loop.quit();
    });
    check.start(20);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    qApp->removeEventFilter(&watch);
    if (!watch.shown) {
      std::fprintf(stderr, "bench_search: the question was not shown\n");
      std::exit(1);
    }
    bench::expectLineAt(line, bench::SearchBaud, "bench_search");
    measured.push_back(std::chrono::duration<double, std::milli>(*watch.shown - t0).count());
    ui::stopPollingThread();
    ThePort->Close();
    ui::releaseStartupObjects();
  }
  double sum = 0;
  for (double v : measured) sum += v;
  report("1 sensor, click to question", limit, {*std::min_element(measured.begin(), measured.end()), sum / reps});
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::askedForUsage(argc, argv,
      "usage: bench_search [--quick]\n"
      "The automatic sweep of one port by the real window, shown offscreen, against\n"
      "the time the line itself needs: a silent port, 32 answering numbers, and\n"
      "one sensor from the click to the question.\n"
      "  --quick   only the sweep where all 32 numbers answer, twice (the suite's\n"
      "            short form)\n"))
    return 0;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  QTemporaryDir work;
  QTemporaryDir runtime;
  if (!bench::enterWorkFolder(work, runtime)) return 1;

  TApplication application(argc, argv);
  application.Initialize();

  std::printf("Automatic sweep of one port, 32 numbers at 1200 baud, 350 ms time-out\n");
  std::printf("%-28s %10s %10s %10s %8s\n", "port", "limit ms", "best ms", "mean ms", "ratio");

  if (!quick) {
    sim::SimulatedLine silent;
    usePort(silent);
    report("silent", 32 * SilentNumberMs, sweep(2));
  }
  {
    std::vector<sim::SensorConfig> sensors;
    for (int n = 0; n < 32; ++n) sensors.push_back({.number = n, .model = 20});
    sim::SimulatedLine answering(sensors, {.pace = true});
    usePort(answering);
    const auto measuredSweep = sweep(quick ? 2 : 3);
    bench::expectLineAt(answering, bench::SearchBaud, "bench_search");
    report("32 numbers answer", 32 * wireMs(IdentifyBytes), measuredSweep);
  }

  if (!quick) clickToQuestion(3);
  return 0;
}
