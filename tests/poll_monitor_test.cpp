// The monitor's controls against the simulated sensor: the scale click's
// rule, threshold stepping, the alarm-sound rule, the sound switch, the
// speed list, the settings sequence through its three screens, and the
// number list switching the polled sensor.

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QWheelEvent>

#include <chrono>
#include <functional>

#include "poll_support.h"
#include "ui/scale.h"

namespace poll_test {
namespace {

using namespace std::chrono_literals;
using ui::DisplayEvent;
using test_frames::identifyFrame;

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

  // Sensors 5 and 9 in both number lists, 5 chosen, as a search that found
  // both leaves them.
  void listSensorsFiveAndNine() {
    for (TComboBox* list : {window_->cbAddress, window_->cbStepAddress}) {
      list->Clear();
      list->Items().Add(QStringLiteral("  5"));
      list->Items().Add(QStringLiteral("  9"));
      list->SetItemIndex(0);
    }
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

TEST_F(Monitor, StepThresholdEndsAtTheFirstKeyWithoutAReply) {
  sim::SimulatedLine& line = connect({{.number = 5, .mode = 2}});
  line.setFault(5, {.kind = sim::Fault::Silence});
  TheDevice->rawValue = 77;
  window_->pbWaitTres->Show();
  window_->StepThreshold(15, window_->pbWaitTres);
  EXPECT_EQ(TheDevice->rawValue, 77);
  EXPECT_EQ(line.frames().size(), 1u) << "one key, and nothing after it";
  EXPECT_FALSE(window_->pbWaitTres->Visible());
  EXPECT_EQ(window_->shStatus->Brush().Color(), clGray);
  EXPECT_EQ(window_->lbStatus->Caption(), MsgLinkError);
}

// A key whose reply did not come: the screen stays as it is, the footer
// tells of the lost link, and the next click tries again.
TEST_F(Monitor, ASettingsKeyWithoutAReplyLeavesTheScreenAndTheNextClickTriesAgain) {
  sim::SimulatedLine& line = connect({{.number = 5, .mode = 1}});
  TfrmMain& m = *window_;
  m.AdjustmentLayout(true);
  struct Row {
    const char* name;
    TButton* button;
    std::vector<TControl*> standing;  // the screen before the click
    int modeAfter;
  };
  const Row rows[] = {
      {"Next", m.btContinue, {m.PanelStep, m.PanelUst, m.btContinue}, 2},
      {"Done", m.btEndSetting, {m.PanelStep, m.StepPaintBox1, m.btEndSetting}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int modeBefore = line.sensor(5)->mode;
    line.setFault(5, {.kind = sim::Fault::Silence});
    line.clearLog();
    row.button->Click();
    EXPECT_EQ(framesSent(), std::vector<Frame>(3, controlFrame(5, KeyNone))) << "no key without a read";
    EXPECT_EQ(line.sensor(5)->mode, modeBefore);
    for (TControl* c : row.standing) EXPECT_TRUE(c->Visible()) << c->Name().toStdString();
    EXPECT_FALSE(m.sPanel3->Visible());
    EXPECT_EQ(m.shStatus->Brush().Color(), clGray);
    EXPECT_EQ(m.lbStatus->Caption(), MsgLinkError);

    line.clearFault(5);
    row.button->Click();
    EXPECT_EQ(line.sensor(5)->mode, row.modeAfter);
  }
  EXPECT_TRUE(m.sPanel3->Visible());
  EXPECT_FALSE(m.PanelStep->Visible());
}

// The sensor takes the key of Next or Done, and only the key's reply is
// lost: the key is not pressed again blind, which would take the sensor one
// mode too far, and the mark that the end brings the sensor back stands
// until it is in normal mode.
TEST_F(Monitor, ASettingsKeyWhoseReplyAloneIsLostIsNotPressedAgain) {
  TfrmMain& m = *window_;
  struct Row {
    const char* name;
    int modeBefore;
    void (TfrmMain::*layout)(bool);
    TButton* button;
    int modeAfter;
    TControl* shownAfter;
  };
  const Row rows[] = {
      {"Next", 1, &TfrmMain::AdjustmentLayout, m.btContinue, 2, m.btEndSetting},
      {"Done", 2, &TfrmMain::ThresholdLayout, m.btEndSetting, 0, m.sPanel3},
  };
  const Frame read = controlFrame(5, KeyNone), key = controlFrame(5, KeyMode);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim::SimulatedLine& line = connect({{.number = 5, .mode = row.modeBefore}});
    (m.*row.layout)(true);
    m.SetSensorLeftNormal(true);  // as the settings entry leaves it
    line.setFault(5, {.kind = sim::Fault::LostReply, .times = 1, .onlyKey = KeyMode});
    // The installer clicks again while the button still stands.
    for (int click = 0; click < 2 && row.button->Visible(); ++click) {
      row.button->Click();
      EXPECT_TRUE(line.sensor(5)->mode == 0 || m.SensorLeftNormal()) << "click " << click;
    }
    EXPECT_EQ(line.sensor(5)->mode, row.modeAfter);
    EXPECT_EQ(framesSent(), (std::vector<Frame>{read, key, read}));
    EXPECT_TRUE(row.shownAfter->Visible());
    EXPECT_FALSE(row.button->Visible());
    EXPECT_NE(m.lbStatus->Caption(), MsgLinkError);
    EXPECT_EQ(m.SensorLeftNormal(), row.modeAfter != 0);
    ThePort->Close();
  }
}

// A sensor whose reads name no mode (mode bits 0) tells no way to go: Next,
// Done and the end press no key after such a read. The screen stays, and
// the footer stays as it stood, since every read was answered.
TEST_F(Monitor, AReadThatNamesNoModeGetsNoKey) {
  TfrmMain& m = *window_;
  timing_->modeKeyPauseMs = 1;
  struct Row {
    const char* name;
    void (TfrmMain::*layout)(bool);
    TButton* button;  // none: the end
    TControl* standing;
  };
  const Row rows[] = {
      {"Next", &TfrmMain::AdjustmentLayout, m.btContinue, m.PanelUst},
      {"Done", &TfrmMain::ThresholdLayout, m.btEndSetting, m.StepPaintBox1},
      {"the end", nullptr, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim::SimulatedLine& line = connect({{.number = 5, .mode = 1, .modeBitsOverride = 0}});
    if (row.layout != nullptr) (m.*row.layout)(true);
    m.SetSensorLeftNormal(true);
    m.shStatus->Brush().SetColor(clGreen);
    m.lbStatus->SetCaption(MsgSignalTuneToMax);
    line.clearLog();
    if (row.button != nullptr) {
      row.button->Click();
    } else {
      ui::returnSensorToNormalAtEnd();
    }
    EXPECT_EQ(framesSent(), (std::vector<Frame>{controlFrame(5, KeyNone)})) << "one read, no key";
    EXPECT_EQ(line.sensor(5)->mode, 1);
    if (row.button != nullptr) {
      EXPECT_TRUE(row.button->Visible());
      EXPECT_TRUE(row.standing->Visible());
      EXPECT_FALSE(m.sPanel3->Visible());
    }
    EXPECT_EQ(m.shStatus->Brush().Color(), clGreen);
    EXPECT_EQ(m.lbStatus->Caption(), MsgSignalTuneToMax) << "the footer says no lost link";
    ThePort->Close();
  }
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

// The speed goes to the sensor only when the installer picks it from the
// opened list: the focus passes the closed list on its way through the
// settings column, and what a key or the wheel does there stays there.
TEST_F(Monitor, TheSpeedGoesOnlyWhenPickedFromTheOpenedList) {
  sim::SimulatedLine& line = connect({{.number = 5, .speedCode = 2}});
  TfrmMain& m = *window_;
  m.show();
  m.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
  TComboBox* list = m.cbSpeed;
  list->SetItemIndex(1);
  list->setFocus();
  const auto wheel = [list](int delta) {
    const QPointF at(list->width() / 2.0, list->height() / 2.0);
    QWheelEvent event(at, list->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list, &event);
  };
  struct Row {
    const char* what;
    std::function<void()> act;
  };
  const Row rows[] = {
      {"Down", [&] { QTest::keyClick(list, Qt::Key_Down); }},
      {"Up", [&] { QTest::keyClick(list, Qt::Key_Up); }},
      {"Page Down", [&] { QTest::keyClick(list, Qt::Key_PageDown); }},
      {"Page Up", [&] { QTest::keyClick(list, Qt::Key_PageUp); }},
      {"Home", [&] { QTest::keyClick(list, Qt::Key_Home); }},
      {"End", [&] { QTest::keyClick(list, Qt::Key_End); }},
      {"Right", [&] { QTest::keyClick(list, Qt::Key_Right); }},
      {"Left", [&] { QTest::keyClick(list, Qt::Key_Left); }},
      {"0 typed", [&] { QTest::keyClicks(list, "0"); }},
      {"1 typed", [&] { QTest::keyClicks(list, "1"); }},
      {"wheel down", [&] { wheel(-120); }},
      {"wheel up", [&] { wheel(120); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.act();
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_FALSE(list->DroppedDown());
  }
  EXPECT_TRUE(line.frames().empty()) << "no speed request";
  EXPECT_EQ(line.sensor(5)->speedCode, 2);

  // Enter in the opened list, then a click on an item: one request each.
  list->showPopup();
  ASSERT_TRUE(list->DroppedDown());
  QTest::keyClick(list->view(), Qt::Key_Down);
  QTest::keyClick(list->view(), Qt::Key_Return);
  EXPECT_FALSE(list->DroppedDown());
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(framesSent(), std::vector<Frame>{test_frames::speedFrame(5, 4)});
  EXPECT_EQ(line.sensor(5)->speedCode, 4);

  line.clearLog();
  list->showPopup();
  QTest::qWait(QApplication::doubleClickInterval() + 50);  // a release at once would belong to the opening click
  const QRect item = list->view()->visualRect(list->view()->model()->index(0, 0));
  QTest::mouseMove(list->view()->viewport(), item.center());
  QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, item.center());
  EXPECT_EQ(list->ItemIndex(), 0);
  EXPECT_EQ(framesSent(), std::vector<Frame>{test_frames::speedFrame(5, 1)});
  EXPECT_EQ(line.sensor(5)->speedCode, 1);
}

// A speed request without a reply leaves the list at the speed the sensor
// has, and the list follows the speed each reading reports, except while
// the installer has it open.
TEST_F(Monitor, TheSpeedListShowsTheSensorsSpeed) {
  sim::SimulatedLine& line = connect({{.number = 5, .speedCode = 2}});
  TfrmMain& m = *window_;
  TheDevice->speedCode = 2;  // as the first poll read it
  m.cbSpeed->SetItemIndex(1);

  line.setFault(5, {.kind = sim::Fault::Silence, .times = 1});
  m.cbSpeed->userChoose(2);
  EXPECT_EQ(line.sensor(5)->speedCode, 2);
  EXPECT_EQ(m.cbSpeed->ItemIndex(), 1) << "back to the sensor's speed";
  EXPECT_EQ(m.lbStatus->Caption(), MsgLinkError);
  EXPECT_EQ(m.shStatus->Brush().Color(), clGray);

  // The sensor took this one, but its reply was spoilt: the list goes back
  // too, and the next reading shows what the sensor has.
  line.setFault(5, {.kind = sim::Fault::BadCrc, .times = 1});
  m.cbSpeed->userChoose(0);
  EXPECT_EQ(line.sensor(5)->speedCode, 1);
  EXPECT_EQ(m.cbSpeed->ItemIndex(), 1);
  InfoThread->Start();
  ASSERT_TRUE(waitFor([&] { return m.cbSpeed->ItemIndex() == 0; }));
  EXPECT_NE(m.lbStatus->Caption(), MsgLinkError);

  // Changed at the sensor while the list is open: the list stays as the
  // installer sees it until it closes.
  m.show();
  m.cbSpeed->showPopup();
  ASSERT_TRUE(m.cbSpeed->DroppedDown());
  line.updateSensor(5, [](sim::SensorConfig& c) { c.speedCode = 4; });
  const int polls = count(DisplayEvent::DeviceInfo);
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::DeviceInfo) >= polls + 2; }));
  EXPECT_EQ(m.cbSpeed->ItemIndex(), 0);
  m.cbSpeed->hidePopup();
  EXPECT_TRUE(waitFor([&] { return m.cbSpeed->ItemIndex() == 2; }));
  ui::stopPollingThread();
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

// Without the key's reply the monitor comes back, whether the sensor took
// the key or not; the end looks at the sensor either way.
TEST_F(Monitor, ASettingsEntryWhoseKeyIsLostPutsTheMonitorBack) {
  struct Row {
    const char* name;
    sim::Fault fault;
    int modeAfter;
  };
  const Row rows[] = {
      {"the sensor silent", sim::Fault::Silence, 0},
      {"only the key's reply lost", sim::Fault::LostReply, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim::SimulatedLine& line = connect({{.number = 5}});
    window_->SetSensorLeftNormal(false);
    line.setFault(5, {.kind = row.fault, .times = 1, .onlyKey = KeyMode});
    window_->ShowMonitorPanels();
    window_->shStatus->Brush().SetColor(clYellow);
    window_->sButton1->Click();
    for (TControl* c : std::initializer_list<TControl*>{window_->sPanel1, window_->sPanel2, window_->sPanel3,
                                                        window_->sPanel4, window_->sPanel5})
      EXPECT_TRUE(c->Visible()) << c->Name().toStdString();
    EXPECT_FALSE(window_->PanelStep->Visible());
    EXPECT_FALSE(window_->PanelSetup->Visible());
    EXPECT_EQ(window_->shStatus->Brush().Color(), clYellow);
    EXPECT_EQ(line.sensor(5)->mode, row.modeAfter);
    EXPECT_TRUE(window_->SensorLeftNormal()) << "the end must look at the sensor";
    ThePort->Close();
  }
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

// The header's word goes with its colour on every screen, and after a lost
// link the header comes back with the first good reply.
TEST_F(Monitor, TheHeaderWordFollowsItsColourOnTheStepScreensAndAfterALostLink) {
  sim::SimulatedLine& line = connect({{.number = 5, .lineState = 1}});
  TfrmMain& m = *window_;
  InfoThread->Start();
  auto polls = [&](int more) {
    const int target = count(DisplayEvent::DeviceInfo) + more;
    return waitFor([&] { return count(DisplayEvent::DeviceInfo) >= target; });
  };
  auto expectHeader = [&](TColor color, const QString& word) {
    EXPECT_EQ(m.shState->Brush().Color(), color);
    EXPECT_EQ(m.lbState->Caption(), word);
  };
  auto loseAndRecover = [&] {
    line.setFault(5, {.kind = sim::Fault::Silence});
    const int lost = count(DisplayEvent::LinkLost);
    ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::LinkLost) > lost; }));
    expectHeader(clSilver, MsgLinkError);
    line.clearFault(5);
    ASSERT_TRUE(polls(1));
  };
  ASSERT_TRUE(polls(2));  // the line state shows from the second poll on
  expectHeader(clRed, MsgAlarm);

  // From the monitor in alarm to the adjustment screen: still the alarm.
  m.sButton1->Click();
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::AdjustmentFull) == 1; }));
  expectHeader(clRed, MsgAlarm);
  loseAndRecover();
  ASSERT_TRUE(polls(1));
  expectHeader(clRed, MsgAlarm);

  // The threshold screen during the alarm: red, so "Alarm".
  m.btContinue->Click();
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::ThresholdFull) == 1; }));
  ASSERT_TRUE(polls(1));
  expectHeader(clRed, MsgAlarm);
  line.updateSensor(5, [](sim::SensorConfig& s) { s.lineState = 0; });
  loseAndRecover();
  ASSERT_TRUE(polls(1));
  expectHeader(clGreen, MsgNorm);

  // The third line state repaints nothing: the header shows what the loss
  // covered.
  line.updateSensor(5, [](sim::SensorConfig& s) { s.lineState = 2; });
  ASSERT_TRUE(polls(2));
  loseAndRecover();
  expectHeader(clGreen, MsgNorm);
  ui::stopPollingThread();
}

// In the third line state no display repaints the footer, so the first good
// reply after a lost link must put back what the loss covered: the words
// "no connection" never stand beside a sensor that answers.
TEST_F(Monitor, TheFooterComesBackAfterALostLinkInTheThirdLineState) {
  sim::SimulatedLine& line = connect({{.number = 5}});
  TfrmMain& m = *window_;
  InfoThread->Start();
  auto polls = [&](int more) {
    const int target = count(DisplayEvent::DeviceInfo) + more;
    return waitFor([&] { return count(DisplayEvent::DeviceInfo) >= target; });
  };
  auto loseAndRecoverInTheThirdState = [&] {
    line.updateSensor(5, [](sim::SensorConfig& s) { s.lineState = 2; });
    ASSERT_TRUE(polls(2));
    line.setFault(5, {.kind = sim::Fault::Silence});
    const int lost = count(DisplayEvent::LinkLost);
    ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::LinkLost) > lost; }));
    ASSERT_EQ(m.lbStatus->Caption(), MsgLinkError);
    line.clearFault(5);
    ASSERT_TRUE(polls(2));
  };
  struct Screen {
    const char* what;
    std::function<void()> enter;
    QString footer;
  };
  const Screen screens[] = {
      {"the monitor", [] {}, MsgNormalNoise},
      {"the threshold screen",
       [&] {
         m.sButton1->Click();
         ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::AdjustmentFull) == 1; }));
         m.btContinue->Click();
         ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::ThresholdFull) == 1; }));
       },
       MsgNorm},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.what);
    screen.enter();
    line.updateSensor(5, [](sim::SensorConfig& s) { s.lineState = 0; });
    ASSERT_TRUE(polls(2));
    ASSERT_EQ(m.lbStatus->Caption(), screen.footer);
    const TColor before = m.shStatus->Brush().Color();
    loseAndRecoverInTheThirdState();
    EXPECT_EQ(m.lbStatus->Caption(), screen.footer);
    EXPECT_EQ(m.shStatus->Brush().Color(), before);
  }
  ui::stopPollingThread();
}

// "−" on the threshold screen: the repaint of the scale must not take the
// line away; it stands at the last level known until a reading tells the
// new one, also while the sensor does not answer.
TEST_F(Monitor, TheThresholdLineStaysAtTheLastLevelKnown) {
  for (const bool silent : {true, false}) {
    SCOPED_TRACE(silent ? "silent" : "answering");
    sim::SimulatedLine& line = connect({{.number = 5, .mode = 2, .thresholdIndex = 7}});
    const int held = sim::thresholdRawOfIndex(7);
    TheDevice->thresholdRaw = 0;
    TheDevice->drawnThreshold = 0;
    TheDevice->reportedMode = ModeThreshold;
    TheDevice->rawValue = held;
    TheDevice->lineState = LineNorm;
    window_->ShowDeviceInfo();  // the threshold screen with its line
    TPaintBox* box = window_->StepPaintBox1;
    const int y = ui::scaleLineY(box->Height(), held);
    ASSERT_EQ(box->Canvas().segments().size(), 1u);
    ASSERT_EQ(box->Canvas().segments().front().line.y1(), y);
    if (silent) line.setFault(5, {.kind = sim::Fault::Silence});

    window_->btStepMinus->Click();
    ASSERT_EQ(box->Canvas().segments().size(), 1u);
    EXPECT_EQ(box->Canvas().segments().front().line.y1(), y);
    EXPECT_EQ(box->Canvas().segments().front().line.y2(), y);
    ThePort->Close();
  }
}

TEST_F(Monitor, TheNumberListSwitchesThePolledSensor) {
  SensorCount = 2;
  sim::SimulatedLine& line = connect({{.number = 5}, {.number = 9, .model = 19}});
  listSensorsFiveAndNine();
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

// After a switch the new sensor's threshold and speed are on screen before
// any of its readings is judged, and no poll came between the keys of its
// first poll.
TEST_F(Monitor, TheNumberListLearnsTheNewSensorsThresholdAndSpeed) {
  SensorCount = 2;
  sim::SimulatedLine& line = connect({{.number = 5, .thresholdIndex = 10, .speedCode = 1, .signalRaw = 70},
                                      {.number = 9, .thresholdIndex = 0, .speedCode = 4, .signalRaw = 70}});
  TfrmMain& m = *window_;
  listSensorsFiveAndNine();
  SensorFound = 1;
  m.actOpros->Execute();
  ASSERT_EQ(TheDevice->thresholdRaw, sim::thresholdRawOfIndex(10));
  ASSERT_EQ(m.cbSpeed->ItemIndex(), 0);
  InfoThread->Start();
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::DeviceInfo) >= 1; }));
  EXPECT_EQ(m.cZone1->ForeColor(), clYellow) << "70 is noise under 2.0 V";

  line.clearLog();
  m.cbAddress->userChoose(1);
  const std::vector<Frame> sent = framesSent();
  EXPECT_EQ(TheDevice->thresholdRaw, sim::thresholdRawOfIndex(0));
  EXPECT_EQ(m.cbSpeed->ItemIndex(), 2);
  EXPECT_EQ(line.sensor(9)->mode, 0);
  const auto first = std::find_if(sent.begin(), sent.end(), [](const Frame& f) { return f[0] == 9; });
  const std::vector<Frame> firstPoll = {
      identifyFrame(9),          identifyFrame(9),          controlFrame(9, KeyNone), stateFrame(9),
      controlFrame(9, KeyMode),  controlFrame(9, KeyNone),  controlFrame(9, KeyMode), controlFrame(9, KeyNone),
      controlFrame(9, KeyMode),  controlFrame(9, KeyNone)};
  ASSERT_GE(sent.end() - first, 10);
  EXPECT_EQ(std::vector<Frame>(first, first + 10), firstPoll) << "the polling kept off the line";

  const int polls = count(DisplayEvent::DeviceInfo);
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::DeviceInfo) >= polls + 2; }));
  ui::stopPollingThread();
  EXPECT_EQ(m.cZone1->ForeColor(), clRed) << "70 is above 1.0 V";
  EXPECT_EQ(m.cbSpeed->ItemIndex(), 2);
}

// A switch to a sensor that does not answer shows nothing of the sensor
// left behind under the new number, presses no key, and once the new one
// answers its first poll runs: its threshold, speed and model are learnt
// before its readings are judged, and it ends in normal mode.
TEST_F(Monitor, ASwitchToASilentSensorShowsNothingOfTheOtherAndLearnsTheNewOneWhenItAnswers) {
  SensorCount = 2;
  sim::SimulatedLine& line =
      connect({{.number = 5, .model = 16, .thresholdIndex = 10, .speedCode = 1, .letter = 3, .supplyRaw = 80,
                .signalRaw = 70},
               {.number = 9, .model = 19, .mode = 1, .thresholdIndex = 0, .speedCode = 4, .letter = 6,
                .supplyRaw = 120, .signalRaw = 70}});
  TfrmMain& m = *window_;
  listSensorsFiveAndNine();
  SensorFound = 1;
  m.actOpros->Execute();
  InfoThread->Start();
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::DeviceInfo) >= 1; }));
  ASSERT_EQ(m.cZone1->ForeColor(), clYellow) << "70 is noise under 2.0 V";
  ASSERT_EQ(m.StatusBar1->PanelText(0), MsgModel16);

  line.setFault(9, {.kind = sim::Fault::Silence});
  line.clearLog();
  m.cbAddress->userChoose(1);
  EXPECT_EQ(TheDevice->address, 9);
  EXPECT_EQ(m.edAddr->Text(), "9");
  EXPECT_EQ(m.StatusBar1->PanelText(2), MsgUniqueNumber + "9");
  const auto nothingOfSensor5 = [&] {
    EXPECT_EQ(m.StatusBar1->PanelText(0), QString()) << "no model";
    EXPECT_EQ(m.edRxPower->Text(), QString());
    EXPECT_EQ(m.edLetter->Text(), QString());
    EXPECT_EQ(m.cbSpeed->ItemIndex(), -1);
    EXPECT_TRUE(m.PaintBox1->Canvas().segments().empty()) << "no threshold line";
  };
  nothingOfSensor5();
  const int lost = count(DisplayEvent::LinkLost);
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::LinkLost) >= lost + 2; }));
  nothingOfSensor5();
  EXPECT_EQ(m.lbStatus->Caption(), MsgLinkError);
  for (const auto& f : line.frames()) EXPECT_NE(f.bytes, controlFrame(9, KeyMode)) << "no key pressed blind";
  EXPECT_EQ(line.sensor(9)->mode, 1);

  line.clearFault(9);
  ASSERT_TRUE(waitFor([&] { return m.StatusBar1->PanelText(0) == MsgModel19; }));
  EXPECT_EQ(TheDevice->thresholdRaw, sim::thresholdRawOfIndex(0));
  EXPECT_EQ(m.cbSpeed->ItemIndex(), 2);
  EXPECT_EQ(m.edLetter->Text(), "6");
  EXPECT_EQ(m.edRxPower->Text(), ui::formatOneDecimal(supplyVoltsFromRaw(120)));
  const int polls = count(DisplayEvent::DeviceInfo);
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::DeviceInfo) >= polls + 2; }));
  ui::stopPollingThread();
  EXPECT_EQ(line.sensor(9)->mode, 0) << "back in normal mode";
  EXPECT_EQ(m.cZone1->ForeColor(), clRed) << "70 is above 1.0 V";
  EXPECT_EQ(m.lbStatus->Caption(), MsgNormalNoise) << "judged against its own threshold";
  EXPECT_FALSE(m.PaintBox1->Canvas().segments().empty());
}

// A first poll whose reads were lost after its key leaves the sensor out of
// normal mode. A switch in the number list brings it back first when it
// answers; when it does not, the end does, after the other sensor's poll
// has cleared the mark of the sensor in hand. No key goes without a read.
TEST_F(Monitor, ASensorTheFirstPollLeftOutOfNormalModeIsBroughtBackAfterASwitch) {
  timing_->modeKeyPauseMs = 1;
  struct Row {
    const char* name;
    bool answersAtTheSwitch;
  };
  const Row rows[] = {
      {"the sensor answers at the switch", true},
      {"the sensor answers only at the end", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SensorCount = 2;
    SensorFound = 1;
    sim::SimulatedLine& line = connect({{.number = 5}, {.number = 9, .model = 19}});
    TfrmMain& m = *window_;
    listSensorsFiveAndNine();
    // Silent from the request after the first poll's first key.
    line.setFault(5, {.kind = sim::Fault::Silence, .afterModeKey = true});
    m.actOpros->Execute();
    ASSERT_EQ(line.sensor(5)->mode, 1) << "the first poll's key did not take the sensor out of normal mode";

    if (row.answersAtTheSwitch) line.clearFault(5);
    m.cbAddress->userChoose(1);
    EXPECT_EQ(TheDevice->address, 9);
    EXPECT_EQ(line.sensor(9)->mode, 0);
    EXPECT_EQ(line.sensor(5)->mode, row.answersAtTheSwitch ? 0 : 1);

    line.clearFault(5);
    ui::returnSensorToNormalAtEnd();
    EXPECT_EQ(line.sensor(5)->mode, 0) << "the first sensor was left out of normal mode";
    EXPECT_EQ(line.sensor(9)->mode, 0);
    // Each key to sensor 5 after the first poll's comes right after a read
    // of it.
    const std::vector<Frame> sent = framesSent();
    const auto firstKey = std::find(sent.begin(), sent.end(), controlFrame(5, KeyMode));
    ASSERT_NE(firstKey, sent.end());
    for (auto f = firstKey + 1; f != sent.end(); ++f) {
      if (*f != controlFrame(5, KeyMode)) continue;
      auto before = f - 1;
      while ((*before)[0] != 5) --before;
      EXPECT_EQ(*before, controlFrame(5, KeyNone)) << "a key to sensor 5 without a read before it";
    }
    ThePort->Close();
  }
}

}  // namespace
}  // namespace poll_test
