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

#include "platform/exchange_mark.h"
#include "platform/input_gate.h"
#include "wizard_window_input.h"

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

class WindowClocks : public WindowInputBase {
 protected:
  ulong now() const override {
    const std::int64_t t = platform::steadyMs();
    return clock_(t, t - hand_);
  }
  void handOnMouse() override { hand_ = platform::steadyMs(); }

  StampClock clock_;
  std::int64_t hand_ = 0;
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
    spaceDuringPlusThenClickOnDone(line);

    TearDown();
    SetUp();
  }
  TApplication::setInputGate(platform::InputGate());
}

// A click on "+" that waited behind the threshold step's reading: "+" holds
// the window until it returns, also on the window system's clock, so a
// Space for Done given in its last moments is dropped too.
TEST_F(WindowClocks, ASpaceInTheLastMomentsOfALateClickOnPlusIsDropped) {
  TApplication::setInputGate(platform::InputGate());
  clock_ = kClocks[0].stamp;
  sim::SimulatedLine& line = openWizard();
  forwardTo(6);
  line.updateSensor(1, [](sim::SensorConfig& s) { s.mode = 2; });
  showWindow();
  QTest::qWait(100);
  // Delivered at once: how long the window system's input takes to come.
  mouse(QEvent::MouseMove, window_->btStepPlus, now(), Qt::NoButton, Qt::NoButton);
  deliver();

  tick(window_->Timer_Tres);  // the reading the click waited behind
  click(window_->btStepPlus, now() - 300);
  deliver();
  EXPECT_EQ(line.sensor(1)->thresholdIndex, 11) << "\"+\" did not take its fifteen steps";
  window_->btNextStep->SetFocus();
  key(Qt::Key_Space, QStringLiteral(" "), now() - 5);
  deliver();
  EXPECT_EQ(WizardStep, 6) << "the Space given in the last moments of \"+\" finished the wizard";
  EXPECT_EQ(line.sensor(1)->mode, 2);
  TApplication::setInputGate(platform::InputGate());
}

}  // namespace
