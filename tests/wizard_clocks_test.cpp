// The input gate on window systems whose clocks are not this machine's: the
// X server stamps its input in 32-bit milliseconds that wrap after 49.7
// days, from a start of its own, and now and then an event comes stamped on
// another clock altogether. However the stamps run, input given while "+"
// holds the window is dropped and input given once it is free is taken.
// The events go through Qt's own queue, to the window, with their stamps.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/exchange_mark.h"
#include "platform/input_gate.h"
#include "wizard_support.h"

namespace {

using namespace wizard_test;

// The window system's clock: the stamp it gives an event at steady time
// `now`, `sinceHand` ms after the installer first moved the mouse.
using StampClock = std::function<ulong(std::int64_t now, std::int64_t sinceHand)>;

struct ClockRow {
  const char* what;
  StampClock stamp;
  // One event, between the first move and the click on "+", stamped on
  // another clock.
  bool foreignMove = false;
};

constexpr std::int64_t kWrap = std::int64_t{1} << 32;

const ClockRow kClocks[] = {
    {"this machine's steady clock", [](std::int64_t now, std::int64_t) { return static_cast<ulong>(now); }},
    {"a constant offset (a server started days apart)",
     [](std::int64_t now, std::int64_t) { return static_cast<ulong>(now + 86'400'000 * 3); }},
    {"32-bit milliseconds that wrap 50 ms after the first move",
     [](std::int64_t, std::int64_t sinceHand) { return static_cast<ulong>((kWrap - 50 + sinceHand) % kWrap); }},
    {"one move stamped in milliseconds since the epoch",
     [](std::int64_t now, std::int64_t) { return static_cast<ulong>(now); }, true},
    {"stamps 250 ms behind their delivery after the first move",
     [](std::int64_t now, std::int64_t sinceHand) { return static_cast<ulong>(sinceHand > 0 ? now - 250 : now); }},
};

class WindowClocks : public WizardWindow {
 protected:
  void TearDown() override {
    if (hook_ != nullptr) qApp->removeEventFilter(hook_.get());
    hook_.reset();
    WizardWindow::TearDown();
  }

  ulong stampNow() const {
    const std::int64_t now = platform::steadyMs();
    return clock_(now, now - hand_);
  }

  void showWindow() {
    window_->pnSelect->Hide();  // the search's choice, which the fixture skips
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    window_->activateWindow();
    hand_ = platform::steadyMs();
    mouse(QEvent::MouseMove, window_->StatusBar1, stampNow(), Qt::NoButton, Qt::NoButton);
    deliver();
  }

  void mouse(QEvent::Type type, QWidget* over, ulong stamp, Qt::MouseButtons buttons, Qt::MouseButton button) {
    const QPointF local(over->mapTo(window_, over->rect().center()));
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window_->windowHandle(), stamp, local, window_->mapToGlobal(local), buttons, button, type);
  }

  void click(QWidget* on) {
    const ulong stamp = stampNow();
    mouse(QEvent::MouseButtonPress, on, stamp, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, on, stamp, Qt::NoButton, Qt::LeftButton);
  }

  void key(int code, const QString& text) {
    const ulong stamp = stampNow();
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window_->windowHandle(), stamp, QEvent::KeyPress, code, Qt::NoModifier, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window_->windowHandle(), stamp + 30, QEvent::KeyRelease, code, Qt::NoModifier, text);
  }

  static void deliver() {
    for (int pass = 0; pass < 5; ++pass) {
      QWindowSystemInterface::flushWindowSystemEvents();
      QCoreApplication::processEvents();
    }
  }

  // Runs `given` once, on the first repaint of `widget` (from inside the
  // handler that repaints it).
  void onFirstRepaintOf(QWidget* widget, std::function<void()> given) {
    struct Hook : QObject {
      QWidget* widget;
      std::function<void()> given;
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget && event->type() == QEvent::Paint && given) std::exchange(given, nullptr)();
        return false;
      }
    };
    auto hook = std::make_unique<Hook>();
    hook->widget = widget;
    hook->given = std::move(given);
    hook_ = std::move(hook);
    qApp->installEventFilter(hook_.get());
  }

  StampClock clock_;
  std::int64_t hand_ = 0;
  std::unique_ptr<QObject> hook_;
};

// "+" holds the window for its fifteen steps; a Space for Done, which has
// the focus, given meanwhile is dropped, and a click on Done 20 ms after the
// window is free is taken, on every clock.
TEST_F(WindowClocks, ASpaceDuringPlusIsDroppedAndAClickOnceFreeIsTakenOnEveryClock) {
  for (const ClockRow& row : kClocks) {
    SCOPED_TRACE(row.what);
    TApplication::setInputGate(platform::InputGate());
    clock_ = row.stamp;
    sim::SimulatedLine& line = openWizard();
    forwardTo(6);
    line.updateSensor(1, [](sim::SensorConfig& s) { s.mode = 2; });
    showWindow();
    if (row.foreignMove) {
      // Over "+", so that Qt does not skip it as no move.
      mouse(QEvent::MouseMove, window_->btStepPlus, static_cast<ulong>(QDateTime::currentMSecsSinceEpoch()),
            Qt::NoButton, Qt::NoButton);
      deliver();
    }
    // Past the wrap, on the row that has one.
    QTest::qWait(100);
    window_->btNextStep->SetFocus();
    bool given = false;
    onFirstRepaintOf(window_->pbStepWaitTres, [this, &given] {
      key(Qt::Key_Space, QStringLiteral(" "));
      given = true;
    });

    click(window_->btStepPlus);
    deliver();
    EXPECT_TRUE(given) << "\"+\" did not run";
    EXPECT_EQ(line.sensor(1)->thresholdIndex, 11) << "\"+\" did not take its fifteen steps";
    EXPECT_EQ(WizardStep, 6) << "the Space given during \"+\" finished the wizard";
    EXPECT_EQ(line.sensor(1)->mode, 2);

    QTest::qWait(20);
    click(window_->btNextStep);
    deliver();
    EXPECT_EQ(WizardStep, 7) << "a click on Done once the window was free was not taken";
    EXPECT_EQ(line.sensor(1)->mode, 0);

    TearDown();
    SetUp();
  }
  TApplication::setInputGate(platform::InputGate());
}

}  // namespace
