// The device-information display and the screens for the sensor's modes,
// driven with readings set on the device as a poll leaves them.

#include <cmath>
#include <functional>

#include "lang/language.h"
#include "poll_support.h"
#include "ui/Mastersettingform.h"

namespace poll_test {
namespace {

using ui::DisplayEvent;

// The fixture's helpers drive the display from a reading placed on TheDevice and from what the
// canvases and the recorded events hold afterwards, so each test checks the screen a given
// sequence of readings leaves.
class Display : public PollWindow {
 protected:
  // One reading as the poll stores it, then its display.
  void reading(int mode, int raw, std::uint8_t line = LineThird) {
    // Mode, level and line state are stored before ShowDeviceInfo runs, as a poll leaves them. The
    // line state defaults to LineThird, so a test that names no state gets the one that keeps what
    // stood.
    TheDevice->reportedMode = mode;
    TheDevice->rawValue = raw;
    TheDevice->lineState = line;
    window_->ShowDeviceInfo();
  }

  // The y of the lines drawn on a paint box, in order.
  static std::vector<int> linesOn(const TPaintBox* box) {
    // Keeps the order in which segments were drawn. A test that compares the whole list sees a
    // line left over from an earlier threshold as an extra entry; a test that takes back() sees
    // the line drawn last.
    std::vector<int> ys;
    for (const auto& s : box->Canvas().segments()) ys.push_back(s.line.y1());
    return ys;
  }

  // Drops the DeviceInfo events and keeps the layout events. A test can then count how many full
  // or reduced layouts one reading caused, whatever else was recorded.
  std::vector<DisplayEvent> layouts() const {
    std::vector<DisplayEvent> out;
    for (DisplayEvent e : events)
      if (e != DisplayEvent::DeviceInfo) out.push_back(e);
    return out;
  }
};

// Each row is one reading at level 60. For example, the first ModeNone leaves the current mode at
// ModeUnknown and runs no layout. ModeNormal then runs MonitorFull. A later ModeNone runs
// MonitorReduced but keeps ModeNormal. The next ModeNormal runs nothing, because a reading without
// a mode in between is no change.
TEST_F(Display, TheScreenFollowsTheModeWithOneFullLayoutPerChange) {
  struct Row {
    int mode;
    std::optional<DisplayEvent> layout;  // the layout that ran, if any
    int current;
    int layoutAfter;
  };
  const Row rows[] = {
      {ModeNone, std::nullopt, ModeUnknown, ModeUnknown},  // nothing known yet: letter and supply only
      {ModeNormal, DisplayEvent::MonitorFull, ModeNormal, ModeNormal},
      {ModeNormal, std::nullopt, ModeNormal, ModeNormal},
      {ModeNone, DisplayEvent::MonitorReduced, ModeNormal, ModeNormal},
      {ModeNormal, std::nullopt, ModeNormal, ModeNormal},  // no mode between is no change
      {ModeAdjustment, DisplayEvent::AdjustmentFull, ModeAdjustment, ModeAdjustment},
      {ModeNone, DisplayEvent::AdjustmentReduced, ModeAdjustment, ModeAdjustment},
      {ModeNone, DisplayEvent::AdjustmentReduced, ModeAdjustment, ModeAdjustment},
      {ModeAdjustment, std::nullopt, ModeAdjustment, ModeAdjustment},
      {ModeThreshold, DisplayEvent::ThresholdFull, ModeThreshold, ModeThreshold},
      {ModeNone, DisplayEvent::ThresholdReduced, ModeThreshold, ModeThreshold},
      {ModeNormal, DisplayEvent::MonitorFull, ModeNormal, ModeNormal},
  };
  // Letter and supply are set once. Every row, including the first with no mode known, must show
  // "?" for the unset letter and "17.5" for the supply.
  TheDevice->letter = 0;
  TheDevice->supplyVolts = 17.5f;
  int step = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "reading " << step++);
    // Cleared per row, so that layouts() sees only the events of this row's reading.
    events.clear();
    reading(row.mode, 60);
    const auto ran = layouts();
    if (row.layout) {
      // An assertion rather than an expectation, so that front() is never taken from an empty
      // list.
      ASSERT_EQ(ran.size(), 1u);
      EXPECT_EQ(ran.front(), *row.layout);
    } else {
      EXPECT_TRUE(ran.empty());
    }
    EXPECT_EQ(TheDevice->currentMode, row.current);
    EXPECT_EQ(TheDevice->layoutMode, row.layoutAfter);
    EXPECT_EQ(window_->edLetter->Text(), "?");
    EXPECT_EQ(window_->edRxPower->Text(), "17.5");
  }
}

TEST_F(Display, TheLayoutsShowTheirPanels) {
  // These controls are disabled first, so the test shows that the normal layout enables the supply
  // and letter edits. The number list stays disabled while only one sensor is known.
  window_->edRxPower->SetEnabled(false);
  window_->edLetter->SetEnabled(false);
  window_->cbAddress->SetEnabled(false);
  reading(ModeNormal, 10);
  for (TControl* c : std::initializer_list<TControl*>{window_->sPanel1, window_->sPanel2, window_->sPanel3,
                                                      window_->sPanel4, window_->sPanel5})
    EXPECT_TRUE(c->Visible()) << c->Name().toStdString();
  EXPECT_FALSE(window_->PanelStep->Visible());
  EXPECT_FALSE(window_->sPanel9->Visible());
  EXPECT_FALSE(window_->btStepPlus->Visible());
  EXPECT_TRUE(window_->edRxPower->Enabled());
  EXPECT_TRUE(window_->edLetter->Enabled());
  EXPECT_FALSE(window_->cbAddress->Enabled()) << "one sensor found";

  // The adjustment layout hides the third panel and shows the step panel with the continue button.
  // Its hint is the adjustment hint followed by the click-next text.
  reading(ModeAdjustment, 100);
  EXPECT_FALSE(window_->sPanel3->Visible());
  EXPECT_TRUE(window_->PanelStep->Visible());
  EXPECT_TRUE(window_->PanelUst->Visible());
  EXPECT_TRUE(window_->btContinue->Visible());
  EXPECT_FALSE(window_->btNextStep->Visible());
  EXPECT_EQ(window_->lbStep->Caption(), MsgStepAdjust);
  EXPECT_EQ(window_->lbHint->Caption(), MsgAdjustStepHint + MsgClickNext);
  // Centred by integer halving: a panel 400 wide and a caption 120 wide give a left of (400 - 120)
  // / 2 = 140.
  EXPECT_EQ(window_->lbStep->Left(), (window_->PanelStep->Width() - window_->lbStep->Width()) / 2);

  // The band is set to 1 before the threshold layout, which must leave it at 0 (checked below).
  LastSupplyBand = 1;
  reading(ModeThreshold, 100);
  EXPECT_FALSE(window_->PanelUst->Visible());
  EXPECT_TRUE(window_->btStepPlus->Visible());
  EXPECT_TRUE(window_->StepPaintBox1->Visible());
  EXPECT_FALSE(window_->btContinue->Visible());
  EXPECT_TRUE(window_->btEndSetting->Visible());
  EXPECT_EQ(window_->lbStep->Caption(), MsgStepThreshold);
  EXPECT_EQ(window_->lbHint->Caption(), MsgThresholdStepHint + QStringLiteral("\n\r") + MsgClickDone);
  EXPECT_EQ(window_->lbHint->Top(), 90);
  EXPECT_EQ(LastSupplyBand, 0);

  // Back in normal mode, the setup panel and the threshold buttons must be hidden again and the
  // third panel shown.
  reading(ModeNormal, 10);
  EXPECT_TRUE(window_->sPanel3->Visible());
  EXPECT_FALSE(window_->PanelSetup->Visible());
  EXPECT_FALSE(window_->btStepPlus->Visible());
  EXPECT_FALSE(window_->btEndSetting->Visible());
}

TEST_F(Display, TheNumberListOpensWhenSeveralSensorsWereFound) {
  // Compare the test above: with two sensors found, the normal layout enables the list it left
  // disabled for one.
  SensorCount = 2;
  window_->cbAddress->SetEnabled(false);
  reading(ModeNormal, 10);
  EXPECT_TRUE(window_->cbAddress->Enabled());
}

// Normal mode: the level against the threshold.
TEST_F(Display, TheMonitorShowsTheLevelAgainstTheThreshold) {
  // The rows trace the gauge at threshold 40. A level of 19 is green, 20 to 40 are yellow and 41
  // is red. At threshold 0 or 1 a level of 0 is yellow. Rows that start with the noise flag at 1
  // and expect 0 show that the flag is cleared as well as set.
  struct Row {
    int threshold;
    int raw;
    std::uint8_t line;
    bool withoutMode;  // a reading without a mode after normal mode
    std::uint8_t noiseBefore;
    TColor gauge;
    std::uint8_t noise;
    bool footerNoise;  // the footer shows the high-noise advice
  };
  const Row rows[] = {
      {40, 19, LineNorm, false, 1, clGreen, 0, false},  {40, 20, LineNorm, false, 0, clYellow, 1, true},
      {40, 40, LineNorm, false, 0, clYellow, 1, true},  {40, 41, LineNorm, false, 1, clRed, 0, false},
      {41, 20, LineNorm, false, 0, clYellow, 1, true},  {0, 0, LineNorm, false, 0, clYellow, 1, true},
      {1, 0, LineNorm, false, 0, clYellow, 1, true},    {40, 30, LineAlarm, false, 0, clYellow, 1, false},
      {40, 30, LineAlarm, true, 0, clYellow, 0, false}, {40, 30, LineNorm, true, 0, clYellow, 1, true},
      {40, 50, LineNorm, true, 1, clRed, 0, false},
  };
  // One full layout comes first, so each row's reading is either a repeat of normal mode or a
  // reading without a mode.
  reading(ModeNormal, 0);  // laid out once
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "threshold " << row.threshold << " level " << row.raw
                                      << (row.withoutMode ? " without mode" : ""));
    TheDevice->thresholdRaw = static_cast<std::uint8_t>(row.threshold);
    // The footer is preset to "before" on blue and the value edit is disabled. A row that gives no
    // high-noise advice must leave the footer as it was, and every row must enable the edit.
    NoiseShown = row.noiseBefore;
    window_->lbStatus->SetCaption(QStringLiteral("before"));
    window_->shStatus->Brush().SetColor(clBlue);
    window_->edValue->SetEnabled(false);
    reading(row.withoutMode ? ModeNone : ModeNormal, row.raw, row.line);
    EXPECT_EQ(window_->cZone1->ForeColor(), row.gauge);
    EXPECT_EQ(window_->cZone1->Progress(), row.raw);
    EXPECT_EQ(NoiseShown, row.noise);
    EXPECT_EQ(window_->lbStatus->Caption(), row.footerNoise ? MsgHighNoise : QStringLiteral("before"));
    EXPECT_EQ(window_->shStatus->Brush().Color(), row.footerNoise ? clYellow : clBlue);
    EXPECT_TRUE(window_->edValue->Enabled());
    // The edit shows the level times LevelScale, formatted to one decimal.
    EXPECT_EQ(window_->edValue->Text(), ui::formatOneDecimal(static_cast<float>(row.raw * double(LevelScale))));
    // For threshold 40, 40 / 0.533 ≈ 75.05, so a box 200 high gives trunc(124.95) = 124. The last
    // line drawn must be the threshold's.
    const int y = static_cast<int>(std::trunc(window_->PaintBox1->Height() - row.threshold / 0.533));
    EXPECT_EQ(linesOn(window_->PaintBox1).back(), y);
  }
}

// The bands by level: 6 shows no signal on red; 7 to 12 are below the range on red with a red
// edit; 13 to 38 are the low zone on yellow; 39 to 171 say tune to maximum on green; 172 to 183
// are the high zone on yellow; 184 is above the range on red. Each row runs once with the mode
// reported and once without it.
TEST_F(Display, TheAdjustmentScreenShowsTheLevelBand) {
  struct Row {
    int raw;
    TColor color;
    const QString* text;
    bool redEdit;
  };
  const Row rows[] = {
      {6, clRed, &MsgNoSignal, false},          {7, clRed, &MsgSignalBelowRange, true},
      {12, clRed, &MsgSignalBelowRange, true},  {13, clYellow, &MsgSignalLowZone, false},
      {38, clYellow, &MsgSignalLowZone, false}, {39, clGreen, &MsgSignalTuneToMax, false},
      {171, clGreen, &MsgSignalTuneToMax, false}, {172, clYellow, &MsgSignalHighZone, false},
      {183, clYellow, &MsgSignalHighZone, false}, {184, clRed, &MsgSignalAboveRange, false},
  };
  reading(ModeAdjustment, 100);  // laid out once
  for (bool withoutMode : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(::testing::Message() << "level " << row.raw << (withoutMode ? " without mode" : ""));
      // The edit is made white before each reading. Without a mode, a below-range level leaves it
      // white, so the reduced layout sets grey outside the band but never paints it red.
      window_->edStepUst->SetColor(clWhite);
      reading(withoutMode ? ModeNone : ModeAdjustment, row.raw);
      EXPECT_EQ(window_->shStatus->Brush().Color(), row.color);
      EXPECT_EQ(window_->lbStatus->Caption(), *row.text);
      const bool working = row.text == &MsgSignalTuneToMax;
      // Only the tune-to-maximum text, with the mode reported, is set at size 11; every other case
      // expects 12.
      EXPECT_EQ(window_->lbStatus->Font().Size(), working && !withoutMode ? 11 : 12);
      // Red below the range; outside it the edit's own light grey.
      const TColor edit = !row.redEdit ? TColor(0xF2F2F2) : withoutMode ? clWhite : clRed;
      EXPECT_EQ(window_->edStepUst->Color(), edit);
      // The footer's word is centred on its shape on both axes, by the same integer halving as the
      // step caption.
      EXPECT_EQ(window_->lbStatus->Left(),
                window_->shStatus->Left() + (window_->shStatus->Width() - window_->lbStatus->Width()) / 2);
      EXPECT_EQ(window_->lbStatus->Top(),
                window_->shStatus->Top() + (window_->shStatus->Height() - window_->lbStatus->Height()) / 2);
    }
  }
}

// The level edit is red only while the level lies below the range.
TEST_F(Display, TheRedLevelEditTakesItsColourBackWhenTheLevelLeavesTheLowBand) {
  struct Row {
    int mode;
    int raw;
    TColor color;
  };
  // Traced: 10 turns the edit red, 100 turns it grey, 12 red again. A reading without a mode at
  // 120 returns it to grey. 7 is red. 5 is grey, because no signal is not below the range. 9 is
  // red, and a reading without a mode at 11 leaves it red.
  const Row rows[] = {
      {ModeAdjustment, 10, clRed}, {ModeAdjustment, 100, 0xF2F2F2}, {ModeAdjustment, 12, clRed},
      {ModeNone, 120, 0xF2F2F2},   {ModeAdjustment, 7, clRed},      {ModeAdjustment, 5, 0xF2F2F2},
      {ModeAdjustment, 9, clRed},  {ModeNone, 11, clRed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "mode " << row.mode << " raw " << row.raw);
    reading(row.mode, row.raw);
    EXPECT_EQ(window_->edStepUst->Color(), row.color);
  }
}

TEST_F(Display, EnteringAdjustmentPaintsTheFooterGreenOnce) {
  // Level 3 lies in the no-signal band. Entering adjustment from normal shows that text on green;
  // the next adjustment reading paints the band's red.
  reading(ModeNormal, 3);
  reading(ModeAdjustment, 3);
  EXPECT_EQ(window_->lbStatus->Caption(), MsgNoSignal);
  EXPECT_EQ(window_->shStatus->Brush().Color(), clGreen);
  reading(ModeAdjustment, 3);
  EXPECT_EQ(window_->shStatus->Brush().Color(), clRed);
  reading(ModeNone, 3);  // the reduced layout keeps the band's colour
  EXPECT_EQ(window_->shStatus->Brush().Color(), clRed);
}

TEST_F(Display, TheThresholdScreenPlacesLineAndButtonsForAChangedThreshold) {
  // The threshold is already both stored and drawn as 60, so the first threshold reading lays out
  // the screen with nothing new to draw. The canvas is then cleared, so that only the lines drawn
  // after it are counted.
  TheDevice->thresholdRaw = 60;
  TheDevice->drawnThreshold = 60;
  reading(ModeThreshold, 60);  // laid out, nothing new
  const int h = window_->StepPaintBox1->Height();
  const auto placedFor = [&](int t) {
    // For t = 60, 60 / 0.533 ≈ 112.57; with a box 300 high the plus button's top is trunc(227.43)
    // = 227 and the level label's is trunc(250.43) = 250. The minus button sits 15 pixels below
    // the plus button.
    EXPECT_EQ(window_->btStepPlus->Top(), static_cast<int>(std::trunc(h - t / 0.533 + 40)));
    EXPECT_EQ(window_->lbTresholLevel->Top(), static_cast<int>(std::trunc(h - t / 0.533 + 63)));
    EXPECT_EQ(window_->btStepMinus->Top(), window_->btStepPlus->Top() + window_->btStepPlus->Height() + 15);
  };
  const int y66 = static_cast<int>(std::trunc(h - 66 / 0.533));
  window_->StepPaintBox1->Canvas().Clear();

  // The buttons still stand where 60 put them after this reading. They move to 66 only on the
  // following reading, while the line, the stored values and the edit follow 66 at once.
  reading(ModeThreshold, 66);
  placedFor(60);
  // The new threshold's line replaces the old one.
  EXPECT_EQ(linesOn(window_->StepPaintBox1), (std::vector<int>{y66}));
  EXPECT_EQ(TheDevice->thresholdRaw, 66);
  EXPECT_EQ(TheDevice->acceptedThreshold, 66);
  EXPECT_EQ(TheDevice->drawnThreshold, 66);
  EXPECT_EQ(window_->edStepTres->Text(), ui::formatOneDecimal(static_cast<float>(66 * double(LevelScale))));

  reading(ModeThreshold, 66);
  placedFor(66);
}

TEST_F(Display, TheThresholdScreenShowsTheLineState) {
  struct Row {
    int raw;
    std::uint8_t line;
    TColor footer;
    const QString* text;  // null: left as it was
    int zone;
  };
  // The third state keeps the footer's words and their colour, whatever the
  // threshold (blue: as it stood before the reading).
  const Row rows[] = {
      {82, LineThird, clBlue, nullptr, -1}, {83, LineThird, clBlue, nullptr, -1},
      {82, LineNorm, clGreen, &MsgNorm, 0},   {83, LineAlarm, clRed, &MsgAlarm, 190},
  };
  // The threshold layout runs first. Each row then presets the footer to "before" on blue and the
  // zone gauge to 50, so a row in the third state must leave all three unchanged.
  reading(ModeThreshold, 100);
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "threshold " << row.raw << " line " << int(row.line));
    window_->lbStatus->SetCaption(QStringLiteral("before"));
    window_->shStatus->Brush().SetColor(clBlue);
    window_->cStepZone1->SetProgress(50);
    reading(ModeThreshold, row.raw, row.line);
    EXPECT_EQ(window_->shStatus->Brush().Color(), row.footer);
    EXPECT_EQ(window_->lbStatus->Caption(), row.text ? *row.text : QStringLiteral("before"));
    EXPECT_EQ(window_->cStepZone1->Progress(), row.zone < 0 ? 50 : row.zone);
  }
}

// The third line state after norm or alarm on the threshold screen, with a
// mode reported or not: it says nothing, so header and footer keep the
// words that stood and the colours that go with them. Neither the layout's
// green nor the threshold's colour may stand beside "Alarm".
TEST_F(Display, TheThirdLineStateKeepsTheThresholdScreensWordsAndTheirColours) {
  struct Row {
    std::uint8_t before;
    int mode;  // of the reading in the third state
    TColor color;
    const QString* word;
  };
  const Row rows[] = {
      {LineAlarm, ModeThreshold, clRed, &MsgAlarm},
      {LineAlarm, ModeNone, clRed, &MsgAlarm},
      {LineNorm, ModeThreshold, clGreen, &MsgNorm},
      {LineNorm, ModeNone, clGreen, &MsgNorm},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "line " << int(row.before) << " then the third, mode " << row.mode);
    for (int raw : {60, 100}) {  // a threshold below 1.3 V turns the footer yellow in the third state
      reading(ModeThreshold, raw, row.before);
      reading(row.mode, raw, LineThird);
      EXPECT_EQ(window_->lbStatus->Caption(), *row.word);
      EXPECT_EQ(window_->shStatus->Brush().Color(), row.color) << "threshold " << raw;
      EXPECT_EQ(window_->lbState->Caption(), *row.word);
      EXPECT_EQ(window_->shState->Brush().Color(), row.color);
    }
  }
}

// The adjustment screen's header tells the line state as every screen
// does: entering it during an alarm keeps "Alarm" on red, and each reading
// follows the line; the third state keeps what stood.
TEST_F(Display, TheAdjustmentScreensHeaderShowsTheLineState) {
  // The monitor shows "Alarm" first, so the first adjustment row checks that entering adjustment
  // keeps it on red.
  reading(ModeNormal, 50, LineAlarm);
  window_->ShowLineState();  // the monitor in alarm
  ASSERT_EQ(window_->lbState->Caption(), MsgAlarm);
  const struct {
    int mode;
    std::uint8_t line;
    TColor color;
    const QString* word;
  } rows[] = {
      {ModeAdjustment, LineAlarm, clRed, &MsgAlarm},  // the full layout
      {ModeAdjustment, LineNorm, clGreen, &MsgNorm},
      {ModeAdjustment, LineAlarm, clRed, &MsgAlarm},
      {ModeNone, LineNorm, clGreen, &MsgNorm},       // the reduced layout
      {ModeNone, LineAlarm, clRed, &MsgAlarm},
      {ModeAdjustment, LineThird, clRed, &MsgAlarm},
  };
  int i = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(i++);
    reading(row.mode, 50, row.line);
    EXPECT_EQ(window_->lbState->Caption(), *row.word);
    EXPECT_EQ(window_->shState->Brush().Color(), row.color);
    EXPECT_EQ(window_->lbState->Left(),
              window_->shState->Left() + (window_->shState->Width() - window_->lbState->Width()) / 2);
  }
  // Six readings, yet only the first is a full adjustment layout: later adjustment readings are no
  // change of mode, and readings without a mode run the reduced layout.
  EXPECT_EQ(count(DisplayEvent::AdjustmentFull), 1);
}

// A header that holds no line-state word (the design text, the empty
// header the wizard leaves) says the third state in the language in effect.
TEST_F(Display, TheThirdLineStateNeverLeavesTheHeaderWithoutAWordOfItsLanguage) {
  // Two held captions: a fixed text and the empty one. Both must give way to MsgLineUnknown on
  // silver.
  for (const QString& held : {QStringLiteral("Неизвестно"), QString()}) {
    SCOPED_TRACE(held.toStdString());
    window_->lbState->SetCaption(held);
    window_->shState->Brush().SetColor(clGreen);
    reading(ModeNormal, 10, LineThird);
    window_->ShowLineState();
    EXPECT_EQ(window_->lbState->Caption(), MsgLineUnknown);
    EXPECT_EQ(window_->shState->Brush().Color(), clSilver);
  }
}

// After threshold 60, a reading without a mode at 61 changes nothing: accepted, stored and drawn
// values all stay 60, and nothing is drawn. At 62 all three move to 62, one segment is drawn at
// the y that 60 gives, and the layout stays the threshold screen.
TEST_F(Display, WithoutAModeAfterThresholdAReadingWithinACountChangesNothing) {
  reading(ModeThreshold, 60);
  window_->StepPaintBox1->Canvas().Clear();
  const int h = window_->StepPaintBox1->Height();

  reading(ModeNone, 61);
  EXPECT_EQ(TheDevice->acceptedThreshold, 60);
  EXPECT_EQ(TheDevice->thresholdRaw, 60);
  EXPECT_EQ(TheDevice->drawnThreshold, 60);
  EXPECT_TRUE(linesOn(window_->StepPaintBox1).empty());

  reading(ModeNone, 62);
  EXPECT_EQ(TheDevice->acceptedThreshold, 62);
  EXPECT_EQ(TheDevice->thresholdRaw, 62);
  EXPECT_EQ(TheDevice->drawnThreshold, 62);
  EXPECT_EQ(linesOn(window_->StepPaintBox1), (std::vector<int>{static_cast<int>(std::trunc(h - 60 / 0.533))}));
  EXPECT_EQ(TheDevice->layoutMode, ModeThreshold);
}

TEST_F(Display, AChangedThresholdLeavesOneLineOnTheMonitorsScale) {
  const int h = window_->PaintBox1->Height();
  // The stored threshold starts at 95, then a threshold-mode reading brings 127. The monitor scale
  // must end up holding one line, at 127's y, with none left at 95's.
  TheDevice->thresholdRaw = 95;
  reading(ModeNormal, 10);
  reading(ModeThreshold, 127);  // the settings sequence changed it
  reading(ModeNormal, 10);
  EXPECT_EQ(linesOn(window_->PaintBox1), (std::vector<int>{static_cast<int>(std::trunc(h - 127 / 0.533))}));
}

TEST_F(Display, TheSupplyIsClassedAndTheCaretHiddenOnAChangeInNormalMode) {
  struct Row {
    std::uint8_t supply;
    TColor color;
    int band;
  };
  // By supply byte: 43 is red in band 3; 44 to 49 are yellow in band 2; 50 to 176 are grey in band
  // 1; 177 to 183 are yellow in band 2; 184 is red in band 3. Both band values must follow each
  // normal reading.
  const Row rows[] = {{43, clRed, 3},         {44, clYellow, 2}, {49, clYellow, 2}, {50, 0xF2F2F2, 1},
                      {176, 0xF2F2F2, 1},     {177, clYellow, 2}, {183, clYellow, 2}, {184, clRed, 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "supply byte " << int(row.supply));
    TheDevice->supplyVolts = supplyVoltsFromRaw(row.supply);
    reading(ModeNormal, 10);
    EXPECT_EQ(window_->edRxPower->Color(), row.color);
    EXPECT_EQ(SupplyBand, row.band);
    EXPECT_EQ(LastSupplyBand, row.band);
  }

  // Off the monitor a change of class waits for the next normal reading.
  reading(ModeAdjustment, 100);
  // With the supply byte at 100 on the adjustment screen, SupplyBand becomes 1 but LastSupplyBand
  // keeps the 3 of the last row (184). Only the next normal reading brings LastSupplyBand to 1.
  TheDevice->supplyVolts = supplyVoltsFromRaw(100);
  reading(ModeAdjustment, 100);
  EXPECT_EQ(SupplyBand, 1);
  EXPECT_EQ(LastSupplyBand, 3);
  // A two-character selection is set first, so the test shows that the normal reading clears it
  // and hides the caret.
  window_->edRxPower->SetSelStart(0);
  window_->edRxPower->SetSelLength(2);
  reading(ModeNormal, 10);
  EXPECT_EQ(LastSupplyBand, 1);
  EXPECT_EQ(window_->edRxPower->SelLength(), 0);
  EXPECT_TRUE(window_->edRxPower->CaretHidden());
}

// The header's word stands in the middle of its bar, which begins right of
// the two header buttons, and the footer's in the middle of its own: on
// every screen that centres them, for a short word and a long one.
TEST_F(Display, TheHeaderAndFooterWordsAreCentredOnTheirBars) {
  // Each screen is a step that leaves words in the header and, unless footer is false, in the
  // footer. The first poll in alarm does not centre its footer, so only its header is checked.
  struct Screen {
    const char* name;
    std::function<void()> show;
    bool footer = true;  // the screen centres the footer's word too
  };
  const Screen screens[] = {
      {"first poll, norm",
       [&] {
         // The simulated sensor is given line state 0 before the poll action runs, so the first
         // poll finds norm; the next screen sets 1 for alarm.
         line_->updateSensor(TheDevice->address, [](sim::SensorConfig& s) { s.lineState = 0; });
         window_->actOprosExecute(nullptr);
       }},
      {"first poll, alarm",
       [&] {
         line_->updateSensor(TheDevice->address, [](sim::SensorConfig& s) { s.lineState = 1; });
         window_->actOprosExecute(nullptr);
       },
       false},
      {"line state, norm",
       [&] {
         TheDevice->reportedMode = ModeNormal;
         TheDevice->lineState = LineNorm;
         window_->ShowLineState();
       }},
      {"line state, alarm",
       [&] {
         TheDevice->reportedMode = ModeNormal;
         TheDevice->lineState = LineAlarm;
         window_->ShowLineState();
       }},
      {"link lost", [&] { window_->ShowLinkLost(); }},
      {"adjustment screen", [&] { reading(ModeAdjustment, 100, LineNorm); }},
      {"threshold screen", [&] { reading(ModeThreshold, 100, LineNorm); }},
      {"wizard opened and moved on",
       [&] {
         (new TfrmMasterSetting(nullptr))->btYesClick(nullptr);
         window_->lbState->SetCaption(MsgNorm);
         window_->lbStatus->SetCaption(MsgOk);
         window_->btNextStep->Click();
       }},
  };
  // The loop overwrites these six shared texts. They are copied here and restored after the loops,
  // which hold only expectations and so always reach the restore.
  const QString saved[] = {MsgNorm, MsgAlarm, MsgOk, MsgLinkError, MsgAlarmAlarm, MsgNormalNoise};
  connect();
  // A short word and one longer than any language gives, so centring must hold whatever the
  // caption's width.
  for (const QString& word : {QStringLiteral("Ok"), QStringLiteral("A header word far longer than any language gives")}) {
    for (const Screen& screen : screens) {
      SCOPED_TRACE(::testing::Message() << screen.name << ", \"" << word.toStdString() << "\"");
      // All six texts get the same word, so whichever text a screen picks, its width is that
      // word's.
      MsgNorm = MsgAlarm = MsgOk = MsgLinkError = MsgAlarmAlarm = MsgNormalNoise = word;
      // Shared state is reset for each screen. Layout mode 255 is no mode any reading reports, so
      // the next reading counts as a change. Both lefts are set to 0, so a word that is never
      // re-centred fails the check.
      ui::resetSharedState();
      TheDevice->thresholdRaw = 60;
      TheDevice->layoutMode = 255;
      window_->lbState->SetCaption(QString());
      window_->lbState->SetLeft(0);
      window_->lbStatus->SetLeft(0);
      screen.show();
      for (const auto& [label, bar] : {std::pair<TLabel*, TShape*>{window_->lbState, window_->shState},
                                       {window_->lbStatus, window_->shStatus}}) {
        if (label == window_->lbStatus && !screen.footer) continue;
        const int centre = label->Left() + label->Width() / 2;
        const int barCentre = bar->Left() + bar->Width() / 2;
        // Widths are halved in integers on both sides, so one pixel of difference is allowed.
        // Example: a bar from 0 to 100 has centre 50, and a word 21 wide at 40 has centre 40 + 10
        // = 50.
        EXPECT_LE(std::abs(centre - barCentre), 1)
            << label->Name().toStdString() << " \"" << label->Caption().toStdString() << "\" at "
            << label->Left() << ", " << label->Width() << " wide, on a bar from " << bar->Left();
      }
    }
  }
  MsgNorm = saved[0], MsgAlarm = saved[1], MsgOk = saved[2], MsgLinkError = saved[3];
  MsgAlarmAlarm = saved[4], MsgNormalNoise = saved[5];
}

// On the threshold screen "Click Done" starts a line of its own after the
// hint, with the break the wizard's closing lines carry, in every language.
TEST_F(Display, TheThresholdHintAndClickDoneArePartedByALineBreak) {
  // Each language code is applied to the window before the screen is laid out again.
  for (int code : {0, 1, 2, 3, 4, 6, 8, 9, 10, 11, 12}) {
    SCOPED_TRACE(::testing::Message() << "code " << code);
    SetLanguage(code, window_);
    // Layout mode 255 forces a full threshold layout for each language, rather than a repeat that
    // lays nothing out.
    TheDevice->layoutMode = 255;
    reading(ModeThreshold, 100, LineNorm);
    // The hint's break is checked against the start of MsgBackDone, so both use the same break in
    // every language.
    ASSERT_EQ(MsgBackDone.left(2), QStringLiteral("\n\r"));
    EXPECT_EQ(window_->lbHint->Caption(), MsgThresholdStepHint + QStringLiteral("\n\r") + MsgClickDone);
    // The reported mode is cleared before the reading without a mode, so the second check covers
    // the reduced layout's hint.
    TheDevice->reportedMode = ModeNone;
    reading(ModeNone, 100, LineNorm);
    EXPECT_EQ(window_->lbHint->Caption(), MsgThresholdStepHint + QStringLiteral("\n\r") + MsgClickDone)
        << "the reduced layout";
  }
  // Language 0 is restored, so that tests run after this one see the texts they expect.
  SetLanguage(0, window_);
}

TEST_F(Display, TheLetterShowsAQuestionMarkWhenNoneIsSet) {
  // 0 means no letter is set and shows as "?"; any other value is shown as its number, as 5 shows
  // "5".
  TheDevice->letter = 0;
  reading(ModeNormal, 10);
  EXPECT_EQ(window_->edLetter->Text(), "?");
  TheDevice->letter = 5;
  reading(ModeNormal, 10);
  EXPECT_EQ(window_->edLetter->Text(), "5");
}

}  // namespace
}  // namespace poll_test
