#pragma once
// Shared by the programs the start-up benchmark compares. It prints on
// stdout, with the times on the monotonic clock (ns) that bench_startup
// reads too:
//
//   paint <ns> <resident kB>          the first top-level window has painted
//   idle <ns> <cpu us> <peak kB>      the event loop has nothing left to do
//   click <ns>                        the effect of a click (see ClickPlan)
//
// and then ends the process at once (the figure is the start, not the
// teardown). "Idle" is the last time the loop was about to wait before a
// quiet stretch in which it did not wake at all: by then every control is
// made, laid out and measured, and whatever the start left for later has
// run. Its CPU time (user + system, every thread) and peak memory
// (ru_maxrss) are the process's own from exec.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace bench {

inline long residentKilobytes() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) {
      kb = std::strtol(line + 6, nullptr, 10);
      break;
    }
  }
  std::fclose(f);
  return kb;
}

inline long long monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// A click the program is given, as a user would give it: the widgets it
// presses in turn (by object name) and the widget whose showing is the
// handler's effect. When: right after the first paint, or once idle.
struct ClickPlan {
  enum class When { Never, AtFirstPaint, WhenIdle };
  When when = When::Never;
  std::vector<const char*> presses;
  const char* shows = nullptr;
};

class StartProbe : public QObject {
 public:
  explicit StartProbe(ClickPlan plan) : plan_(std::move(plan)) {
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { aboutToBlock(); });
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, [this] { quietOver(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted_) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && widget->isWindow()) {
        painted_ = true;
        window_ = widget;
        // Once the paint that is under way has finished.
        QTimer::singleShot(0, this, [this] {
          std::printf("paint %lld %ld\n", monotonicNs(), residentKilobytes());
          std::fflush(stdout);
          if (plan_.when == ClickPlan::When::AtFirstPaint) click();
          armQuiet();
        });
      }
    } else if (event->type() == QEvent::Show && clickedAt_ > 0 && plan_.shows != nullptr &&
               watched->objectName() == QLatin1String(plan_.shows)) {
      std::printf("click %lld\n", monotonicNs() - clickedAt_);
      std::fflush(stdout);
      std::_Exit(0);
    }
    return false;
  }

 private:
  static constexpr int kQuietMs = 250;

  void aboutToBlock() {
    if (!painted_) return;
    ++blocks_;
    last_.ns = monotonicNs();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    last_.cpuUs = (static_cast<long long>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000LL +
                  usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    last_.peakKb = usage.ru_maxrss;
  }

  void armQuiet() {
    blocks_ = 0;
    quiet_.start();
  }

  // Each time this timer ends a stretch, the loop's last wait before it is
  // a candidate: the start was complete there if, in the next stretch, the
  // loop waited only once (right after setting this timer again), that is,
  // nothing but this timer woke it since.
  void quietOver() {
    const bool quiet = blocks_ == 1 && candidate_.ns != 0;
    if (!quiet) {
      candidate_ = last_;
      armQuiet();
      return;
    }
    if (!idleReported_) {
      idleReported_ = true;
      std::printf("idle %lld %lld %lld\n", candidate_.ns, candidate_.cpuUs, candidate_.peakKb);
      std::fflush(stdout);
    }
    if (plan_.when == ClickPlan::When::WhenIdle && clickedAt_ == 0) {
      click();
      return;
    }
    if (clickedAt_ == 0) std::_Exit(0);
  }

  // A press and release near the left end of each widget, middle height
  // (where a radio button has its mark), posted as the window system's
  // events are, so they pass the application's own handling of input first.
  void click() {
    clickedAt_ = monotonicNs();
    for (const char* name : plan_.presses) {
      QWidget* target = window_ != nullptr ? window_->findChild<QWidget*>(QLatin1String(name)) : nullptr;
      if (target == nullptr) {
        std::fprintf(stderr, "no widget %s to click\n", name);
        std::_Exit(2);
      }
      const QPointF local(std::min(5, target->width() / 2), target->height() / 2);
      const QPointF global = target->mapToGlobal(local);
      QApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, local, global,
                                                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
      QApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, local, global,
                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
  }

  ClickPlan plan_;
  QTimer quiet_;
  QPointer<QWidget> window_;
  bool painted_ = false;
  bool idleReported_ = false;
  int blocks_ = 0;
  struct Wait {
    long long ns = 0, cpuUs = 0, peakKb = 0;
  };
  Wait last_, candidate_;
  long long clickedAt_ = 0;
};

inline void installStartProbe(QApplication& app, ClickPlan plan = {}) {
  app.installEventFilter(new StartProbe(std::move(plan)));
}

}  // namespace bench
