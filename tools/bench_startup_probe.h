#pragma once
// Shared by the two programs the start-up benchmark compares: when the first
// top-level window has painted, print "ready <resident kB>" on stdout and end
// the process at once (the figure is the start, not the teardown).

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

class FirstPaintProbe : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !reported_) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && widget->isWindow()) {
        reported_ = true;
        // Report once the paint that is under way has finished.
        QTimer::singleShot(0, [] {
          std::printf("ready %ld\n", residentKilobytes());
          std::fflush(stdout);
          std::_Exit(0);
        });
      }
    }
    return false;
  }

 private:
  bool reported_ = false;
};

inline void installFirstPaintProbe(QApplication& app) {
  app.installEventFilter(new FirstPaintProbe);
}

}  // namespace bench
