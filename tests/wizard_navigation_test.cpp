// The wizard's navigation: every step change forward and back with what it
// shows and runs and sends, for both ways of beginning; the letter and
// speed rules; the title's font table; the choice of another sensor on
// step 1.

#include <initializer_list>
#include <optional>

#include "wizard_support.h"

namespace wizard_test {
namespace {

constexpr TColor kUntouched = clFuchsia;  // a colour no step sets

// One click and what the window shows after it.
struct Transition {
  bool forward;
  int to;
  std::vector<Frame> sent;          // frames of the click (sensor 1 or 0)
  std::optional<TColor> status;     // shStatus after it; nullopt: left as it was
};

class Navigation : public WizardWindow, public ::testing::WithParamInterface<bool> {
 protected:
  // The work-area controls of each step, step 1 by how the wizard began.
  std::vector<TControl*> controlsOf(int step) const {
    TfrmMain& m = *window_;
    switch (step) {
      case 1: return {numberFirst() ? static_cast<TControl*>(m.PanelNumberChange) : m.PanelAddress};
      case 2: return {m.PanelRxPower};
      case 3: return {m.PanelLetter};
      case 4: return {m.PanelSpeed};
      case 5: return {m.PanelUst};
      default:
        return {m.btStepPlus, m.btStepMinus, m.StepPaintBox1, m.cStepZone1, m.Image4,       m.Label5,
                m.Label6,     m.Label7,      m.Label8,        m.edStepTres, m.lbTresholLevel};
    }
  }
  bool numberFirst() const { return GetParam(); }

  QString titleOf(int step) const {
    const QString* titles[] = {nullptr,        numberFirst() ? &MsgStepSetNumber : &MsgStepChooseSensor,
                              &MsgStepSupply, &MsgStepLetter,  &MsgStepSpeed,
                              &MsgStepAdjust, &MsgStepThreshold};
    return MsgStep + QString::number(step) + ": " + *titles[step];
  }

  QString hintOf(int step, bool /*forward*/) const {
    switch (step) {
      case 1: return numberFirst() ? MsgSetNumberHint : MsgChooseSensorHint + MsgClickNext;
      case 2: return MsgSupplyHint;
      case 3: return MsgLetterHintOk;
      case 4: return MsgSpeedHint;
      case 5: return MsgAdjustStepHint + MsgBackNext;
      default: return MsgThresholdStepHint + MsgBackDone;
    }
  }
};

INSTANTIATE_TEST_SUITE_P(Wizard, Navigation, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "NumberFirst" : "ChooseSensor"; });

TEST_P(Navigation, EveryStepChangeShowsRunsAndSendsWhatItsStepNeeds) {
  const int n = numberFirst() ? 0 : 1;
  sim::SensorConfig sensor;
  sensor.number = n;
  sensor.speedCode = 2;
  openWizard({sensor});
  TfrmMain& m = *window_;
  const QString sentinel = QStringLiteral("as designed");
  m.btNextStep->SetCaption(sentinel);
  EXPECT_FALSE(m.btBack->Enabled());

  const std::vector<Transition> walk = {
      {true, 2, {}, std::nullopt},
      {true, 3, {controlFrame(n, KeyNone)}, clGreen},
      {true, 4, {}, clGreen},
      {true, 5, {}, clGreen},
      {true, 6, {}, clGreen},
      {false, 5, {controlFrame(n, KeyMode)}, clGreen},
      {true, 6, {}, clGreen},
      {false, 5, {controlFrame(n, KeyMode)}, clGreen},
      {false, 4, {}, clGreen},
      {false, 3, {}, clGreen},
      {false, 2, {}, std::nullopt},
      {false, 1, {}, std::nullopt},
  };
  QString caption = sentinel;
  for (const Transition& t : walk) {
    SCOPED_TRACE((t.forward ? "forward to " : "back to ") + std::to_string(t.to));
    m.shStatus->Brush().SetColor(kUntouched);
    m.lbStatus->SetCaption(QStringLiteral("left over"));
    TheDevice->address = static_cast<std::uint16_t>(n);
    line_->clearLog();
    t.forward ? next() : back();

    EXPECT_EQ(WizardStep, t.to);
    EXPECT_EQ(frames(), t.sent);
    EXPECT_EQ(m.StatusBar1->PanelText(2), MsgUniqueNumber + QString::number(n));
    for (int step = 1; step <= 6; ++step)
      for (TControl* c : controlsOf(step)) EXPECT_EQ(c->Visible(), step == t.to) << c->Name().toStdString();
    EXPECT_EQ(m.lbStep->Caption(), titleOf(t.to));
    EXPECT_EQ(m.lbHint->Caption(), hintOf(t.to, t.forward));
    EXPECT_EQ(m.lbHint->Font().Size(), 12);
    EXPECT_EQ(m.Timer_RxPower->Enabled(), t.to == 2);
    EXPECT_EQ(m.Timer_Ust->Enabled(), t.to == 5);
    EXPECT_EQ(m.Timer_Tres->Enabled(), t.to == 6);
    EXPECT_EQ(m.Timer_ReqID->Enabled(), t.to == 1 || t.to == 3 || t.to == 4);
    EXPECT_EQ(m.btBack->Enabled(), t.to != 1);
    if (t.to == 6) caption = MsgDone;
    if (!t.forward && t.to == 5) caption = MsgNext;
    EXPECT_EQ(m.btNextStep->Caption(), caption);
    EXPECT_EQ(m.shStatus->Brush().Color(), t.status.value_or(kUntouched));
    const bool emptied = !t.forward && (t.to == 4 || (t.to == 1 && numberFirst()));
    EXPECT_EQ(m.lbStatus->Caption(), emptied ? QString() : QStringLiteral("left over"));
    // The frame re-centres the labels it names.
    EXPECT_EQ(m.lbStep->Left(), (m.PanelStep->Width() - m.lbStep->Width()) / 2);
    EXPECT_EQ(m.lbStep->Top(), (m.sBevel1->Top() - m.lbStep->Height()) / 2);
    EXPECT_EQ(m.lbStatus->Left(),
              m.shStatus->Left() + (m.shStatus->Width() - m.lbStatus->Width()) / 2);
    if (t.to == 4) {
      EXPECT_FALSE(m.lbStepSpeed2->Visible());
      EXPECT_EQ(m.cbStepSpeed->ItemIndex(), 1) << "speed code 2 read on the way to step 3";
    }
  }
  // Back on step 1 the back button does nothing.
  line_->clearLog();
  back();
  EXPECT_EQ(WizardStep, 1);
  EXPECT_TRUE(frames().empty());
}

TEST_P(Navigation, TheStepNumberIsTheCountersWhicheverWayItBegan) {
  openWizard({sim::SensorConfig{numberFirst() ? 0 : 1}});
  next();
  EXPECT_EQ(window_->lbStep->Caption(), MsgStep + "2: " + MsgStepSupply);
}

// ------------------------------------------------------------ letter rule

struct LetterCase {
  int sensorLetter;
  bool answered;
  int heldLetter;
  QString shown;
  TColor status;
};

// A read without a reply shows no letter at all, neither the one held nor
// the rule's verdict on it: the step says the link is lost.
TEST_F(WizardWindow, TheLetterRuleShowsTheLetterRead) {
  const LetterCase cases[] = {
      {5, true, 0, "5", clGreen},
      {0, true, 5, "?", clRed},
      {0, false, 5, "", clGray},
      {5, false, 0, "", clGray},
  };
  openWizard();
  TfrmMain& m = *window_;
  for (const LetterCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.sensorLetter) + (c.answered ? " answered" : " failed"));
    line_->updateSensor(1, [&](sim::SensorConfig& s) { s.letter = c.sensorLetter; });
    TheDevice->letter = c.heldLetter;
    forwardTo(2);
    if (!c.answered) line_->setFault(1, {sim::Fault::Silence, 0, 7, {}, CmdControl, 1});
    next();
    ASSERT_EQ(WizardStep, 3);
    const bool set = c.shown != "?";
    EXPECT_EQ(m.edStepLetter->Text(), c.shown);
    EXPECT_EQ(m.shStatus->Brush().Color(), c.status);
    if (c.answered) {
      EXPECT_EQ(m.lbStepLetter2->Caption(), set ? MsgLetterOk : MsgLetterWrong);
      EXPECT_EQ(m.lbStepLetter2->Visible(), !set);
      EXPECT_EQ(m.lbHint->Caption(), set ? MsgLetterHintOk : MsgLetterHintFix);
    } else {
      EXPECT_EQ(m.lbStatus->Caption(), MsgLinkError);
      EXPECT_FALSE(m.lbStepLetter2->Visible());
      EXPECT_EQ(m.lbHint->Caption(), "");
    }
    EXPECT_EQ(TheDevice->letter, c.answered ? c.sensorLetter : c.heldLetter);

    // No letter, or none read, does not stop the installer; back from step
    // 4 shows the step as it stood, without asking.
    next();
    EXPECT_EQ(WizardStep, 4);
    EXPECT_EQ(m.shStatus->Brush().Color(), clGreen);
    line_->clearLog();
    back();
    EXPECT_TRUE(frames().empty());
    EXPECT_EQ(m.edStepLetter->Text(), c.shown);
    EXPECT_EQ(m.shStatus->Brush().Color(), c.status);
    back();
    back();
    ASSERT_EQ(WizardStep, 1);
  }
}

TEST_F(WizardWindow, AnUnknownSpeedCodeLeavesTheListsAndSendsNoSpeed) {
  openWizard();
  TfrmMain& m = *window_;
  m.cbStepSpeed->SetItemIndex(2);
  forwardTo(3);
  TheDevice->speedCode = 3;
  line_->clearLog();
  next();
  EXPECT_EQ(m.cbStepSpeed->ItemIndex(), 2);
  EXPECT_TRUE(frames().empty());
}

TEST_F(WizardWindow, NeitherStepListTakesTypedText) {
  EXPECT_EQ(window_->cbStepAddress->Style(), csDropDownList);
  EXPECT_EQ(window_->cbStepSpeed->Style(), csDropDownList);
}

// ------------------------------------------------------------- title font

TEST_F(WizardWindow, TheTitleFontFollowsTheTableForEachLanguage) {
  struct Row {
    int code;
    std::vector<int> sizes;  // after forward to 2..6, then back to 5..1
  };
  const Row rows[] = {
      {0, {18, 18, 16, 16, 16, 16, 16, 18, 18, 18}},
      {2, {16, 13, 13, 16, 16, 16, 12, 13, 16, 14}},
      // No size for forward to 4: the size of step 3 stays.
      {11, {16, 16, 16, 18, 18, 16, 16, 16, 16, 16}},
      {9, {16, 18, 18, 18, 16, 18, 18, 18, 16, 18}},
      // No column: the size is left as it is.
      {5, std::vector<int>(10, 9)},
      {7, std::vector<int>(10, 9)},
      {12, std::vector<int>(10, 9)},
      {13, std::vector<int>(10, 9)},
  };
  openWizard();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    LanguageIndex = row.code;
    window_->lbStep->Font().SetSize(9);
    std::vector<int> sizes;
    for (int i = 0; i < 5; ++i) {
      next();
      sizes.push_back(window_->lbStep->Font().Size());
    }
    for (int i = 0; i < 5; ++i) {
      back();
      sizes.push_back(window_->lbStep->Font().Size());
    }
    EXPECT_EQ(sizes, row.sizes);
  }
  LanguageIndex = 0;
}

// ------------------------------------------------- another sensor on step 1

TEST_F(WizardWindow, ChoosingAnotherSensorMakesItTheOneInHand) {
  sim::SensorConfig second;
  second.number = 2;
  second.model = 17;
  openWizard({sim::SensorConfig{}, second});
  TfrmMain& m = *window_;
  m.cbStepAddress->Items().Add(QStringLiteral("  7"));  // listed, but silent now
  m.cbAddress->Items().Add(QStringLiteral("  7"));
  m.StatusBar1->setPanelText(0, MsgModel16);
  m.StatusBar1->setPanelText(2, MsgUniqueNumber + "1");

  m.cbStepAddress->userChoose(1);
  EXPECT_EQ(TheDevice->address, 2);
  EXPECT_EQ(frames(), std::vector<Frame>{identifyFrame(2)});
  EXPECT_EQ(m.StatusBar1->PanelText(0), MsgModel17);
  EXPECT_EQ(m.StatusBar1->PanelText(2), MsgUniqueNumber + "2");
  EXPECT_EQ(m.cbAddress->ItemIndex(), 1);
  EXPECT_EQ(m.edAddr->Text(), "2");
  EXPECT_EQ(m.edAddr->Alignment(), taCenter);

  line_->clearLog();
  m.cbStepAddress->userChoose(2);
  EXPECT_EQ(TheDevice->address, 7);
  EXPECT_EQ(frames(), std::vector<Frame>{identifyFrame(7)});
  EXPECT_EQ(m.StatusBar1->PanelText(0), QString()) << "no model of the sensor left behind";
  EXPECT_EQ(m.StatusBar1->PanelText(2), MsgUniqueNumber + "2");
  EXPECT_EQ(m.cbAddress->ItemIndex(), 2);
  EXPECT_EQ(m.edAddr->Text(), "7");

  // The next click names the sensor in hand in the status bar.
  next();
  EXPECT_EQ(m.StatusBar1->PanelText(2), MsgUniqueNumber + "7");
}

// A sensor that the adjustment or threshold step had in hand is back in
// normal mode, as a status read says, before another one is chosen; one
// that does not say so stays the sensor in hand, and the footer tells.
TEST_F(WizardWindow, AnotherSensorIsChosenOnlyOnceTheOneInHandIsBackInNormalMode) {
  const Frame read = controlFrame(3, KeyNone), key = controlFrame(3, KeyMode);
  struct Row {
    const char* what;
    int reached;  // the step the wizard went to with sensor 3
    bool silent;  // sensor 3 does not answer at the choice
    std::vector<Frame> frames;
  };
  const Row rows[] = {
      // Back from the adjustment step leaves it in adjustment mode.
      {"back from the adjustment step", 5, false, {read, key, read, key, read, identifyFrame(5)}},
      // Back from the threshold step has already pressed it to normal mode.
      {"back from the threshold step", 6, false, {read, identifyFrame(5)}},
      {"silent", 5, true, {read, read, read}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim::SensorConfig in_hand, other;
    in_hand.number = 3;
    other.number = 5;
    openWizard({in_hand, other});
    TfrmMain& m = *window_;
    forwardTo(row.reached);
    TTimer* timer = row.reached == 5 ? m.Timer_Ust : m.Timer_Tres;
    const int wanted = row.reached == 5 ? 1 : 2;
    for (int i = 0; i < 4 && line_->sensor(3)->mode != wanted; ++i) tick(timer);
    ASSERT_EQ(line_->sensor(3)->mode, wanted);
    while (WizardStep > 1) back();
    if (row.silent) line_->setFault(3, {.kind = sim::Fault::Silence});
    line_->clearLog();
    const QString editBefore = m.edAddr->Text();

    m.cbStepAddress->userChoose(1);
    EXPECT_EQ(frames(), row.frames);
    if (!row.silent) {
      EXPECT_EQ(line_->sensor(3)->mode, 0);
      EXPECT_EQ(TheDevice->address, 5);
      EXPECT_EQ(m.cbAddress->ItemIndex(), 1);
    } else {
      EXPECT_EQ(TheDevice->address, 3);
      EXPECT_EQ(m.cbStepAddress->ItemIndex(), 0);
      EXPECT_EQ(m.cbStepAddress->Text(), "  3");
      EXPECT_EQ(m.cbAddress->ItemIndex(), 0);
      EXPECT_EQ(m.edAddr->Text(), editBefore);
      EXPECT_EQ(m.lbStatus->Caption(), MsgNotBackToNormal);
      EXPECT_EQ(m.shStatus->Brush().Color(), clGray) << "a failure is never said on green";

      // Answering again, it goes back to normal mode at the next choice,
      // and the notice goes with it.
      line_->clearFault(3);
      line_->clearLog();
      m.cbStepAddress->userChoose(1);
      EXPECT_EQ(frames(), (std::vector<Frame>{read, key, read, key, read, identifyFrame(5)}));
      EXPECT_EQ(line_->sensor(3)->mode, 0);
      EXPECT_EQ(TheDevice->address, 5);
      EXPECT_NE(m.lbStatus->Caption(), MsgNotBackToNormal);
    }

    // The sensor now in hand has not been out of normal mode: choosing
    // back asks it nothing more than its identity.
    line_->clearLog();
    m.cbStepAddress->userChoose(0);
    EXPECT_EQ(frames(), std::vector<Frame>{identifyFrame(3)});
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace wizard_test
