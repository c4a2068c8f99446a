// The live display: what the polling thread's readings show on the window,
// and the screens that follow the sensor's mode.
//
// Every method here runs on the user-interface thread, handed over by the
// polling thread through Synchronize while it waits; it reads the values
// that poll stored in TheDevice and sends nothing to the sensor.

#include <QCoreApplication>
#include <QThread>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "lang/slots.h"
#include "link/device.h"
#include "platform/art.h"
#include "ui/MainForm.h"
#include "ui/TestThread.h"
#include "ui/centre.h"
#include "ui/focus.h"
#include "ui/format.h"
#include "ui/scale.h"

namespace {

constexpr TColor kNormalFieldColor = 0xF2F2F2;  // the edits' light grey: value in range

ui::DisplayObserver& displayObserver() {
  static ui::DisplayObserver observer;
  return observer;
}

void tell(ui::DisplayEvent event) {
  if (displayObserver()) displayObserver()(event);
}

// A display on the wrong thread would race the window's own handlers.
void enterDisplay(const char* method, ui::DisplayEvent event) {
  const QCoreApplication* app = QCoreApplication::instance();
  if (app != nullptr && QThread::currentThread() != app->thread())
    throw std::logic_error(std::string(method) + " must run on the user-interface thread");
  tell(event);
}

void centreOnShape(TLabel* label, TShape* shape) { ui::centreOn(label, shape); }

void centreOnShapeBoth(TLabel* label, TShape* shape) { ui::centreOnBoth(label, shape); }

// The bands of the signal level while the receiver is adjusted, decided on
// raw counts (the volts are only what the user reads).
struct LevelBand {
  int lastRaw;           // highest count of the band
  TColor color;          // footer shape
  int fontSize;          // footer text
  const QString* text;   // footer text
  bool belowRange;       // the level edit turns red as well
};

const LevelBand& levelBand(int raw) {
  static const LevelBand bands[] = {
      {6, clRed, 12, &MsgNoSignal, false},            // up to 0.1 V
      {12, clRed, 12, &MsgSignalBelowRange, true},    // below 0.2 V
      {38, clYellow, 12, &MsgSignalLowZone, false},   // up to 0.6 V
      {171, clGreen, 11, &MsgSignalTuneToMax, false}, // below 2.7 V
      {183, clYellow, 12, &MsgSignalHighZone, false}, // up to 2.9 V
      {255, clRed, 12, &MsgSignalAboveRange, false},  // above 2.9 V
  };
  for (const LevelBand& band : bands)
    if (raw <= band.lastRaw) return band;
  return bands[std::size(bands) - 1];
}

// Threshold counts of 82 and below (under 1.3 V) are low for the zone.
TColor thresholdColor(int raw) { return raw <= 82 ? clYellow : clGreen; }

// The header as the step screens paint it: its word always goes with its
// colour, red for an alarm and green for norm.
void paintHeader(TfrmMain& m, TColor color) {
  m.shState->Brush().SetColor(color);
  m.lbState->SetCaption(color == clRed ? MsgAlarm : MsgNorm);
  centreOnShape(m.lbState, m.shState);
}

// The header in the third line state, which is neither norm nor alarm: a
// line-state word that stands keeps its colour (the lost look is put back
// by the status read that follows); anything else, the design text or an
// empty header, says the state is unknown, in the language in effect.
void showThirdStateHeader(TfrmMain& m) {
  const QString word = m.lbState->Caption();
  if (word == MsgNorm || word == MsgAlarm || word == MsgLinkError || word == MsgLineUnknown) return;
  m.shState->Brush().SetColor(clSilver);
  m.lbState->SetCaption(MsgLineUnknown);
  centreOnShape(m.lbState, m.shState);
}

// The header by the line state on the step screens.
void showStepHeader(TfrmMain& m, std::uint8_t lineState) {
  switch (lineState) {
    case LineNorm: paintHeader(m, clGreen); break;
    case LineAlarm: paintHeader(m, clRed); break;
    default: showThirdStateHeader(m); break;
  }
}

// Header and footer as they stood before a reading on the threshold
// screen: its layout paints both green and the threshold paints the footer,
// while the third line state says nothing that would give them their words.
struct StepLook {
  TColor headerColor;
  QString headerText;
  TColor footerColor;
};

StepLook stepLook(const TfrmMain& m) {
  return {m.shState->Brush().Color(), m.lbState->Caption(), m.shStatus->Brush().Color()};
}

// What the lost-link look covers, kept on the window until the first good
// reply puts it back: the line state or band may otherwise change nothing
// that would repaint it (the third line state, a level above the bands).
// Only a look that is not itself the lost one is kept, so a run of losses
// keeps what stood before the first of them.
struct Covered {
  TColor lostColor;
  const char* color;
  const char* text;
  const char* fontSize;  // null: the font is not kept
  // The lost colour alone does not make the lost look: the header's grey
  // also carries the third line state's word, which a loss covers too. The
  // footer's grey is the lost link's or a failure notice's, never kept.
  bool wordsToo;
};
constexpr Covered kHeaderCovered = {clSilver, "headerColor", "headerText", nullptr, true};
constexpr Covered kFooterCovered = {clGray, "footerColor", "footerText", "footerFontSize", false};

void keepCovered(TfrmMain& m, const Covered& c, TShape* shape, TLabel* label) {
  if (shape->Brush().Color() == c.lostColor && (!c.wordsToo || label->Caption() == MsgLinkError)) return;
  m.setProperty(c.color, static_cast<qulonglong>(shape->Brush().Color()));
  m.setProperty(c.text, label->Caption());
  if (c.fontSize != nullptr) m.setProperty(c.fontSize, label->Font().Size());
}

// Puts back the kept look while the lost one still stands; true when it did.
bool restoreCovered(TfrmMain& m, const Covered& c, TShape* shape, TLabel* label) {
  const QVariant color = m.property(c.color);
  if (!color.isValid()) return false;
  m.setProperty(c.color, QVariant());
  if (shape->Brush().Color() != c.lostColor) return false;
  shape->Brush().SetColor(static_cast<TColor>(color.toULongLong()));
  label->SetCaption(m.property(c.text).toString());
  if (c.fontSize != nullptr) label->Font().SetSize(m.property(c.fontSize).toInt());
  centreOnShape(label, shape);
  return true;
}

}  // namespace

namespace ui {

void setDisplayObserver(DisplayObserver observer) { displayObserver() = std::move(observer); }

}  // namespace ui

// ------------------------------------------------------------ line displays

void TfrmMain::ShowLineState() {
  enterDisplay("ShowLineState", ui::DisplayEvent::LineState);
  if (firstPollPending_) return;
  const VELMTARVEK1& d = *TheDevice;
  if (d.reportedMode != ModeNormal) return;
  switch (d.lineState) {
    case LineAlarm:
      shState->Brush().SetColor(clRed);
      shStatus->Brush().SetColor(clRed);
      lbStatus->Font().SetSize(12);
      lbStatus->SetCaption(d.thresholdRaw != 0 ? MsgAlarmAlarm : MsgNoTransmitter);
      lbState->SetCaption(MsgAlarm);
      centreOnShape(lbState, shState);
      centreOnShape(lbStatus, shStatus);
      PlayAlarmSound();
      break;
    case LineNorm:
      shState->Brush().SetColor(clGreen);
      // The header turns green, so its word must say so, whatever the
      // footer keeps showing about the noise.
      lbState->SetCaption(MsgNorm);
      if (!NoiseShown) {
        shStatus->Brush().SetColor(clGreen);
        lbStatus->Font().SetSize(12);
        lbStatus->SetCaption(MsgNormalNoise);
      }
      centreOnShape(lbState, shState);
      centreOnShape(lbStatus, shStatus);
      break;
    default:
      showThirdStateHeader(*this);
      break;
  }
}

void TfrmMain::ShowNoStateAnswer() {
  enterDisplay("ShowNoStateAnswer", ui::DisplayEvent::NoStateAnswer);
  // The footer now tells of the missing state answer: the status read that
  // follows must not put back what an earlier loss covered.
  setProperty(kFooterCovered.color, QVariant());
  shStatus->Brush().SetColor(clGray);
  lbStatus->SetCaption(MsgLinkError);
  centreOnShape(lbStatus, shStatus);
}

void TfrmMain::ShowLinkLost() {
  enterDisplay("ShowLinkLost", ui::DisplayEvent::LinkLost);
  keepCovered(*this, kHeaderCovered, shState, lbState);
  shState->Brush().SetColor(clSilver);
  lbState->SetCaption(MsgLinkError);
  centreOnShape(lbState, shState);
  cZone1->SetProgress(0);
  cZone1->SetForeColor(clGray);
  edValue->SetEnabled(false);
  KeepFooterBeforeLoss();
  shStatus->Brush().SetColor(clGray);
  lbStatus->SetCaption(MsgLinkError);
  centreOnShape(lbStatus, shStatus);
}

void TfrmMain::ShowFooterLinkLost() {
  KeepFooterBeforeLoss();
  shStatus->Brush().SetColor(clGray);
  lbStatus->SetCaption(MsgLinkError);
  centreOnShape(lbStatus, shStatus);
}

void TfrmMain::KeepFooterBeforeLoss() { keepCovered(*this, kFooterCovered, shStatus, lbStatus); }

bool TfrmMain::RestoreFooterAfterLoss() { return restoreCovered(*this, kFooterCovered, shStatus, lbStatus); }

// ------------------------------------------------------- device information

namespace {

// The level against the threshold on the monitor: below half the threshold
// is quiet, above it is an alarm, in between is noise. `withoutMode` is a
// reading that reported no mode, which leaves NoiseShown alone during an
// alarm.
void showLevelOnMonitor(TfrmMain& m, const VELMTARVEK1& d, bool withoutMode) {
  const int raw = d.rawValue;
  const int threshold = d.thresholdRaw;
  m.edValue->SetText(ui::voltsText(raw));
  // After a lost link the live level must come back with the first good
  // reading.
  m.edValue->SetEnabled(true);
  if (raw < threshold / 2) {
    m.cZone1->SetForeColor(clGreen);
    NoiseShown = 0;
  } else if (raw > threshold) {
    m.cZone1->SetForeColor(clRed);
    NoiseShown = 0;
  } else {
    m.cZone1->SetForeColor(clYellow);
    if (d.lineState == LineAlarm) {
      if (!withoutMode) NoiseShown = 1;
    } else {
      NoiseShown = 1;
      m.shStatus->Brush().SetColor(clYellow);
      m.lbStatus->Font().SetSize(12);
      m.lbStatus->SetCaption(MsgHighNoise);
    }
  }
  centreOnShapeBoth(m.lbStatus, m.shStatus);
  m.cZone1->SetProgress(raw);
}

void showLevelBand(TfrmMain& m, int raw, bool withoutMode) {
  m.edStepUst->SetText(ui::voltsText(raw));
  const LevelBand& band = levelBand(raw);
  // Red only while the level stays below the range: a level that left it
  // is shown in the edit's own colour again.
  if (!band.belowRange) m.edStepUst->SetColor(kNormalFieldColor);
  else if (!withoutMode) m.edStepUst->SetColor(clRed);
  m.shStatus->Brush().SetColor(band.color);
  m.lbStatus->Font().SetSize(withoutMode ? 12 : band.fontSize);
  m.lbStatus->SetCaption(*band.text);
}

// The line state on the step screen: norm or alarm take over the footer.
// The third state keeps the words that stood, and so the colours that go
// with them (`before`): a footer that read "Alarm" stays red.
void showStepLineState(TfrmMain& m, const VELMTARVEK1& d, const StepLook& before) {
  switch (d.lineState) {
    case LineNorm:
      m.lbStatus->SetCaption(MsgNorm);
      m.shStatus->Brush().SetColor(clGreen);
      paintHeader(m, clGreen);
      m.cStepZone1->SetForeColor(clGreen);
      m.cStepZone1->SetProgress(0);
      break;
    case LineAlarm:
      m.lbStatus->SetCaption(MsgAlarm);
      m.shStatus->Brush().SetColor(clRed);
      paintHeader(m, clRed);
      m.cStepZone1->SetForeColor(clRed);
      m.cStepZone1->SetProgress(m.cStepZone1->MaxValue());
      break;
    default:
      m.shStatus->Brush().SetColor(before.footerColor);
      m.shState->Brush().SetColor(before.headerColor);
      m.lbState->SetCaption(before.headerText);
      centreOnShape(m.lbState, m.shState);
      showThirdStateHeader(m);
      break;
  }
  centreOnShape(m.lbStatus, m.shStatus);
}

}  // namespace

void TfrmMain::ShowDeviceInfo() {
  enterDisplay("ShowDeviceInfo", ui::DisplayEvent::DeviceInfo);
  if (firstPollPending_) {
    // The sensor answers after its first poll went unanswered: that poll
    // runs now, before any of its readings is judged against a threshold
    // it has not told; the readings taken before it are dropped.
    ui::PollingHold hold;
    actOpros->Execute();
    // Whatever screen stands was laid out for none of its readings.
    TheDevice->layoutMode = ModeUnknown;
    return;
  }
  VELMTARVEK1& d = *TheDevice;
  // A good reply after a lost link: header and footer show again what the
  // loss covered, unless the line state has repainted them already (the
  // third line state repaints nothing).
  restoreCovered(*this, kHeaderCovered, shState, lbState);
  RestoreFooterAfterLoss();
  const int letter = d.letter;
  edLetter->SetText(letter == 0 ? QStringLiteral("?") : QString::number(letter));

  const int reported = d.reportedMode;
  if (reported == ModeNone) {
    d.currentMode = d.lastMode.load();
  } else {
    d.lastMode = reported;
    d.currentMode = reported;
  }
  const int raw = d.rawValue;

  switch (reported) {
    case ModeNormal:
      showLevelOnMonitor(*this, d, false);
      if (reported != d.layoutMode) MonitorLayout(true);
      ui::drawThresholdLine(PaintBox1, d.thresholdRaw);
      break;

    case ModeAdjustment:
      showLevelBand(*this, raw, false);
      centreOnShapeBoth(lbStatus, shStatus);
      if (reported != d.layoutMode) AdjustmentLayout(true);
      showStepHeader(*this, d.lineState);
      break;

    case ModeThreshold: {
      const StepLook before = stepLook(*this);
      edStepTres->SetText(ui::voltsText(raw));
      // Line and buttons go where the threshold stood before this reading;
      // the line for the new one follows below once it is taken.
      const int held = d.thresholdRaw;
      const int height = StepPaintBox1->Height();
      ui::drawThresholdLine(StepPaintBox1, held);
      btStepPlus->Show();
      btStepMinus->Show();
      btStepPlus->SetTop(ui::scaleLineY(height, held, 40));
      lbTresholLevel->SetTop(ui::scaleLineY(height, held, 63));
      btStepMinus->SetTop(btStepPlus->Top() + btStepPlus->Height() + 15);
      d.acceptedThreshold = raw;
      d.thresholdRaw = static_cast<std::uint8_t>(raw & 0xFF);
      shStatus->Brush().SetColor(thresholdColor(raw));
      centreOnShapeBoth(lbStatus, shStatus);
      if (reported != d.layoutMode) ThresholdLayout(true);
      if (d.thresholdRaw != d.drawnThreshold) {
        d.drawnThreshold = d.thresholdRaw.load();
        ui::drawThresholdLine(StepPaintBox1, d.thresholdRaw);
        Repaint();
      }
      showStepLineState(*this, d, before);
      break;
    }

    case ModeNone:
      // The sensor said nothing of its mode: the last mode's values, and
      // its screen laid out again in the reduced form.
      switch (d.lastMode) {
        case ModeNormal:
          showLevelOnMonitor(*this, d, true);
          MonitorLayout(false);
          ui::drawThresholdLine(PaintBox1, d.thresholdRaw);
          centreOnShapeBoth(lbStatus, shStatus);
          break;
        case ModeAdjustment:
          showLevelBand(*this, raw, true);
          AdjustmentLayout(false);
          showStepHeader(*this, d.lineState);
          centreOnShapeBoth(lbStatus, shStatus);
          break;
        case ModeThreshold: {
          const StepLook before = stepLook(*this);
          edStepTres->SetText(ui::voltsText(raw));
          // A count either way is the reading's noise, not a new threshold.
          if (std::abs(raw - d.acceptedThreshold) >= 2) {
            ui::drawThresholdLine(StepPaintBox1, d.thresholdRaw);
            d.acceptedThreshold = raw;
            d.thresholdRaw = static_cast<std::uint8_t>(raw & 0xFF);
            d.drawnThreshold = d.thresholdRaw.load();
          }
          shStatus->Brush().SetColor(thresholdColor(raw));
          centreOnShapeBoth(lbStatus, shStatus);
          ThresholdLayout(false);
          showStepLineState(*this, d, before);
          centreOnShapeBoth(lbStatus, shStatus);
          break;
        }
        default:
          centreOnShapeBoth(lbStatus, shStatus);
          break;
      }
      break;

    default:
      break;
  }

  // The receiver's supply, on every reading.
  const float supply = d.supplyVolts;
  edRxPower->SetText(ui::formatOneDecimal(supply));
  SupplyBand = ui::supplyBand(supply);
  edRxPower->SetColor(SupplyBand == 3 ? clRed : SupplyBand == 2 ? clYellow : kNormalFieldColor);
  if (SupplyBand != LastSupplyBand && reported == ModeNormal) {
    edRxPower->SetSelLength(0);
    HideCaret(edRxPower);
    LastSupplyBand = SupplyBand;
  }

  // The speed list shows the speed the sensor reports, unless the installer
  // is choosing in it.
  if (const int item = ui::speedItemOfCode(d.speedCode); item >= 0 && !cbSpeed->DroppedDown())
    cbSpeed->SetItemIndex(item);

  // The next reading compares its mode with the last one that was named.
  d.layoutMode = d.lastMode.load();
}

// ------------------------------------------------------------------ layouts

std::vector<TControl*> TfrmMain::ThresholdStepControls() {
  return {btStepPlus, btStepMinus, StepPaintBox1, cStepZone1, Image4,       Label5,
          Label6,     Label7,      Label8,        edStepTres, lbTresholLevel};
}

void TfrmMain::ShowMonitorPanels() {
  sPanel1->Show();
  sPanel3->Show();
  sPanel4->Show();
  sPanel5->Show();
  sPanel2->Show();
  sPanel9->Hide();
  sPanel10->Hide();
  lbSearch->Hide();
  ui::focusOnUnlessOnScreen(sButton1);
}

namespace {

void showThresholdStepControls(TfrmMain& m, bool visible) {
  for (TControl* c : m.ThresholdStepControls()) c->SetVisible(visible);
}

void centreStepTitle(TfrmMain& m) { ui::centreAcross(m.lbStep, m.PanelStep->Width()); }

// The line break that the closing lines of the wizard's hints start with
// (the one MsgBackDone carries): "Click Done" joined to the threshold hint
// begins a line of its own instead of running on after the hint's last word.
QString closingBreak() {
  qsizetype n = 0;
  while (n < MsgBackDone.size() && (MsgBackDone.at(n) == u'\r' || MsgBackDone.at(n) == u'\n')) ++n;
  return MsgBackDone.left(n);
}

// The monitor's panels hidden, the step column and area shown.
void showStepScreen(TfrmMain& m) {
  m.sPanel1->Show();
  m.sPanel4->Show();
  m.sPanel3->Hide();
  m.sPanel2->Hide();
  m.sPanel5->Hide();
}

}  // namespace

void TfrmMain::MonitorLayout(bool full) {
  PanelSetup->Hide();
  PanelStep->Hide();
  if (full) {
    ShowMonitorPanels();
    showThresholdStepControls(*this, false);
    edValue->SetEnabled(true);
    if (SensorCount > 1) cbAddress->SetEnabled(true);
    edRxPower->SetEnabled(true);
    edLetter->SetEnabled(true);
    // Without its scale picture the monitor still works: the picture stays
    // as it was, and the polling (alarms included) goes on.
    try {
      Image1->Picture().LoadFromFile(QString::fromLatin1(platform::art::kScale));
    } catch (const EFOpenError& e) {
      static bool reported = false;
      if (!reported) std::fprintf(stderr, "velmora: %s\n", e.what());
      reported = true;
    }
  } else {
    sPanel9->Hide();
    sPanel10->Hide();
    edValue->SetEnabled(true);
  }
  btEndSetting->Hide();
  tell(full ? ui::DisplayEvent::MonitorFull : ui::DisplayEvent::MonitorReduced);
}

void TfrmMain::AdjustmentLayout(bool full) {
  showStepScreen(*this);
  if (full) {
    // The header tells the line state here as on every screen; an alarm
    // does not turn green by entering the adjustment.
    showStepHeader(*this, TheDevice->lineState);
    shStatus->Brush().SetColor(clGreen);
  }
  PanelStep->Show();
  PanelSetup->Show();
  lbStep->Font().SetSize(18);
  lbHint->Font().SetSize(12);
  lbHint->SetTop(70);
  PanelUst->Show();
  lbHint->SetCaption(MsgAdjustStepHint + MsgClickNext);
  lbStep->SetCaption(MsgStepAdjust);
  centreStepTitle(*this);
  btBack->Hide();
  btNextStep->Hide();
  btContinue->Show();
  ui::focusOnUnlessOnScreen(btContinue);
  tell(full ? ui::DisplayEvent::AdjustmentFull : ui::DisplayEvent::AdjustmentReduced);
}

void TfrmMain::ThresholdLayout(bool full) {
  if (full) {
    sPanel9->Hide();
    sPanel10->Hide();
    lbSearch->Hide();
  }
  showStepScreen(*this);
  paintHeader(*this, clGreen);
  shStatus->Brush().SetColor(clGreen);
  PanelStep->Show();
  PanelSetup->Show();
  lbHint->Font().SetSize(12);
  lbHint->SetTop(90);
  PanelUst->Hide();
  lbStep->SetCaption(MsgStepThreshold);
  lbHint->SetCaption(MsgThresholdStepHint + closingBreak() + MsgClickDone);
  showThresholdStepControls(*this, true);
  centreStepTitle(*this);
  // The wizard's buttons stand where Done stands and lead nowhere here.
  btBack->Hide();
  btNextStep->Hide();
  btContinue->Hide();
  btEndSetting->Show();
  ui::focusOnUnlessOnScreen(btEndSetting);
  if (full) LastSupplyBand = 0;
  tell(full ? ui::DisplayEvent::ThresholdFull : ui::DisplayEvent::ThresholdReduced);
}

// ------------------------------------------------- the polling thread's side

void TReqInfoThread::ShowLineState() { frmMain->ShowLineState(); }
void TReqInfoThread::ShowNoStateAnswer() { frmMain->ShowNoStateAnswer(); }
void TReqInfoThread::ShowLinkLost() { frmMain->ShowLinkLost(); }
void TReqInfoThread::ShowDeviceInfo() { frmMain->ShowDeviceInfo(); }
