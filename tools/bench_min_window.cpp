// The yardstick of the start-up benchmark: a plain Qt Widgets window of the
// main window's size, with nothing in it; with the argument "text", with one
// line of text, so that the start includes loading a font.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

#include "tools/bench_startup_probe.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bench::installStartProbe(app);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal window"));
  window.resize(1016, 565);
  if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
    auto* label = new QLabel(QStringLiteral("Minimal window"), &window);
    label->move(20, 20);
  }
  window.show();
  return app.exec();
}
