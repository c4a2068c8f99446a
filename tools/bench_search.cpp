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
//                         of every exchange with the sensor that is found
//                         (its identify and the first poll).
//
//   build/tools/bench_search [--quick]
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
#include "link/frames.h"
#include "ui/Mastersettingform.h"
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
  std::vector<double> measured, limits;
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
    // Every exchange with the sensor before the question: its request and
    // its reply (3 bytes for the short state reply, 8 otherwise).
    double wireMs = 0;
    for (const auto& f : line.frames()) {
      if (f.time > *watch.shown || f.bytes[0] != kSensor) continue;
      const int replyBytes = f.bytes[1] == CmdState ? 3 : 8;
      wireMs += (static_cast<double>(f.bytes.size()) + replyBytes) * 10 * 1000.0 / 1200.0;
    }
    limits.push_back(50 + 31 * (350.0 + 8.0) + wireMs);
    measured.push_back(std::chrono::duration<double, std::milli>(*watch.shown - t0).count());
    ui::stopPollingThread();
    ThePort->Close();
    ui::releaseStartupObjects();
  }
  double sum = 0, limit = 0;
  for (double v : measured) sum += v;
  for (double v : limits) limit += v;
  report("1 sensor, click to question", limit / reps, {*std::min_element(measured.begin(), measured.end()), sum / reps});
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  QTemporaryDir work;
  QTemporaryDir runtime;
  if (!bench::enterWorkFolder(work, runtime)) return 1;

  TApplication application(argc, argv);
  application.Initialize();
  bench::showMainWindow();  // the sweep repaints the window after every number

  std::printf("Automatic sweep of one port, 32 numbers at 1200 baud, 350 ms time-out\n");
  std::printf("%-28s %10s %10s %10s %8s\n", "port", "limit ms", "best ms", "mean ms", "ratio");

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
  clickToQuestion(quick ? 1 : 3);
  return 0;
}
