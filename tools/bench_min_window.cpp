// The yardstick of the start-up benchmark: a plain Qt Widgets window of the
// main window's size, with nothing in it.

#include <QApplication>
#include <QWidget>

#include "tools/bench_startup_probe.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bench::installFirstPaintProbe(app);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal window"));
  window.resize(1016, 565);
  window.show();
  return app.exec();
}
