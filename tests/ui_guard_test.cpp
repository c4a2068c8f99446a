// The exception guard: an exception that leaves a timer handler, a click
// handler or any other event is shown in the error box, and the message loop
// goes on.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <stdexcept>

#include "platform/vcl.h"
#include "platform/vcl_application.h"

namespace {

struct ErrorBoxes {
  ErrorBoxes() {
    TApplication::setErrorBox([this](const QString&, const QString& text) { texts << text; });
  }
  ~ErrorBoxes() { TApplication::setErrorBox(nullptr); }
  QStringList texts;
};

// Raises what a row asks for.
[[noreturn]] void raise(bool platformError) {
  if (platformError) throw std::runtime_error("Disk full");
  throw 42;  // not an exception class at all
}

// Runs the loop until `done` or a few seconds have passed.
bool spinUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

class ThrowingObject : public QObject {
 public:
  bool platformError = true;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) raise(platformError);
    return QObject::event(e);
  }
};

struct GuardRow {
  const char* source;
  bool platformError;
  const char* shown;
};

TEST(ExceptionGuard, EscapingExceptionIsShownAndTheLoopGoesOn) {
  const GuardRow rows[] = {
      {"timer", true, "Disk full."},   {"timer", false, ""},
      {"click", true, "Disk full."},   {"click", false, ""},
      {"event", true, "Disk full."},   {"event", false, ""},
  };
  for (const GuardRow& row : rows) {
    SCOPED_TRACE(std::string(row.source) + (row.platformError ? " / std::exception" : " / other"));
    ErrorBoxes boxes;
    const std::string source = row.source;

    if (source == "timer") {
      // The handler throws on its first tick; a second tick proves that
      // both the loop and the timer go on.
      TTimer timer(nullptr, "Timer1");
      timer.SetInterval(5);
      int ticks = 0;
      timer.OnTimer = [&](TObject*) {
        if (++ticks == 1) raise(row.platformError);
      };
      timer.SetEnabled(true);
      EXPECT_TRUE(spinUntil([&] { return ticks >= 2; }));
      timer.SetEnabled(false);
    } else if (source == "click") {
      QWidget window;
      window.resize(200, 100);
      auto* button = new TButton(&window, "btTest");
      button->SetBounds(10, 10, 80, 30);
      int clicks = 0;
      button->OnClick = [&](TObject*) {
        if (++clicks == 1) raise(row.platformError);
      };
      window.show();
      QTest::mouseClick(button, Qt::LeftButton);
      QTest::mouseClick(button, Qt::LeftButton);
      EXPECT_EQ(clicks, 2);
    } else {
      ThrowingObject target;
      target.platformError = row.platformError;
      QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
      bool later = false;
      QTimer::singleShot(0, [&] { later = true; });
      EXPECT_TRUE(spinUntil([&] { return later; }));
    }
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts.front(), QString::fromLatin1(row.shown));
  }
}

TEST(ExceptionGuard, ErrorBoxEndsAMessageWithAFullStop) {
  const std::pair<const char*, const char*> rows[] = {
      {"Unable to write to /x/Settings.ini", "Unable to write to /x/Settings.ini."},
      {"'' is not a valid integer value", "'' is not a valid integer value."},
      {"Done.", "Done."},
      {"Really!", "Really!"},
      {"", ""},
  };
  for (const auto& [message, shown] : rows)
    EXPECT_EQ(TApplication::errorBoxText(QString::fromLatin1(message)), QString::fromLatin1(shown));
}

}  // namespace
