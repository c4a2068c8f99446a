// The wizard's measurement steps against the simulated sensor: the supply
// classes, the speed list, the level bands, the mode switches of the
// adjustment and threshold ticks, the threshold line and line state, the
// threshold controls, and what a lost reply on those steps does.

#include <QElapsedTimer>

#include <cmath>

#include "link_support.h"
#include "platform/vcl_application.h"
#include "ui/format.h"
#include "wizard_support.h"

namespace wizard_test {
namespace {

// A colour no step paints; it is set before an action so a check can tell a colour the step left
// alone from one it wrote.
constexpr TColor kUntouched = clFuchsia;
// Caption planted by mark(); finding it still there after a tick shows that the step wrote nothing
// to the footer.
const QString kBefore = QStringLiteral("before");

// Fixture for the measurement steps; each test body runs with the C format locale, so readings
// compare against dot-decimal text such as "2.0".
class Steps : public WizardWindow {
 protected:
  void SetUp() override {
    WizardWindow::SetUp();
    // Set after the base SetUp so every formatted reading in the test body uses it; TearDown
    // clears it before the base TearDown runs.
    ui::setFormatLocale(QLocale::c());
  }
  void TearDown() override {
    // Clears the override set in SetUp so it does not carry over into later tests.
    ui::setFormatLocale(std::nullopt);
    WizardWindow::TearDown();
  }

  // Opens the wizard on sensor 1 in `mode` and goes to `step`.
  void openOn(int step, int mode, bool keyReplyBeforePress = false) {
    // Every other sensor field keeps its default; only the mode and whether the key reply comes
    // before the press are chosen per test.
    sim::SensorConfig s;
    s.mode = mode;
    s.keyReplyBeforePress = keyReplyBeforePress;
    openWizard({s});
    forwardTo(step);
    // forwardTo sends its own frames on the way; clearing here leaves frames() holding only what
    // the test body causes.
    line_->clearLog();
  }

  // Plants a colour, caption and font size of 8 so each later check can see whether the step wrote
  // that property; the level-band test expects 12 where advice is written and 8 where it is not.
  void mark() {
    window_->shStatus->Brush().SetColor(kUntouched);
    window_->lbStatus->SetCaption(kBefore);
    window_->lbStatus->Font().SetSize(8);
  }

  // The simulator's own mode, not what the window believes the sensor is in.
  int sensorMode() const { return line_->sensor(1)->mode; }
  void setSensor(const std::function<void(sim::SensorConfig&)>& change) { line_->updateSensor(1, change); }
};

// kRead is one status read; kSwitch is that read followed by two mode-key presses, the sequence of
// a tick that finds the sensor in a mode other than its step's.
const std::vector<Frame> kRead = {controlFrame(1, KeyNone)};
const std::vector<Frame> kSwitch = {controlFrame(1, KeyNone), controlFrame(1, KeyMode), controlFrame(1, KeyMode)};

// ---------------------------------------------------------------- supply

TEST_F(Steps, EachSupplyTickShowsTheVoltageAndItsClass) {
  struct Row {
    std::uint8_t raw;
    TColor color;
    const QString* verdict;
  };
  // Each class edge is pinned from both sides (43/44, 49/50, 176/177, 183/184): red up to 43 and
  // from 184, yellow from 44 to 49 and from 177 to 183, green from 50 to 176.
  const Row rows[] = {
      {43, clRed, &MsgSupplyOutOfRange},  {44, clYellow, &MsgSupplyNearLimit},
      {49, clYellow, &MsgSupplyNearLimit}, {50, clGreen, &MsgSupplyNormal},
      {176, clGreen, &MsgSupplyNormal},   {177, clYellow, &MsgSupplyNearLimit},
      {183, clYellow, &MsgSupplyNearLimit}, {184, clRed, &MsgSupplyOutOfRange},
  };
  openOn(2, 0);
  TfrmMain& m = *window_;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.raw);
    setSensor([&](sim::SensorConfig& s) { s.supplyRaw = row.raw; });
    line_->clearLog();
    // Each supply tick sends exactly one read; the edit shows the voltage at one decimal while
    // TheDevice keeps the unformatted value.
    tick(m.Timer_RxPower);
    EXPECT_EQ(frames(), kRead);
    EXPECT_EQ(m.edStepRxPower->Text(), ui::formatOneDecimal(supplyVoltsFromRaw(row.raw)));
    EXPECT_EQ(TheDevice->supplyVolts, supplyVoltsFromRaw(row.raw));
    EXPECT_EQ(m.shStatus->Brush().Color(), row.color);
    EXPECT_EQ(m.lbStepRxPower2->Caption(), *row.verdict);
    // The verdict is re-centred in its panel after each caption change, because the caption's
    // width changes with the verdict.
    EXPECT_EQ(m.lbStepRxPower2->Left(), (m.PanelRxPower->Width() - m.lbStepRxPower2->Width()) / 2);
  }
}

// A sensor silent on the supply or the letter step: the step shows the lost
// link and none of the reading it showed, for as long as the sensor stays
// silent, and the reading again once it answers.
TEST_F(Steps, ASilentSensorOnTheSupplyOrLetterStepShowsTheLostLinkAndNoReading) {
  struct Case {
    const char* what;
    int step;
    bool silentOnArrival;  // silent from the step's first read on, else after a good one
  };
  const Case cases[] = {
      {"supply step", 2, false},
      {"letter step, silent on the step", 3, false},
      {"letter step, silent on arrival", 3, true},
  };
  // Each case ends with TearDown and SetUp, so every case starts from a fresh window and a fresh
  // simulated line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stops one step short so that next() performs the arrival; arriving at the letter step is
    // itself a read.
    openOn(c.step - 1, 0);
    TfrmMain& m = *window_;
    setSensor([](sim::SensorConfig& s) {
      s.supplyRaw = 100;  // normal
      s.letter = 3;
    });
    // The supply step polls on Timer_RxPower, while the letter step re-reads on Timer_ReqID.
    TTimer* timer = c.step == 2 ? m.Timer_RxPower : m.Timer_ReqID;
    TEdit* reading = c.step == 2 ? m.edStepRxPower : m.edStepLetter;
    TLabel* verdict = c.step == 2 ? m.lbStepRxPower2 : m.lbStepLetter2;
    const QString good = c.step == 2 ? ui::formatOneDecimal(supplyVoltsFromRaw(100)) : QStringLiteral("3");
    auto expectReading = [&] {
      EXPECT_EQ(reading->Text(), good);
      EXPECT_EQ(m.shStatus->Brush().Color(), clGreen);
      EXPECT_NE(m.lbStatus->Caption(), MsgLinkError);
      if (c.step == 2) EXPECT_EQ(verdict->Caption(), MsgSupplyNormal);
      if (c.step == 3) EXPECT_EQ(m.lbHint->Caption(), MsgLetterHintOk);
    };
    auto expectLost = [&] {
      EXPECT_EQ(m.shStatus->Brush().Color(), clGray);
      EXPECT_EQ(m.lbStatus->Caption(), MsgLinkError);
      EXPECT_EQ(m.lbStatus->Left(), m.shStatus->Left() + (m.shStatus->Width() - m.lbStatus->Width()) / 2);
      EXPECT_EQ(reading->Text(), "");
      EXPECT_TRUE(verdict->Caption().isEmpty() || !verdict->Visible()) << verdict->Caption().toStdString();
      if (c.step == 3) EXPECT_EQ(m.lbHint->Caption(), "");
    };

    // Silenced before the click, so the arrival read is the one that fails and no good reading is
    // ever shown.
    if (c.silentOnArrival) line_->setFault(1, {.kind = sim::Fault::Silence});
    next();
    ASSERT_EQ(WizardStep, c.step);
    if (!c.silentOnArrival) {
      // Only the supply step needs a tick for its first reading; the letter step already read on
      // arrival.
      if (c.step == 2) tick(timer);
      expectReading();
      line_->setFault(1, {.kind = sim::Fault::Silence});
    }
    // Three silent ticks in a row check that the lost-link look holds rather than flickering back
    // to a reading.
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      tick(timer);
      expectLost();
    }
    // One answered tick is enough to bring the reading back, and the application must still be
    // running.
    line_->clearFault(1);
    tick(timer);
    expectReading();
    EXPECT_FALSE(Application->Terminated());
    TearDown();
    SetUp();
  }
}

// ----------------------------------------------------------------- speed

TEST_F(Steps, TheSpeedListSendsTheChosenCodeAndKeepsTheSensorsAnswer) {
  openOn(4, 0);
  TfrmMain& m = *window_;
  // Item-to-code pairs: 0 sends 1, 1 sends 2, 2 sends 4. The order ends on item 1, so the sensor
  // is left on code 2, which the checks below rely on.
  const std::pair<int, std::uint8_t> choices[] = {{0, 1}, {2, 4}, {1, 2}};
  for (const auto& [item, code] : choices) {
    line_->clearLog();
    m.cbStepSpeed->userChoose(item);
    EXPECT_EQ(frames(), std::vector<Frame>{speedFrame(1, code)});
    EXPECT_EQ(TheDevice->speedCode, code);
    EXPECT_EQ(line_->sensor(1)->speedCode, code);
  }
  // No item chosen sends code 0, which the sensor ignores.
  m.cbStepSpeed->SetItemIndex(-1);
  line_->clearLog();
  // With no item chosen there is nothing to click, so the change handler is called directly;
  // TheDevice keeps code 2 from the last answered choice.
  m.cbStepSpeedChange(m.cbStepSpeed);
  EXPECT_EQ(frames(), std::vector<Frame>{speedFrame(1, 0)});
  EXPECT_EQ(TheDevice->speedCode, 2);
  // A lost reply changes nothing.
  line_->setFault(1, {sim::Fault::Silence, 0, 7, {}, -1, 1});
  // The request goes out but its reply is lost, so TheDevice keeps code 2.
  m.cbStepSpeed->userChoose(2);
  EXPECT_EQ(TheDevice->speedCode, 2);
}

// A speed request the sensor does not answer: the list goes back to the
// speed the sensor reported and the footer shows the lost link, as on the
// monitor, until the sensor answers again.
TEST_F(Steps, ASilentSpeedRequestPutsTheListBackAndShowsTheLostLink) {
  // Speed code 2 is set after the first arrival; going back and forward again makes the letter
  // step's arrival read pick it up, which puts the list on item 1.
  openOn(3, 0);
  setSensor([](sim::SensorConfig& s) { s.speedCode = 2; });
  back();
  next();  // the letter step's read brings the speed
  next();
  ASSERT_EQ(WizardStep, 4);
  TfrmMain& m = *window_;
  ASSERT_EQ(m.cbStepSpeed->ItemIndex(), 1);
  ASSERT_EQ(m.shStatus->Brush().Color(), clGreen);

  // Silence with no count given, lasting until clearFault.
  line_->setFault(1, {.kind = sim::Fault::Silence});
  line_->clearLog();
  m.cbStepSpeed->userChoose(2);
  // The request is still sent; afterwards the list falls back to item 1, the speed the sensor last
  // reported.
  EXPECT_EQ(frames(), std::vector<Frame>{speedFrame(1, 4)});
  EXPECT_EQ(m.cbStepSpeed->ItemIndex(), 1) << "back to the sensor's speed";
  EXPECT_EQ(line_->sensor(1)->speedCode, 2);
  EXPECT_EQ(m.shStatus->Brush().Color(), clGray);
  EXPECT_EQ(m.lbStatus->Caption(), MsgLinkError);
  EXPECT_EQ(m.lbStatus->Left(), m.shStatus->Left() + (m.shStatus->Width() - m.lbStatus->Width()) / 2);
  // A poll while the sensor is silent leaves the lost-link footer as it stands.
  tick(m.Timer_ReqID);
  EXPECT_EQ(m.lbStatus->Caption(), MsgLinkError) << "the look stands while the sensor is silent";

  // The sensor answers again: its first reply takes the look away.
  line_->clearFault(1);
  tick(m.Timer_ReqID);
  EXPECT_EQ(m.shStatus->Brush().Color(), clGreen);
  EXPECT_NE(m.lbStatus->Caption(), MsgLinkError);
  // Only the next request is silenced: the first choice of item 0 fails and shows the lost link,
  // and the repeated choice is answered and clears it.
  line_->setFault(1, {.kind = sim::Fault::Silence, .times = 1});
  m.cbStepSpeed->userChoose(0);
  ASSERT_EQ(m.lbStatus->Caption(), MsgLinkError);
  m.cbStepSpeed->userChoose(0);
  EXPECT_EQ(line_->sensor(1)->speedCode, 1);
  EXPECT_EQ(m.cbStepSpeed->ItemIndex(), 0);
  EXPECT_EQ(m.shStatus->Brush().Color(), clGreen);
  EXPECT_NE(m.lbStatus->Caption(), MsgLinkError);
}

// ----------------------------------------------------------- level bands

TEST_F(Steps, TheLevelBandsFallWhereTheSinglePrecisionScalePutsThem) {
  struct Row {
    std::uint8_t raw;
    const char* text;
    TColor color;           // kUntouched: colour and text left alone
    const QString* advice;
  };
  // Each band edge is pinned from both sides: 6/7, 38/39, 171/172 and 190/191. Raw 6 and 7 both
  // show "0.1" yet fall in different bands, so the text alone cannot tell the bands apart. From
  // 191 up, the tick leaves the colour and caption as mark() set them.
  const Row rows[] = {
      {0, "0.0", clRed, &MsgNoSignal},          {6, "0.1", clRed, &MsgNoSignal},
      {7, "0.1", clYellow, &MsgSignalLowZone},  {38, "0.6", clYellow, &MsgSignalLowZone},
      {39, "0.6", clGreen, &MsgSignalTuneToMax}, {171, "2.7", clGreen, &MsgSignalTuneToMax},
      {172, "2.7", clYellow, &MsgSignalHighZone}, {190, "3.0", clYellow, &MsgSignalHighZone},
      {191, "3.0", kUntouched, nullptr},        {255, "4.0", kUntouched, nullptr},
  };
  // The sensor starts in adjustment mode, so every tick here only reads.
  openOn(5, 1);
  TfrmMain& m = *window_;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.raw);
    setSensor([&](sim::SensorConfig& s) { s.signalRaw = row.raw; });
    mark();
    line_->clearLog();
    tick(m.Timer_Ust);
    // A tick in the step's own mode sends two reads and no mode key.
    EXPECT_EQ(frames(), repeated(kRead, 2));
    EXPECT_EQ(TheDevice->rawValue, row.raw);
    EXPECT_EQ(m.edStepUst->Text(), row.text);
    EXPECT_EQ(m.shStatus->Brush().Color(), row.color);
    EXPECT_EQ(m.lbStatus->Caption(), row.advice ? *row.advice : kBefore);
    EXPECT_EQ(m.lbStatus->Font().Size(), row.advice ? 12 : 8);
    EXPECT_EQ(m.lbStatus->Left(),
              m.shStatus->Left() + (m.shStatus->Width() - m.lbStatus->Width()) / 2);
  }
}

// ----------------------------------------------------------- mode switches

struct SwitchCase {
  int step;          // 5 adjustment, 6 threshold
  int startMode;     // the simulator's mode (0 normal, 1 adjustment, 2 threshold)
  int modeBits;      // -1: as the mode says
  bool switches;     // the tick presses the mode key twice
  int modeAfter;
};

// Runs each case twice, once with the simulated key reply arriving before the press takes effect
// and once after it.
class ModeSwitch : public Steps, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(Wizard, ModeSwitch, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ReplyBeforeKey" : "ReplyAfterKey"; });

TEST_P(ModeSwitch, ATickInAnotherModePressesTheModeKeyTwiceWithItsPauses) {
  // A double press moves the mode 0→2, 2→1 and 1→0, so one tick does not always reach the step's
  // mode. With the reported bits forced to 0, the tick only reads and the mode stays as it was.
  const SwitchCase cases[] = {
      {5, 0, -1, true, 2}, {5, 2, -1, true, 1}, {5, 1, 0, false, 1},
      {6, 0, -1, true, 2}, {6, 1, -1, true, 0}, {6, 2, 0, false, 2},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step) + " from mode " + std::to_string(c.startMode));
    openOn(c.step, c.startMode, GetParam());
    // A 40 ms pause means the gap between the two key frames must be at least 40 ms, and the whole
    // tick at least 80 ms for its two pauses.
    timing_->modeKeyPauseMs = 40;
    setSensor([&](sim::SensorConfig& s) {
      s.mode = c.startMode;
      s.modeBitsOverride = c.modeBits;
    });
    line_->clearLog();
    mark();
    TTimer* timer = c.step == 5 ? window_->Timer_Ust : window_->Timer_Tres;
    QElapsedTimer clock;
    clock.start();
    tick(timer);
    const qint64 took = clock.elapsed();
    const auto log = line_->frames();
    EXPECT_EQ(frames(), c.switches ? kSwitch : kRead);
    EXPECT_EQ(sensorMode(), c.modeAfter);
    EXPECT_TRUE(timer->Enabled());
    if (c.switches) {
      const QString& text = c.step == 5 ? MsgToAdjustMode : MsgToThresholdMode;
      EXPECT_EQ(window_->lbStatus->Caption(), text);
      ASSERT_EQ(log.size(), 3u);
      // log[1] and log[2] are the two mode-key frames.
      EXPECT_GE(log[2].time - log[1].time, std::chrono::milliseconds(40));
      EXPECT_GE(took, 80);
      // Restarted: the next tick is a full interval away.
      EXPECT_GT(timer->RemainingTime(), kNever - 5000);
    } else {
      EXPECT_EQ(window_->lbStatus->Caption(), kBefore);
    }
    // In both cases only the caption may change; the status colour stays as mark() set it.
    EXPECT_EQ(window_->shStatus->Brush().Color(), kUntouched);
    TearDown();
    SetUp();
  }
}

TEST_P(ModeSwitch, TheTicksGoOnUntilTheSensorIsInTheStepsModeAndThenRead) {
  struct Case {
    int step;
    int startMode;
    int ticks;
    std::vector<Frame> reading;
  };
  // Tick counts follow from the double press. On step 5 starting in mode 0: 0→2, then 2→1, then a
  // read, which is three ticks. On step 6 starting in mode 1: 1→0, 0→2, read, also three. A
  // threshold reading adds the state frame.
  const Case cases[] = {
      {5, 0, 3, repeated(kRead, 2)},
      {5, 2, 2, repeated(kRead, 2)},
      {6, 1, 3, repeated(kRead, 2) + std::vector<Frame>{stateFrame(1)}},
      {6, 0, 2, repeated(kRead, 2) + std::vector<Frame>{stateFrame(1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step) + " from mode " + std::to_string(c.startMode));
    openOn(c.step, c.startMode, GetParam());
    TTimer* timer = c.step == 5 ? window_->Timer_Ust : window_->Timer_Tres;
    int ticks = 0;
    std::vector<Frame> last;
    // Capped at six ticks, so a sensor that never reaches the mode fails on the count instead of
    // looping forever.
    while (ticks < 6 && last != c.reading) {
      line_->clearLog();
      tick(timer);
      last = frames();
      ++ticks;
    }
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(sensorMode(), c.step == 5 ? 1 : 2);
    TearDown();
    SetUp();
  }
}

// ------------------------------------------------------------- threshold

TEST_F(Steps, TheThresholdTickDrawsTheLinePlacesTheButtonsAndShowsTheLineState) {
  struct Row {
    int index;
    int lineState;  // the simulator's: 0 norm, 1 alarm, 2 third
    const char* text;
  };
  // The last row repeats the first, which checks that the norm state takes the footer back after
  // the third state.
  const Row rows[] = {{10, 0, "2.0"}, {0, 1, "1.0"}, {15, 2, "2.5"}, {10, 0, "2.0"}};
  openOn(6, 2);
  TfrmMain& m = *window_;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    setSensor([&](sim::SensorConfig& s) {
      s.thresholdIndex = row.index;
      s.lineState = row.lineState;
    });
    mark();
    // Preset so that line state 2 can show the zone's colour and progress are left untouched.
    m.cStepZone1->SetForeColor(kUntouched);
    m.cStepZone1->SetProgress(77);
    line_->clearLog();
    tick(m.Timer_Tres);
    const int raw = sim::thresholdRawOfIndex(row.index);
    EXPECT_EQ(frames(), repeated(kRead, 2) + std::vector<Frame>{stateFrame(1)});
    EXPECT_EQ(TheDevice->thresholdRaw, raw);
    EXPECT_EQ(TheDevice->rawValue, raw);
    EXPECT_EQ(m.edStepTres->Text(), row.text);

    // Worked example: index 10 gives raw 127, and 350 - 127/0.533 ≈ 111.73. The line is drawn at y
    // 111, the plus button at 146 and the level label at 174.
    const double line = 350 - raw / 0.533;
    const auto& segments = m.StepPaintBox1->Canvas().segments();
    ASSERT_EQ(segments.size(), 1u) << "the repaint erases the previous line";
    EXPECT_EQ(segments[0].line, QLine(0, int(std::trunc(line)), m.StepPaintBox1->Width(), int(std::trunc(line))));
    EXPECT_EQ(m.btStepPlus->Top(), int(std::trunc(line + 35)));
    EXPECT_EQ(m.lbTresholLevel->Top(), int(std::trunc(line + 63)));
    // The minus button sits 20 px below the bottom of the plus button.
    EXPECT_EQ(m.btStepMinus->Top(), m.btStepPlus->Top() + m.btStepPlus->Height() + 20);

    // Indexed by line state: 0 is green with empty progress, 1 is red with full progress, and 2
    // leaves everything as preset.
    const TColor colors[] = {clGreen, clRed, kUntouched};
    const QString texts[] = {MsgNorm, MsgAlarm, kBefore};
    const int progress[] = {0, m.cStepZone1->MaxValue(), 77};
    EXPECT_EQ(TheDevice->lineState, row.lineState);
    EXPECT_EQ(m.shStatus->Brush().Color(), colors[row.lineState]);
    EXPECT_EQ(m.lbStatus->Caption(), texts[row.lineState]);
    EXPECT_EQ(m.cStepZone1->ForeColor(), colors[row.lineState]);
    EXPECT_EQ(m.cStepZone1->Progress(), progress[row.lineState]);
  }
  // The full progress shown on alarm is this maximum.
  EXPECT_EQ(m.cStepZone1->MaxValue(), 190);
}

TEST_F(Steps, MinusPlusAndTheScaleStepTheThresholdByTheirCounts) {
  openOn(6, 2);
  TfrmMain& m = *window_;
  // The tick reads the threshold held in the sensor before any press: index 10, raw 127.
  tick(m.Timer_Tres);  // the threshold held: index 10, 2.0 V
  ASSERT_EQ(TheDevice->thresholdRaw, 127);
  // Each threshold step is one KeyStep press followed by a read.
  const std::vector<Frame> step = {controlFrame(1, KeyStep), controlFrame(1, KeyNone)};

  line_->clearLog();
  // Minus is one step down, from index 10 to 9.
  m.btStepMinus->Click();
  EXPECT_EQ(frames(), step);
  EXPECT_EQ(line_->sensor(1)->thresholdIndex, 9);
  EXPECT_EQ(TheDevice->rawValue, sim::thresholdRawOfIndex(9));
  EXPECT_EQ(m.lbStatus->Caption(), MsgThresholdChanging);
  EXPECT_FALSE(m.pbStepWaitTres->Visible());
  EXPECT_EQ(m.pbStepWaitTres->Position(), 1);

  line_->clearLog();
  // Plus is fifteen steps down, and going from 9 back to 10 shows the index wraps on a ring of 16:
  // 9 - 15 = -6, which is 10.
  m.btStepPlus->Click();
  EXPECT_EQ(frames(), repeated(step, 15));
  EXPECT_EQ(line_->sensor(1)->thresholdIndex, 10);
  EXPECT_FALSE(m.pbStepWaitTres->Visible());

  // The scales: a press at 1.5 V is five levels down; at 2.3 V three up,
  // which is thirteen down round the ring. Line and buttons stay at the
  // threshold held until the next reading.
  struct Click {
    TControl* control;
    int y;
    int count;
    int indexAfter;
  };
  // A paint-box press at y 175 takes five steps (10→5); an image press at y 82 takes thirteen (10
  // - 13 = -3, which is 13 on the ring).
  const Click clicks[] = {{m.StepPaintBox1, 175, 5, 5}, {m.Image4, 82, 13, 13}};
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.control->Name().toStdString());
    setSensor([](sim::SensorConfig& s) { s.thresholdIndex = 10; });
    m.lbStatus->SetCaption(kBefore);
    line_->clearLog();
    // The mouse-down stores the press height in ScaleClickY and the click then uses it, so the
    // mouse-down must come first.
    c.control->OnMouseDown(c.control->Widget(), mbLeft, 0, 10, c.y);
    EXPECT_EQ(ScaleClickY, c.y);
    c.control->OnClick(c.control->Widget());
    EXPECT_EQ(frames(), repeated(step, c.count));
    EXPECT_EQ(line_->sensor(1)->thresholdIndex, c.indexAfter);
    EXPECT_EQ(m.lbStatus->Caption(), MsgThresholdChanging);
    // The line stays at the held raw 127 (y 111). After a scale click the buttons use offsets of
    // 45 and 15, not the tick's 35 and 20, so plus sits at 156.
    const int y = int(std::trunc(350 - 127 / 0.533));
    const auto& segments = m.StepPaintBox1->Canvas().segments();
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].line.y1(), y);
    EXPECT_EQ(m.btStepPlus->Top(), y + 45);
    EXPECT_EQ(m.btStepMinus->Top(), y + 45 + m.btStepPlus->Height() + 15);
    EXPECT_FALSE(m.pbStepWaitTres->Visible());
  }
}

// --------------------------------------------------- a lost reply on 5 and 6

TEST_F(Steps, ALostReplyOnTheAdjustmentOrThresholdStepLeavesTheToolRunningAndItRecovers) {
  struct Case {
    int step;
    int mode;
    const QString* recovered;
  };
  // The caption that a good tick writes, expected both before the fault and after recovery.
  const Case cases[] = {{5, 1, &MsgSignalTuneToMax}, {6, 2, &MsgNorm}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    openOn(c.step, c.mode);
    TfrmMain& m = *window_;
    TTimer* timer = c.step == 5 ? m.Timer_Ust : m.Timer_Tres;
    TEdit* value = c.step == 5 ? m.edStepUst : m.edStepTres;
    tick(timer);
    // The value is captured from a good reading so the silent tick can be checked to leave it
    // unchanged.
    const QString held = value->Text();
    ASSERT_EQ(m.lbStatus->Caption(), *c.recovered);

    line_->setFault(1, {sim::Fault::Silence, 0, 7, {}, -1, 1});
    line_->clearLog();
    // A single silent reply costs one read, and the tick stops there.
    tick(timer);
    EXPECT_EQ(frames(), kRead) << "nothing more is asked of a sensor that did not answer";
    EXPECT_EQ(m.shStatus->Brush().Color(), clGray);
    EXPECT_EQ(m.lbStatus->Caption(), MsgLinkError);
    EXPECT_EQ(m.lbStatus->Left(),
              m.shStatus->Left() + (m.shStatus->Width() - m.lbStatus->Width()) / 2);
    EXPECT_EQ(value->Text(), held);
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(timer->Enabled());

    // The fault covered only one reply, so this tick is answered and restores the footer.
    tick(timer);
    EXPECT_EQ(m.lbStatus->Caption(), *c.recovered);
    EXPECT_EQ(m.shStatus->Brush().Color(), clGreen);
    EXPECT_FALSE(Application->Terminated());
    TearDown();
    SetUp();
  }
}

// The adapter pulled on the adjustment step and a new one under the same
// name (udev's by-id link): the step shows the lost link, then reads the
// new line, no restart needed.
TEST_F(Steps, ALineThatGoesAwayOnAStepComesBackUnderItsName) {
  openOn(5, 1);
  TfrmMain& m = *window_;
  // The port is opened through a named link to the simulated line instead of the device path, so
  // the link can later be removed and pointed elsewhere.
  DeviceLink link(line_->slavePath());
  PortSettings s = ThePortSettings;
  s.portName = link.path().c_str();
  ThePort->Configure(s);
  ASSERT_EQ(ThePort->Open(), 0);
  ThePort->reopenIntervalMs = 0;  // every tick tries the name
  tick(m.Timer_Ust);
  ASSERT_EQ(m.lbStatus->Caption(), MsgSignalTuneToMax);

  sim::SensorConfig sensor;
  sensor.mode = 1;
  // Created before the pull; its sensor is already in adjustment mode, so once the link points at
  // it the tick only reads.
  sim::SimulatedLine second(std::vector<sim::SensorConfig>{sensor});
  // Pulled: udev takes the link away with the device.
  line_->hangUp();
  link.remove();
  tick(m.Timer_Ust);
  EXPECT_EQ(m.lbStatus->Caption(), MsgLinkError);
  EXPECT_EQ(m.shStatus->Brush().Color(), clGray);
  // The port reports the line lost after the failed tick.
  EXPECT_TRUE(ThePort->lineLost());
  tick(m.Timer_Ust);
  EXPECT_EQ(m.lbStatus->Caption(), MsgLinkError) << "the look stands while the name finds nothing";

  // The same name now leads to the second line; the zero reopen interval makes the next tick try
  // it.
  link.repoint(second.slavePath());
  // A loaded machine may let a reply miss its time-out: a few more ticks.
  for (int i = 0; i < 20 && m.lbStatus->Caption() != MsgSignalTuneToMax; ++i) {
    tick(m.Timer_Ust);
    if (m.lbStatus->Caption() != MsgSignalTuneToMax) QTest::qWait(20);
  }
  EXPECT_EQ(m.lbStatus->Caption(), MsgSignalTuneToMax);
  EXPECT_EQ(m.shStatus->Brush().Color(), clGreen);
  // Frames on the second line show the readings now come from the new device.
  EXPECT_FALSE(second.frames().empty());
  EXPECT_FALSE(Application->Terminated());
}

// A lost reply covers the footer; the first good reply shows what stood
// there before, also where the reading itself changes nothing in it.
TEST_F(Steps, TheFooterComesBackWithTheFirstGoodReplyWhereTheReadingWritesNothing) {
  struct Case {
    int step;
    int mode;
    std::function<void(sim::SensorConfig&)> change;
  };
  const Case cases[] = {
      {5, 1, [](sim::SensorConfig& s) { s.signalRaw = 200; }},  // above 3.0 V: no band
      {6, 2, [](sim::SensorConfig& s) { s.lineState = 2; }},    // the third line state
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    openOn(c.step, c.mode);
    TfrmMain& m = *window_;
    TTimer* timer = c.step == 5 ? m.Timer_Ust : m.Timer_Tres;
    tick(timer);
    // The footer as the good reading left it; after the silent tick it must come back exactly like
    // this.
    const QString before = m.lbStatus->Caption();
    const TColor colour = m.shStatus->Brush().Color();
    ASSERT_EQ(colour, clGreen);

    // Changed so that the recovering reading writes nothing to the footer itself; anything shown
    // after the fault must be the saved caption and colour.
    setSensor(c.change);
    line_->setFault(1, {sim::Fault::Silence, 0, 7, {}, -1, 1});
    tick(timer);
    ASSERT_EQ(m.lbStatus->Caption(), MsgLinkError);
    tick(timer);
    EXPECT_EQ(m.lbStatus->Caption(), before);
    EXPECT_EQ(m.shStatus->Brush().Color(), colour);
    EXPECT_EQ(m.lbStatus->Left(),
              m.shStatus->Left() + (m.shStatus->Width() - m.lbStatus->Width()) / 2);
    TearDown();
    SetUp();
  }
}

// After a Done that did not take, a threshold change writes its own
// progress, and the next reading's line state takes the footer again.
TEST_F(Steps, AThresholdChangeAfterAFailedDoneLeavesTheFooterToTheLineState) {
  struct Case {
    const char* name;
    std::function<void(TfrmMain&)> change;
  };
  const Case cases[] = {
      {"minus", [](TfrmMain& m) { m.btStepMinus->Click(); }},
      {"plus", [](TfrmMain& m) { m.btStepPlus->Click(); }},
      {"scale",
       [](TfrmMain& m) {
         m.StepPaintBox1->OnMouseDown(m.StepPaintBox1->Widget(), mbLeft, 0, 10, 175);
         m.StepPaintBox1->OnClick(m.StepPaintBox1->Widget());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openOn(6, 2);
    TfrmMain& m = *window_;
    // Forcing the reported mode bits to 2 makes Done find the sensor not back in normal mode, so
    // the wizard stays on step 6 with the notice.
    setSensor([](sim::SensorConfig& s) { s.modeBitsOverride = 2; });
    next();
    ASSERT_EQ(m.lbStatus->Caption(), MsgNotBackToNormal);
    // The override is lifted and the sensor left in threshold mode, so the next tick only reads.
    setSensor([](sim::SensorConfig& s) {
      s.modeBitsOverride = -1;
      s.mode = 2;
    });

    // The threshold change writes its own progress caption over the notice.
    c.change(m);
    EXPECT_EQ(m.lbStatus->Caption(), MsgThresholdChanging);
    // Line state 1 is alarm, which the next tick shows in red with the alarm caption.
    setSensor([](sim::SensorConfig& s) { s.lineState = 1; });
    tick(m.Timer_Tres);
    EXPECT_EQ(m.shStatus->Brush().Color(), clRed);
    EXPECT_EQ(m.lbStatus->Caption(), MsgAlarm);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace wizard_test
