// The wizard's finish: the sensor back to normal mode, the completion box
// with the identify requests it lets through, the monitor and the polling;
// and when the sensor does not report normal mode, no success and the
// threshold step kept.

#include "wizard_support.h"

namespace wizard_test {
namespace {

class Finish : public WizardWindow {
 protected:
  // The wizard on the threshold step, sensor 1 in `mode`.
  void openOnThresholdStep(int mode, int speedCode = 4) {
    sim::SensorConfig s;
    s.mode = 2;
    s.speedCode = speedCode;
    openWizard({s});
    forwardTo(6);
    line_->updateSensor(1, [&](sim::SensorConfig& c) { c.mode = mode; });
    line_->clearLog();
  }

  void expectStillOnThresholdStep() {
    TfrmMain& m = *window_;
    EXPECT_EQ(WizardStep, 6);
    EXPECT_EQ(run_->messages.count(), 0);
    EXPECT_EQ(m.lbStatus->Caption(), MsgNotBackToNormal);
    EXPECT_TRUE(m.PanelStep->Visible());
    EXPECT_TRUE(m.PanelSetup->Visible());
    EXPECT_TRUE(m.StepPaintBox1->Visible());
    EXPECT_EQ(m.btNextStep->Caption(), MsgDone);
    EXPECT_TRUE(m.Timer_Tres->Enabled());
    EXPECT_FALSE(m.Timer_ReqID->Enabled());
    EXPECT_FALSE(InfoThread->Started());
  }
};

const std::vector<Frame> kKeyAndRead = {controlFrame(1, KeyMode), controlFrame(1, KeyNone)};

TEST_F(Finish, DoneTellsSuccessThenShowsTheMonitorAndStartsThePolling) {
  openOnThresholdStep(2);
  TfrmMain& m = *window_;
  m.Timer_ReqID->SetInterval(20);
  std::vector<Frame> whileOpen;
  bool panelsWhileOpen = false;
  run_->messages.onShow = [&](const platform::MessageBoxCall&) {
    line_->clearLog();
    QTest::qWait(150);  // the box is modal: the message loop runs meanwhile
    whileOpen = frames();
    panelsWhileOpen = m.PanelStep->Visible();
  };
  next();

  ASSERT_EQ(run_->messages.count(), 1);
  EXPECT_EQ(run_->messages.texts().front(), MsgSetupComplete);
  EXPECT_EQ(line_->sensor(1)->mode, 0);
  ASSERT_FALSE(whileOpen.empty()) << "the identify timer runs while the box is open";
  for (const Frame& f : whileOpen) EXPECT_EQ(f, identifyFrame(1));
  EXPECT_TRUE(panelsWhileOpen);

  EXPECT_EQ(WizardStep, 7);
  EXPECT_FALSE(m.PanelStep->Visible());
  EXPECT_FALSE(m.PanelSetup->Visible());
  for (TControl* c : {m.sPanel1, m.sPanel3, m.sPanel4, m.sPanel5, m.sPanel2}) EXPECT_TRUE(c->Visible());
  for (TControl* c : std::initializer_list<TControl*>{m.sPanel9, m.sPanel10, m.lbSearch, m.btStepPlus,
                                                      m.btStepMinus, m.StepPaintBox1, m.cStepZone1, m.Image4,
                                                      m.Label5, m.Label6, m.Label7, m.Label8, m.edStepTres,
                                                      m.lbTresholLevel})
    EXPECT_FALSE(c->Visible()) << c->Name().toStdString();
  for (TTimer* t : {m.Timer_ReqID, m.Timer_RxPower, m.Timer_Ust, m.Timer_Tres}) EXPECT_FALSE(t->Enabled());
  EXPECT_TRUE(InfoThread->Started());
  EXPECT_EQ(m.cbSpeed->ItemIndex(), 2) << "speed code 4, read on the way to step 3";
  // The polling thread now asks the sensor.
  line_->clearLog();
  // Its displays run through the message loop, so wait with it running.
  EXPECT_TRUE(QTest::qWaitFor([&] { return line_->frames().size() >= 2; }, 5000));
}

TEST_F(Finish, DoneWhileTheSensorIsStillInAnotherModePressesOnUntilItIsNormal) {
  struct Case {
    int mode;
    int presses;
  };
  // Adjustment goes through threshold to normal; a sensor already normal
  // (a key that got lost earlier) goes round the whole cycle.
  const Case cases[] = {{2, 1}, {1, 2}, {0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    openOnThresholdStep(c.mode);
    next();
    EXPECT_EQ(frames(), repeated(kKeyAndRead, c.presses));
    EXPECT_EQ(line_->sensor(1)->mode, 0);
    EXPECT_EQ(WizardStep, 7);
    ASSERT_EQ(run_->messages.count(), 1);
    EXPECT_EQ(run_->messages.texts().front(), MsgSetupComplete);
    TearDown();
    SetUp();
  }
}

// The key reached the sensor but the reply to the read after it was lost:
// the status is read again, and another key goes only when a read says the
// sensor is still out of normal mode.
TEST_F(Finish, AReadLostAfterAKeyIsReadAgainBeforeAnotherKey) {
  const Frame key = controlFrame(1, KeyMode), read = controlFrame(1, KeyNone);
  struct Case {
    const char* name;
    int mode;
    sim::Fault fault;
    std::vector<Frame> frames;
  };
  const Case cases[] = {
      {"threshold mode, reply spoilt", 2, sim::Fault::BadCrc, {key, read, read}},
      {"threshold mode, no reply", 2, sim::Fault::Silence, {key, read, read}},
      {"adjustment mode, reply spoilt", 1, sim::Fault::BadCrc, {key, read, read, key, read}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openOnThresholdStep(c.mode);
    line_->setFault(1, {.kind = c.fault, .times = 1, .afterModeKey = true});
    next();
    EXPECT_EQ(frames(), c.frames);
    EXPECT_EQ(line_->sensor(1)->mode, 0);
    EXPECT_EQ(WizardStep, 7);
    EXPECT_EQ(run_->messages.texts(), QStringList{MsgSetupComplete});
    TearDown();
    SetUp();
  }
}

// A reading of the threshold step went unanswered, then Done: two reads
// after its key are lost, the third says normal mode. The sensor answers,
// so success is told on the footer the loss covered, not on the lost link.
TEST_F(Finish, SuccessIsToldOnTheFooterTheLossCovered) {
  openOnThresholdStep(2);
  TfrmMain& m = *window_;
  tick(m.Timer_Tres);
  ASSERT_EQ(m.lbStatus->Caption(), MsgNorm);
  const TColor norm = m.shStatus->Brush().Color();
  line_->setFault(1, {.kind = sim::Fault::Silence, .times = 1});
  tick(m.Timer_Tres);
  ASSERT_EQ(m.lbStatus->Caption(), MsgLinkError);
  ASSERT_EQ(m.shStatus->Brush().Color(), clGray);

  line_->setFault(1, {.kind = sim::Fault::Silence, .times = 2, .afterModeKey = true});
  line_->clearLog();
  QString captionAtBox;
  TColor colourAtBox = clNone;
  run_->messages.onShow = [&](const platform::MessageBoxCall&) {
    captionAtBox = m.lbStatus->Caption();
    colourAtBox = m.shStatus->Brush().Color();
  };
  next();
  const Frame read = controlFrame(1, KeyNone);
  EXPECT_EQ(frames(), (std::vector<Frame>{controlFrame(1, KeyMode), read, read, read}));
  ASSERT_EQ(run_->messages.texts(), QStringList{MsgSetupComplete});
  EXPECT_EQ(captionAtBox, MsgNorm);
  EXPECT_EQ(colourAtBox, norm);
  EXPECT_EQ(m.lbStatus->Left(), m.shStatus->Left() + (m.shStatus->Width() - m.lbStatus->Width()) / 2);
}

TEST_F(Finish, ASensorThatDoesNotReportNormalModeKeepsTheThresholdStep) {
  struct Case {
    const char* name;
    std::function<void(sim::SimulatedLine&)> spoil;
    std::vector<Frame> frames;
  };
  const Case cases[] = {
      {"reports adjustment whatever the key",
       [](sim::SimulatedLine& line) { line.updateSensor(1, [](sim::SensorConfig& s) { s.modeBitsOverride = 2; }); },
       repeated(kKeyAndRead, 3)},  // three presses at most
      // The key may have acted: without a read that says otherwise, no
      // second key; three reads at most.
      {"does not answer", [](sim::SimulatedLine& line) { line.setFault(1, {sim::Fault::Silence}); },
       kKeyAndRead + repeated({controlFrame(1, KeyNone)}, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openOnThresholdStep(2);
    c.spoil(*line_);
    next();
    EXPECT_EQ(frames(), c.frames);
    expectStillOnThresholdStep();

    // A failure is said on the lost link's grey, never on green, and the
    // threshold step's ticks leave the notice in place until the next click,
    // when the sensor answers in norm too.
    EXPECT_EQ(window_->lbStatus->Caption(), MsgNotBackToNormal);
    EXPECT_EQ(window_->shStatus->Brush().Color(), clGray);
    window_->Timer_Tres->OnTimer(window_->Timer_Tres);
    EXPECT_EQ(window_->lbStatus->Caption(), MsgNotBackToNormal);
    EXPECT_EQ(window_->shStatus->Brush().Color(), clGray);
    line_->clearFault(1);
    line_->updateSensor(1, [](sim::SensorConfig& s) {
      s.modeBitsOverride = -1;
      s.mode = 2;
      s.lineState = 0;
    });
    window_->Timer_Tres->OnTimer(window_->Timer_Tres);
    EXPECT_EQ(window_->lbStatus->Caption(), MsgNotBackToNormal);
    EXPECT_EQ(window_->shStatus->Brush().Color(), clGray);

    // Once the sensor behaves, Done finishes, and the notice is gone when
    // success is told.
    QString statusAtBox;
    run_->messages.onShow = [&](const platform::MessageBoxCall&) { statusAtBox = window_->lbStatus->Caption(); };
    line_->clearFault(1);
    line_->updateSensor(1, [](sim::SensorConfig& s) {
      s.modeBitsOverride = -1;
      s.mode = 2;
    });
    next();
    EXPECT_EQ(WizardStep, 7);
    EXPECT_EQ(line_->sensor(1)->mode, 0);
    EXPECT_EQ(run_->messages.count(), 1);
    EXPECT_NE(statusAtBox, MsgNotBackToNormal);
    TearDown();
    SetUp();
  }
}

TEST_F(Finish, TheNoticeGoesWithTheNextClick) {
  openOnThresholdStep(2);
  line_->updateSensor(1, [](sim::SensorConfig& s) { s.modeBitsOverride = 2; });
  next();
  ASSERT_EQ(window_->lbStatus->Caption(), MsgNotBackToNormal);
  back();
  line_->updateSensor(1, [](sim::SensorConfig& s) {
    s.modeBitsOverride = -1;
    s.mode = 2;
  });
  next();  // to the threshold step again
  window_->Timer_Tres->OnTimer(window_->Timer_Tres);
  EXPECT_EQ(window_->lbStatus->Caption(), MsgNorm);
}

}  // namespace
}  // namespace wizard_test
