// The yardstick of the start-up benchmark: a plain Qt Widgets window of the
// main window's size, with nothing in it; with the argument "text", with one
// line of text, so that the start includes loading a font; with "button",
// with that line and a button whose click shows a second line, given a click
// with --click-at-paint or --click-at-idle (see bench_startup_probe.h).

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <cstring>

#include "tools/bench_startup_probe.h"
#include "tools/bench_usage.h"

int main(int argc, char** argv) {
  if (bench::askedForUsage(argc, argv,
      "usage: bench_min_window [text | button] [--click-at-paint | --click-at-idle]\n"
      "The yardstick that bench_startup starts: a plain Qt window of the main\n"
      "window's size; with text, one line of text; with button, that line and a\n"
      "button, clicked at the first paint or when the loop is idle.\n"))
    return 0;
  QApplication app(argc, argv);
  bool text = false, button = false;
  bench::ClickPlan click;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "text") == 0) text = true;
    if (std::strcmp(argv[i], "button") == 0) text = button = true;
    if (std::strcmp(argv[i], "--click-at-paint") == 0) click.when = bench::ClickPlan::When::AtFirstPaint;
    if (std::strcmp(argv[i], "--click-at-idle") == 0) click.when = bench::ClickPlan::When::WhenIdle;
  }
  click.presses = {"button"};
  click.shows = "answer";
  bench::installStartProbe(app, click);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal window"));
  window.resize(1016, 565);
  if (text) {
    auto* label = new QLabel(QStringLiteral("Minimal window"), &window);
    label->move(20, 20);
  }
  if (button) {
    auto* next = new QPushButton(QStringLiteral("Next"), &window);
    next->setObjectName(QStringLiteral("button"));
    next->setGeometry(460, 284, 96, 30);
    auto* answer = new QLabel(QStringLiteral("Answered"), &window);
    answer->setObjectName(QStringLiteral("answer"));
    answer->move(20, 60);
    answer->hide();
    QObject::connect(next, &QPushButton::clicked, answer, &QWidget::show);
  }
  window.show();
  return app.exec();
}
