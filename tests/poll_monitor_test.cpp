// The monitor's controls against the simulated sensor: the scale click's
// rule, threshold stepping, the alarm-sound rule, the sound switch, the
// speed list, the settings sequence through its three screens, and the
// number list switching the polled sensor.

#include <QElapsedTimer>

#include <chrono>

#include "poll_support.h"

namespace poll_test {
namespace {

using namespace std::chrono_literals;
using ui::DisplayEvent;

TEST(ScaleClick, TurnsThePressIntoStepKeys) {
  struct Row {
    int height;
    int pressY;
    int thresholdRaw;
    int steps;
  };
  const Row rows[] = {
      {350, 228, 105, 7},   // 1.7 V down to 1.0 V
      {350, 228, 149, 14},  // 2.4 V down to 1.0 V
      {350, 170, 73, 13},   // 1.2 V up to 1.5 V: the long way round
      {350, 64, 149, 15},   // Y 64 is 2.5 V: one level up
      {350, 65, 149, 0},    // Y 65 is 2.4 V, the threshold in force: nothing
      {350, 227, 105, 6},   // Y 227 is 1.1 V
      {350, 350, 105, 7},   // below 1.0 V is held at 1.0 V
      {350, -40, 105, 8},   // above 2.5 V is held at 2.5 V
      {350, 0, 0, 0},       // 1.6 V or more below the target: nothing
      {300, 178, 105, 7},   // another height: 122 pixels up is 1.0 V
      {350, 140, 104, 14},  // 104 reads 1.6 V, the press 1.8 V
  };
  LevelScale = 3.0f / 190.0f;  // as the window holds it
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "height " << row.height << " Y " << row.pressY << " threshold "
                                      << row.thresholdRaw);
    EXPECT_EQ(ui::scaleClickStepCount(row.height, row.pressY, row.thresholdRaw), row.steps);
  }
}

TEST(SpeedList, ItemsGiveTheirSpeedCodes) {
  EXPECT_EQ(ui::speedCodeOfItem(0), 1);
  EXPECT_EQ(ui::speedCodeOfItem(1), 2);
  EXPECT_EQ(ui::speedCodeOfItem(2), 4);
  EXPECT_EQ(ui::speedCodeOfItem(-1), 0);
  EXPECT_EQ(ui::speedCodeOfItem(3), 0);
}

class Monitor : public PollWindow {
 protected:
  void SetUp() override {
    PollWindow::SetUp();
    timing_->stepPauseMs = 20;
    timing_->sensorSwitchPauseMs = 1;
  }

  std::vector<Frame> framesSent() const {
    std::vector<Frame> out;
    for (const auto& f : line_->frames()) out.push_back(f.bytes);
    return out;
  }
};

TEST_F(Monitor, AScaleClickStepsTheThresholdOnlyInThresholdMode) {
  sim::SimulatedLine& line = connect({{.number = 5, .mode = 2, .thresholdIndex = 7}});  // 1.7 V
  TheDevice->thresholdRaw = sim::thresholdRawOfIndex(7);
  ScaleClickY = 228;

  TheDevice->currentMode = ModeNormal;
  window_->PaintBox1Click(window_->PaintBox1);
  EXPECT_TRUE(line.frames().empty());

  TheDevice->currentMode = ModeThreshold;
  window_->PaintBox1MouseDown(window_->PaintBox1, mbLeft, {}, 5, 228);
  window_->PaintBox1Click(window_->PaintBox1);
  EXPECT_EQ(line.sensor(5)->thresholdIndex, 0) << "down to 1.0 V";
  EXPECT_EQ(line.frames().size(), 14u);
  EXPECT_FALSE(window_->lbWaitTres->Visible());
  EXPECT_FALSE(window_->pbWaitTres->Visible());
}

TEST_F(Monitor, StepThresholdSendsEachKeyWithItsReadAndPauses) {
  sim::SimulatedLine& line = connect({{.number = 5, .mode = 2, .thresholdIndex = 1}});  // 1.1 V
  window_->pbWaitTres->SetPosition(7);
  window_->StepThreshold(3, window_->pbWaitTres);

  const auto frames = line.frames();
  ASSERT_EQ(frames.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(frames[i].bytes, controlFrame(5, i % 2 == 0 ? KeyStep : KeyNone)) << i;
  for (int i = 1; i < 6; ++i) EXPECT_GE(frames[i].time - frames[i - 1].time, 20ms) << "pause before frame " << i;
  // 1.1 V, 1.0 V, then round to 2.5 V and 2.4 V.
  EXPECT_EQ(line.sensor(5)->thresholdIndex, 14);
  EXPECT_EQ(TheDevice->rawValue, sim::thresholdRawOfIndex(14)) << "the last key's reply";
  EXPECT_EQ(window_->pbWaitTres->Max(), 3);
  EXPECT_EQ(window_->pbWaitTres->Position(), 3);
}

TEST_F(Monitor, StepThresholdGoesToItsEndWhenTheSensorIgnoresTheKeys) {
  sim::SimulatedLine& line = connect({{.number = 5, .mode = 2}});
  line.setFault(5, {.kind = sim::Fault::Silence});
  TheDevice->rawValue = 77;
  window_->StepThreshold(2, window_->pbWaitTres);
  EXPECT_EQ(TheDevice->rawValue, 77);
  EXPECT_EQ(window_->pbWaitTres->Position(), 2);
  EXPECT_EQ(line.rawReceived().size(), 32u) << "two keys and two reads all the same";
}

TEST_F(Monitor, TheAlarmSoundPlaysOnceASecondAndOnlyWhenSwitchedOn) {
  SoundOn = 0;
  window_->PlayAlarmSound();
  EXPECT_EQ(sounds, 0);

  SoundOn = 1;
  window_->PlayAlarmSound();
  window_->PlayAlarmSound();  // half a second later: still disarmed
  EXPECT_EQ(sounds, 1);
  EXPECT_TRUE(window_->Timer4->Enabled());
  EXPECT_EQ(window_->Timer4->Interval(), 1000);

  window_->Timer4->OnTimer(window_->Timer4);  // one second after the first
  EXPECT_FALSE(window_->Timer4->Enabled());
  window_->PlayAlarmSound();
  EXPECT_EQ(sounds, 2);

  // A missing sound file is still handed to the player, which beeps.
  QString played;
  ui::setSoundPlayer([&](const QString& file) { played = file; });
  AlarmSoundFile = QStringLiteral("no-such.wav");
  window_->Timer4->OnTimer(window_->Timer4);
  window_->PlayAlarmSound();
  EXPECT_EQ(played, "no-such.wav");
  AlarmSoundFile = QStringLiteral("Alarm1.wav");
}

TEST_F(Monitor, TheSoundSwitchWorksWithoutItsPictures) {
  // The test's working folder has no image folder.
  window_->sbtSound->Click();
  EXPECT_EQ(SoundOn, 1);
  window_->sbtSound->Click();
  EXPECT_EQ(SoundOn, 0);
}

TEST_F(Monitor, OnlyTheUsersSpeedChoiceGoesToTheSensor) {
  sim::SimulatedLine& line = connect({{.number = 5}});
  window_->cbSpeed->SetItemIndex(2);
  EXPECT_TRUE(line.frames().empty()) << "an item set by code sends nothing";

  const std::pair<int, int> choices[] = {{2, 4}, {1, 2}, {0, 1}};  // item, speed code
  for (const auto& [item, code] : choices) {
    window_->cbSpeed->userChoose(item);
    EXPECT_EQ(line.sensor(5)->speedCode, code) << "item " << item;
  }
  const auto frames = line.frames();
  ASSERT_EQ(frames.size(), 3u);
  const auto f = makeSpeedRequest(5, ControlParam, 4);
  EXPECT_EQ(frames[0].bytes, Frame(f.begin(), f.end()));
}

TEST_F(Monitor, TheMonitorsListsTakeNoTypedText) {
  // Each list shows only what it holds: a typed text is neither a speed the
  // sensor has nor a number found, and nothing typed goes to the sensor.
  sim::SimulatedLine& line = connect({{.number = 5}, {.number = 9}});
  TfrmMain& m = *window_;
  m.cbAddress->Clear();
  m.cbAddress->Items().Assign({"  5", "  9"});
  m.cbAddress->SetItemIndex(0);
  m.cbAddress->SetEnabled(true);  // two sensors found
  m.cbSpeed->SetItemIndex(1);
  struct Row {
    TComboBox* list;
    const char* typed;
    QString shown;
  };
  const Row rows[] = {
      {m.cbSpeed, "1...105", " 0,1...4"},
      {m.cbSpeed, "x", " 0,1...4"},
      {m.cbAddress, "12", "  5"},
      {m.cbAddress, "x", "  5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.list->objectName().toStdString()) + " typed " + row.typed);
    row.list->setFocus();
    QTest::keyClicks(row.list, row.typed);
    EXPECT_EQ(row.list->Text(), row.shown);
    EXPECT_GE(row.list->ItemIndex(), 0);
  }
  EXPECT_TRUE(line.frames().empty()) << "no speed request, no switch of the sensor";
  EXPECT_EQ(TheDevice->address, 5);
}

TEST_F(Monitor, TheSettingsEntryShowsTheStepScreenAndPressesTheModeKeyOnce) {
  sim::SimulatedLine& line = connect({{.number = 5}});
  window_->sButton1->Click();
  EXPECT_TRUE(window_->PanelStep->Visible());
  EXPECT_TRUE(window_->PanelUst->Visible());
  EXPECT_FALSE(window_->sPanel3->Visible());
  EXPECT_FALSE(window_->btBack->Visible());
  EXPECT_EQ(window_->lbStep->Caption(), MsgStepAdjust);
  EXPECT_EQ(window_->lbStep->Font().Size(), 18);
  EXPECT_EQ(window_->lbHint->Font().Size(), 12);
  EXPECT_EQ(window_->shStatus->Brush().Color(), clGreen);
  EXPECT_EQ(framesSent(), (std::vector<Frame>{controlFrame(5, KeyMode)}));
  EXPECT_EQ(line.sensor(5)->mode, 1);
}

TEST_F(Monitor, ASettingsEntryWhoseKeyIsLostPutsTheMonitorBack) {
  sim::SimulatedLine& line = connect({{.number = 5}});
  line.setFault(5, {.kind = sim::Fault::Silence});
  window_->shStatus->Brush().SetColor(clYellow);
  window_->sButton1->Click();
  for (TControl* c : std::initializer_list<TControl*>{window_->sPanel1, window_->sPanel2, window_->sPanel3,
                                                      window_->sPanel4, window_->sPanel5})
    EXPECT_TRUE(c->Visible()) << c->Name().toStdString();
  EXPECT_FALSE(window_->PanelStep->Visible());
  EXPECT_FALSE(window_->PanelSetup->Visible());
  EXPECT_EQ(window_->shStatus->Brush().Color(), clYellow);
}

// Monitor, adjustment screen, threshold screen, monitor: each screen one
// reading after its key, with the polling running throughout.
TEST_F(Monitor, TheSettingsSequenceRunsThroughItsThreeScreensAndBack) {
  sim::SimulatedLine& line = connect({{.number = 5}});
  InfoThread->Start();
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::MonitorFull) == 1; }));

  window_->sButton1->Click();
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::AdjustmentFull) == 1; }));
  EXPECT_TRUE(window_->btContinue->Visible());

  window_->btContinue->Click();
  EXPECT_TRUE(window_->btEndSetting->Visible());
  EXPECT_TRUE(window_->StepPaintBox1->Visible());
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::ThresholdFull) == 1; }));

  window_->btEndSetting->Click();
  EXPECT_TRUE(window_->sPanel3->Visible());
  EXPECT_FALSE(window_->PanelStep->Visible());
  EXPECT_FALSE(window_->StepPaintBox1->Visible());
  EXPECT_FALSE(window_->Timer_Tres->Enabled());
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::MonitorFull) == 2; }));
  ui::stopPollingThread();

  EXPECT_EQ(line.sensor(5)->mode, 0) << "back in normal mode";
  int keys = 0;
  for (const Frame& f : framesSent()) keys += f == controlFrame(5, KeyMode) ? 1 : 0;
  EXPECT_EQ(keys, 3);
  EXPECT_EQ(count(DisplayEvent::LinkLost), 0);
}

TEST_F(Monitor, TheNumberListSwitchesThePolledSensor) {
  SensorCount = 2;
  sim::SimulatedLine& line = connect({{.number = 5}, {.number = 9, .model = 19}});
  for (TComboBox* list : {window_->cbAddress, window_->cbStepAddress}) {
    list->Clear();
    list->Items().Add(QStringLiteral("  5"));
    list->Items().Add(QStringLiteral("  9"));
    list->SetItemIndex(0);
  }
  InfoThread->Start();
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::DeviceInfo) >= 1; }));

  window_->cbAddress->userChoose(1);
  EXPECT_EQ(TheDevice->address, 9);
  EXPECT_EQ(window_->cbStepAddress->ItemIndex(), 1);
  EXPECT_EQ(window_->edAddr->Text(), "9");
  EXPECT_EQ(window_->StatusBar1->PanelText(2), MsgUniqueNumber + "9");
  EXPECT_EQ(window_->StatusBar1->PanelText(0), MsgModel19);

  line.clearLog();
  ASSERT_TRUE(waitFor([&] { return line.frames().size() >= 4; }));
  ui::stopPollingThread();
  for (const auto& f : line.frames()) EXPECT_EQ(f.bytes[0], 9) << "every poll goes to the new number";
}

}  // namespace
}  // namespace poll_test
