// Timers with the platform's rules for Enabled and Interval, and actions run
// from code.

#include <gtest/gtest.h>

#include <stdexcept>

#include <QElapsedTimer>
#include <QTest>

#include "platform/vcl_action.h"
#include "platform/vcl_application.h"
#include "platform/vcl_timer.h"

namespace {

// Lets `ms` milliseconds of the event loop pass.
void pass(int ms) { QTest::qWait(ms); }

TEST(Timer, StartsEnabledWithTheDefaultIntervalAndStopsWhenDisabled) {
  TTimer timer(nullptr, "Timer4");
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000);
  EXPECT_TRUE(timer.Running());
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Running());
  timer.SetInterval(0);
  timer.SetEnabled(true);
  EXPECT_FALSE(timer.Running()) << "interval 0 never ticks";
}

TEST(Timer, EnablingARunningTimerDoesNotRestartIt) {
  TTimer timer(nullptr, "Timer_ReqID");
  timer.SetEnabled(false);
  timer.SetInterval(400);
  timer.SetEnabled(true);
  pass(150);
  const int before = timer.RemainingTime();
  timer.SetEnabled(true);
  timer.SetInterval(400);  // the same interval is no change either
  EXPECT_LE(timer.RemainingTime(), before);
  EXPECT_LT(timer.RemainingTime(), 300);
}

TEST(Timer, ANewIntervalRestartsARunningTimer) {
  TTimer timer(nullptr, "Timer_Ust");
  timer.SetInterval(400);
  pass(150);
  timer.SetInterval(1000);
  EXPECT_GT(timer.RemainingTime(), 900);
  timer.SetEnabled(false);
  timer.SetInterval(300);
  EXPECT_FALSE(timer.Running()) << "a new interval does not enable a timer";
}

TEST(Timer, TicksRunTheHandlerUntilDisabled) {
  TTimer timer(nullptr, "TimerSearch");
  timer.SetInterval(10);
  int ticks = 0;
  timer.OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, &timer);
    // Switched off at its first tick, as the search timer does.
    ++ticks;
    timer.SetEnabled(false);
  };
  QTRY_COMPARE_WITH_TIMEOUT(ticks, 1, 2000);
  pass(60);
  EXPECT_EQ(ticks, 1);
}

TEST(Action, ExecuteRunsTheHandlerWhenEnabled) {
  TAction action(nullptr, "actOpros");
  EXPECT_FALSE(action.Execute()) << "no handler";
  int runs = 0;
  action.OnExecute = [&](TObject* sender) {
    EXPECT_EQ(sender, &action);
    ++runs;
  };
  EXPECT_TRUE(action.Execute());
  action.SetEnabled(false);
  EXPECT_FALSE(action.Execute());
  EXPECT_EQ(runs, 1);
}

TEST(Action, AFailureInsideAnotherHandlerEndsThatHandlerWithOneErrorBox) {
  TAction action(nullptr, "cbChange2");
  action.OnExecute = [](TObject*) { throw std::runtime_error("'x' is not a valid integer value"); };
  int boxes = 0;
  TApplication::setErrorBox([&](const QString&, const QString&) { ++boxes; });

  bool restOfHandlerRan = false;
  runGuarded([&] {
    action.Execute();
    restOfHandlerRan = true;
  });
  EXPECT_FALSE(restOfHandlerRan);
  EXPECT_EQ(boxes, 1);

  // Run on its own, the action shows the box itself and nothing escapes.
  EXPECT_NO_THROW(action.Execute());
  EXPECT_EQ(boxes, 2);
  TApplication::setErrorBox(nullptr);
}

}  // namespace
