// Input that the window system queues while a handler holds the window
// talking to the sensor, delivered by Qt once the handler returns, as on a
// real display: it is dropped, not acted on the screen the handler left.
// The events go through Qt's own queue with their own time stamps; those
// given "during" a handler are queued from inside it (its repaints).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

#include "wizard_window_input.h"

namespace {

using namespace wizard_test;

class WindowInput : public WindowInputBase {
 protected:
  // A double click as a hand gives it, just over.
  void doubleClick(QWidget* on) {
    const ulong t = now() - 300;
    mouse(QEvent::MouseMove, on, t, Qt::NoButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, on, t + 10, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, on, t + 60, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonPress, on, t + 160, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, on, t + 210, Qt::NoButton, Qt::LeftButton);
  }

  int modeKeys() const {
    int n = 0;
    for (const Frame& f : frames()) n += f == controlFrame(1, KeyMode) ? 1 : 0;
    return n;
  }
};

// The settings sequence's adjustment screen as the polling shows it after
// the entry's key.
void toAdjustmentScreen(TfrmMain& m) {
  m.ShowMonitorPanels();
  m.sButton1->Click();
  m.AdjustmentLayout(true);
}

TEST_F(WindowInput, ADoubleClickOnNextIsOneNext) {
  struct Row {
    const char* what;
    bool wizard;
    int modeKeys;
  };
  for (const Row& row : {Row{"the wizard's step 5", true, 0}, Row{"the settings sequence's adjustment screen", false, 1}}) {
    SCOPED_TRACE(row.what);
    sim::SimulatedLine& line = openWizard();
    if (row.wizard) {
      forwardTo(5);
    } else {
      window_->PanelStep->Hide();
      window_->PanelSetup->Hide();
      toAdjustmentScreen(*window_);
      ASSERT_EQ(line.sensor(1)->mode, 1);
    }
    showWindow();
    line.clearLog();

    doubleClick(row.wizard ? static_cast<QWidget*>(window_->btNextStep) : window_->btContinue);
    deliver();

    EXPECT_EQ(modeKeys(), row.modeKeys);
    if (row.wizard) {
      EXPECT_EQ(WizardStep, 6) << "the threshold step was skipped";
      EXPECT_EQ(window_->btNextStep->Caption(), MsgDone);
    } else {
      EXPECT_TRUE(window_->btEndSetting->Visible()) << "the threshold screen does not stand";
      EXPECT_EQ(line.sensor(1)->mode, 2);
    }
    TearDown();
    SetUp();
  }
}

// "+" holds the window for its fifteen steps; the Space pressed meanwhile
// is not taken by Done, which has the focus, once they are over. A click
// given after that is taken as usual.
TEST_F(WindowInput, AKeyPressedDuringPlusDoesNotActAfterwardsAndALaterClickDoes) {
  sim::SimulatedLine& line = openWizard();
  forwardTo(6);
  line.updateSensor(1, [](sim::SensorConfig& s) { s.mode = 2; });
  showWindow();
  spaceDuringPlusThenClickOnDone(line);
}

}  // namespace
