// The whole wizard as an installer walks it: the search finds the sensor,
// "Yes" opens step 1, six steps with their readings and choices, and Done
// hands the sensor, back in normal mode with the speed and threshold
// chosen, to the monitor. The line's log is the expected sequence, frame
// by frame.
//
// With VELMORA_WIZARD_SHOTS naming a folder, a picture of the window is
// saved there on each step.

#include <QDir>

#include "wizard_support.h"

namespace wizard_test {
namespace {

class WizardRun : public search_test::SearchWindow {
 protected:
  void SetUp() override {
    // The step timers and the identify timer are driven by the test, so
    // the log holds only what the steps send.
    driveTimersByHand(timing_);
    SearchWindow::SetUp();
  }

  void TearDown() override {
    ui::stopPollingThread();
    SearchWindow::TearDown();
  }

  void tick(TTimer* timer) {
    ASSERT_TRUE(timer->Enabled()) << timer->objectName().toStdString();
    timer->OnTimer(timer);
  }

  void shot(const QString& name) {
    const QString folder = qEnvironmentVariable("VELMORA_WIZARD_SHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    window_->grab().save(QDir(folder).filePath(name + ".png"));
  }

  ui_test::TimingOverride timing_;
};

TEST_F(WizardRun, FromYesThroughTheSixStepsToTheMonitor) {
  sim::SimulatedLine& line = addLine({{.number = 1, .model = 16}});
  usePorts({{3, &line}});
  {
    search_test::DialogAnswerer answer(search_test::Answer::Yes);
    runSearch();
    ASSERT_EQ(answer.seen.shown, 1);
  }
  ASSERT_EQ(WizardStep, 1);
  line.clearLog();
  TfrmMain& m = *window_;
  std::vector<Frame> atBox;
  run_->messages.onShow = [&](const platform::MessageBoxCall&) {
    atBox = search_test::framesOf(line);
    shot(QStringLiteral("7-done"));
  };

  shot(QStringLiteral("1-sensor"));
  m.btNextStep->Click();
  tick(m.Timer_RxPower);
  shot(QStringLiteral("2-supply"));
  m.btNextStep->Click();
  shot(QStringLiteral("3-letter"));
  m.btNextStep->Click();
  m.cbStepSpeed->userChoose(1);
  shot(QStringLiteral("4-speed"));
  m.btNextStep->Click();
  for (int i = 0; i < 3; ++i) tick(m.Timer_Ust);
  shot(QStringLiteral("5-adjustment"));
  m.btNextStep->Click();
  for (int i = 0; i < 3; ++i) tick(m.Timer_Tres);
  m.btStepMinus->Click();
  tick(m.Timer_Tres);
  shot(QStringLiteral("6-threshold"));
  m.btNextStep->Click();

  const Frame read = controlFrame(1, KeyNone);
  const Frame key = controlFrame(1, KeyMode);
  const std::vector<Frame> expected = {
      read,                               // supply tick
      read,                               // letter and speed, on the way to step 3
      speedFrame(1, 2),                   // speed 0.1 to 4 m/s chosen
      read, key, key,                     // adjustment tick: normal, two keys to threshold
      read, key, key,                     // threshold, two keys to adjustment
      read, read,                         // the level
      read, key, key,                     // threshold tick: adjustment, two keys to normal
      read, key, key,                     // normal, two keys to threshold
      read, read, stateFrame(1),          // the threshold and the line state
      controlFrame(1, KeyStep), read,     // minus
      read, read, stateFrame(1),          // the new threshold
      key, read,                          // Done: normal mode reported
  };
  EXPECT_EQ(atBox, expected);
  ASSERT_EQ(run_->messages.count(), 1);
  EXPECT_EQ(run_->messages.texts().front(), MsgSetupComplete);

  EXPECT_EQ(WizardStep, 7);
  EXPECT_TRUE(m.sPanel3->Visible());
  EXPECT_FALSE(m.PanelStep->Visible());
  EXPECT_TRUE(InfoThread->Started());
  EXPECT_EQ(m.cbSpeed->ItemIndex(), 1);
  const auto sensor = line.sensor(1);
  ASSERT_TRUE(sensor.has_value());
  EXPECT_EQ(sensor->mode, 0);
  EXPECT_EQ(sensor->speedCode, 2);
  EXPECT_EQ(sensor->thresholdIndex, 9);
  EXPECT_EQ(TheDevice->thresholdRaw, sim::thresholdRawOfIndex(9));
  // The polling has the sensor now.
  line.clearLog();
  // Its displays run through the message loop, so wait with it running.
  EXPECT_TRUE(QTest::qWaitFor([&] { return line.frames().size() >= 2; }, 5000));
  QTest::qWait(100);
  shot(QStringLiteral("8-monitor"));
}

}  // namespace
}  // namespace wizard_test
