// The six-step setup wizard: navigation, the measurement steps' timers and
// the threshold step's controls.
//
// Everything here runs on the user-interface thread. Until the finish
// starts the polling thread, the wizard's handlers are the only senders on
// the line; each exchange and each pause blocks the window.

#include <QVariant>

#include <optional>
#include <vector>

#include "lang/language.h"
#include "lang/slots.h"
#include "link/device.h"
#include "link/frames.h"
#include "platform/vcl_dialogs.h"
#include "platform/vcl_thread.h"
#include "ui/MainForm.h"
#include "ui/TestThread.h"
#include "ui/centre.h"
#include "ui/focus.h"
#include "ui/format.h"
#include "ui/mode_keys.h"
#include "ui/scale.h"

namespace {

// What a step brings with it, whichever way it is entered. Step 1's title
// depends on how the wizard began and is chosen where it is set.
struct StepInfo {
  const QString* title;
  TTimer* TfrmMain::*timer;  // the step's own reading timer, or none
  bool identify;             // Timer_ReqID runs on the step
  bool greenOnArrival;       // shStatus turns green on arrival
};

const StepInfo kSteps[7] = {
    {nullptr, nullptr, false, false},                                // (no step 0)
    {nullptr, nullptr, true, false},                                 // 1 number or choice of sensor
    {&MsgStepSupply, &TfrmMain::Timer_RxPower, false, false},        // 2 supply
    {&MsgStepLetter, nullptr, true, false},                          // 3 letter (its own colour)
    {&MsgStepSpeed, nullptr, true, true},                            // 4 speed
    {&MsgStepAdjust, &TfrmMain::Timer_Ust, false, true},             // 5 adjustment
    {&MsgStepThreshold, &TfrmMain::Timer_Tres, false, true},         // 6 threshold
};

// Font size of the step title in points for each step change (rows: forward
// to 2..6, then back to 1..5) and language code (columns below); 0 keeps
// the size. The codes without a column keep it too.
constexpr int kTitleColumns[10] = {0, 1, 2, 3, 4, 6, 8, 9, 10, 11};
constexpr int kTitleSizes[10][10] = {
    {18, 18, 16, 15, 16, 18, 15, 16, 16, 16},  // forward to 2
    {18, 18, 13, 15, 16, 18, 16, 18, 18, 16},  // forward to 3
    {16, 16, 13, 15, 16, 16, 16, 18, 18, 0},   // forward to 4
    {16, 16, 16, 16, 16, 18, 16, 18, 18, 18},  // forward to 5
    {16, 16, 16, 16, 16, 16, 16, 16, 16, 18},  // forward to 6
    {18, 18, 14, 18, 16, 18, 18, 18, 16, 16},  // back to 1
    {18, 18, 16, 18, 16, 18, 18, 16, 18, 16},  // back to 2
    {18, 18, 13, 18, 16, 18, 18, 18, 18, 16},  // back to 3
    {16, 16, 12, 16, 16, 16, 16, 18, 18, 16},  // back to 4
    {16, 16, 16, 16, 16, 16, 16, 18, 18, 16},  // back to 5
};

// Font size of the title on the wizard's first opening; 0 keeps it.
int openingTitleSize(int languageCode) {
  switch (languageCode) {
    case 0: case 1: case 3: case 6: case 8: case 9: return 18;
    case 2: return 14;
    case 4: case 10: case 11: return 16;
    default: return 0;
  }
}

int titleSize(int row, int languageCode) {
  for (int column = 0; column < 10; ++column)
    if (kTitleColumns[column] == languageCode) return kTitleSizes[row][column];
  return 0;
}

// Set on the window while a return to normal mode (the finish's, or the
// one before another sensor is chosen on step 1) has failed and said so in
// the footer: the threshold step's ticks must not write over that notice
// before the installer has read it and acted again.
constexpr const char* kFinishNotice = "wizardFinishNotice";

bool finishNoticeShown(const TfrmMain& m) { return m.property(kFinishNotice).toBool(); }
void setFinishNotice(TfrmMain& m, bool shown) { m.setProperty(kFinishNotice, shown); }

// The notice of a return to normal mode that did not take is stale once the
// installer acts again; what follows tells anew. A threshold change tells
// its own progress: a notice left standing would hold the footer at that
// progress text, and a later alarm would turn it red beside the wrong words.
void clearFinishNotice(TfrmMain& m) {
  if (!finishNoticeShown(m)) return;
  m.lbStatus->SetCaption(QString());
  setFinishNotice(m, false);
}

// Set on the window while the letter step has no letter of the sensor in
// hand to show: the read that brings it went unanswered, or the sensor fell
// silent on the step. The step then shows the lost link and no letter, and
// reads again once the sensor answers.
constexpr const char* kLetterUnread = "wizardLetterUnread";

bool letterUnread(const TfrmMain& m) { return m.property(kLetterUnread).toBool(); }
void setLetterUnread(TfrmMain& m, bool unread) { m.setProperty(kLetterUnread, unread); }

// What a step shows in the work area.
std::vector<TControl*> stepControls(TfrmMain& m, int step) {
  switch (step) {
    case 1:
      if (NumberChangeFirst == 1) return {m.PanelNumberChange};
      return {m.PanelAddress};
    case 2: return {m.PanelRxPower};
    case 3: return {m.PanelLetter};
    case 4: return {m.PanelSpeed};
    case 5: return {m.PanelUst};
    case 6: return m.ThresholdStepControls();
    default: return {};
  }
}

void centreStatus(TfrmMain& m) { ui::centreOn(m.lbStatus, m.shStatus); }

// The footer's text as the threshold step writes it: held while the
// finish's notice stands.
void setStepStatus(TfrmMain& m, const QString& text) {
  if (!finishNoticeShown(m)) m.lbStatus->SetCaption(text);
}

// A lost reply on the adjustment or threshold step: the installer sees it
// in the footer as the polling shows it, and the values held stay.
void showStepLinkLost(TfrmMain& m) {
  m.KeepFooterBeforeLoss();
  m.shStatus->Brush().SetColor(clGray);
  setStepStatus(m, MsgLinkError);
  centreStatus(m);
}

// A return to normal mode that did not take, said on the lost-link grey: a
// failure never stands on green. A look an earlier loss kept is put back
// first, so that no later good reply puts it over the notice.
void showNotBackToNormal(TfrmMain& m) {
  m.RestoreFooterAfterLoss();
  m.shStatus->Brush().SetColor(clGray);
  m.lbStatus->SetCaption(MsgNotBackToNormal);
  centreStatus(m);
  setFinishNotice(m, true);
}

bool statusRead(unsigned char* reply) {
  return TheDevice->SendControl(TheDevice->address, ControlParam, KeyNone, reply) == 0;
}

// One press of the mode key; what its reply says is left to the status
// reads that follow.
void modeKey() {
  unsigned char reply[ExchangeResultSize] = {};
  TheDevice->SendControl(TheDevice->address, ControlParam, KeyMode, reply);
}

// Two mode keys with their pauses, the step's timer off meanwhile; the
// next tick tells whether the sensor reached the wanted mode. A tool asked
// to end meanwhile presses no more: the sensor is marked from the
// adjustment step on, and the end brings it back.
void modeSwitch(TfrmMain& m, TTimer* timer, const QString& text) {
  if (m.EndAsked()) return;
  timer->SetEnabled(false);
  modeKey();
  setStepStatus(m, text);
  centreStatus(m);
  m.Repaint();
  TThread::Sleep(ui::timing().modeKeyPauseMs);
  if (m.EndAskedDuringSequence()) return;
  modeKey();
  TThread::Sleep(ui::timing().modeKeyPauseMs);
  timer->SetEnabled(true);
}

// The opening of an adjustment or threshold tick: a status read, and when
// the sensor is in one of the two other modes, the switch to the step's
// mode (`wantedBits`). Only a sensor found in the step's mode gets the
// reading, whose raw value comes back. A lost reply shows in the footer and
// ends the tick with the values held.
std::optional<int> readInStepMode(TfrmMain& m, int wantedBits, TTimer* timer, const QString& switchText) {
  unsigned char first[ExchangeResultSize] = {};
  if (!statusRead(first)) {
    showStepLinkLost(m);
    return std::nullopt;
  }
  // The sensor answers again: the footer shows what the loss covered until
  // the step writes it anew.
  m.RestoreFooterAfterLoss();
  const int mode = storeStatus(*TheDevice, first, 0).modeBits;
  const bool otherMode = mode == ModeBitsNormal || mode == ModeBitsAdjustment || mode == ModeBitsThreshold;
  if (otherMode && mode != wantedBits) {
    modeSwitch(m, timer, switchText);
    return std::nullopt;
  }
  if (mode != wantedBits) return std::nullopt;

  unsigned char reading[ExchangeResultSize] = {};
  if (!statusRead(reading)) {
    showStepLinkLost(m);
    return std::nullopt;
  }
  return storeStatus(*TheDevice, reading, StoreRawValue).rawValue;
}

void setTitle(TfrmMain& m, int step, int sizeRow) {
  if (const int size = titleSize(sizeRow, LanguageIndex); size != 0) m.lbStep->Font().SetSize(size);
  m.lbHint->Font().SetSize(12);
  const QString& title = step == 1 ? (NumberChangeFirst == 1 ? MsgStepSetNumber : MsgStepChooseSensor)
                                   : *kSteps[step].title;
  m.lbStep->SetCaption(MsgStep + QString::number(step) + QStringLiteral(": ") + title);
  ui::centreAcross(m.lbStep, m.PanelStep->Width());
}

QString hintOf(int step, bool back) {
  switch (step) {
    case 1:
      if (NumberChangeFirst == 1) return MsgSetNumberHint;
      return back ? MsgChooseSensorHint + MsgClickNext : MsgChooseSensorHint;
    case 2: return MsgSupplyHint;
    case 4: return MsgSpeedHint;
    case 5: return MsgAdjustStepHint + MsgBackNext;
    case 6: return MsgThresholdStepHint + MsgBackDone;
    default: return {};  // step 3: the letter rule's
  }
}

// Letter 0: no letter set on the receiver. The installer may still go on.
void applyLetterRule(TfrmMain& m, int letter) {
  const bool set = letter >= 1 && letter <= 7;
  m.edStepLetter->SetText(set ? QString::number(letter) : QStringLiteral("?"));
  m.shStatus->Brush().SetColor(set ? clGreen : clRed);
  m.lbStepLetter2->SetCaption(set ? MsgLetterOk : MsgLetterWrong);
  m.lbStepLetter2->SetVisible(!set);
  m.lbHint->SetCaption(set ? MsgLetterHintOk : MsgLetterHintFix);
}

// No letter read from the sensor in hand: nothing of a letter stands, and
// neither hint of the rule, which both speak of the letter shown.
void showLetterLost(TfrmMain& m) {
  m.ShowFooterLinkLost();
  m.edStepLetter->SetText(QString());
  m.lbStepLetter2->Hide();
  m.lbHint->SetCaption(QString());
}

void showLetter(TfrmMain& m) {
  if (letterUnread(m)) {
    showLetterLost(m);
  } else {
    applyLetterRule(m, TheDevice->letter);
  }
}

// The letter step's read: the letter, and the speed that step 4 shows.
void readLetter(TfrmMain& m) {
  unsigned char reply[ExchangeResultSize] = {};
  const bool read = statusRead(reply);
  if (read) storeStatus(*TheDevice, reply, StoreLetter | StoreSpeed);
  setLetterUnread(m, !read);
}

// Selects the item of a speed code without raising the list's change, so
// no speed is sent; an unknown code leaves the selection.
void applySpeedRule(TComboBox* list, int code) {
  const int item = code == 1 ? 0 : code == 2 ? 1 : code == 4 ? 2 : -1;
  if (item >= 0) list->SetItemIndex(item);
}

// One step change, forward or back, between neighbouring steps 1 to 6.
void moveTo(TfrmMain& m, int from, int to) {
  const bool back = to < from;
  VELMTARVEK1& device = *TheDevice;

  if (from == 6) {
    // Out of threshold mode; the adjustment timer brings the sensor on.
    m.Timer_ReqID->SetEnabled(false);
    modeKey();
    TThread::Sleep(ui::timing().leaveThresholdPauseMs);
  }
  if (from == 2 && to == 3) readLetter(m);

  for (TControl* c : stepControls(m, from)) c->Hide();
  for (TControl* c : stepControls(m, to)) c->Show();
  setTitle(m, to, back ? 5 + (to - 1) : to - 2);
  if (to != 3) m.lbHint->SetCaption(hintOf(to, back));

  // The step's colour is no word about the link: a lost-link notice of the
  // step left behind gives way to what it covered rather than stand on it.
  if (to == 3 || kSteps[to].greenOnArrival) {
    m.RestoreFooterAfterLoss();
    if (m.lbStatus->Caption() == MsgLinkError) m.lbStatus->SetCaption(QString());
  }
  if (to == 3) showLetter(m);
  if (to == 4) {
    m.lbStepSpeed2->Hide();
    applySpeedRule(m.cbStepSpeed, device.speedCode);
  }
  // From the adjustment step on the sensor may be out of normal mode: it is
  // brought back before another sensor takes its place or the tool ends.
  if (to == 5) m.SetSensorLeftNormal(true);
  if (kSteps[to].greenOnArrival) m.shStatus->Brush().SetColor(clGreen);
  if (back && (to == 4 || (to == 1 && NumberChangeFirst == 1))) m.lbStatus->SetCaption(QString());

  if (TTimer* TfrmMain::*timer = kSteps[to].timer) (m.*timer)->SetEnabled(true);
  m.Timer_ReqID->SetEnabled(kSteps[to].identify);
  m.btBack->SetEnabled(to != 1);
  if (to == 6) m.btNextStep->SetCaption(MsgDone);
  if (from == 6) m.btNextStep->SetCaption(MsgNext);
}

// The last step: the sensor back to normal mode, then the monitor. Tells
// success only when the sensor reports normal mode; otherwise the wizard
// stays on the threshold step. Returns whether it finished.
bool finish(TfrmMain& m) {
  // The threshold step holds the sensor in threshold mode. A tool asked to
  // end meanwhile presses no more: the end brings the sensor back.
  if (!ui::backToNormal(true, 0, [&m] { return m.EndAskedDuringSequence(); })) {
    if (m.EndAsked()) return false;
    m.Timer_Tres->SetEnabled(true);
    showNotBackToNormal(m);
    return false;
  }
  m.SetSensorLeftNormal(false);
  // The sensor answered: success is not told beside the lost link that an
  // earlier reading left in the footer. Without a look kept to put back,
  // the footer is the threshold step's green.
  if (!m.RestoreFooterAfterLoss() && m.lbStatus->Caption() == MsgLinkError) {
    m.shStatus->Brush().SetColor(clGreen);
    m.lbStatus->SetCaption(QString());
  }
  centreStatus(m);

  m.Timer_ReqID->SetEnabled(true);
  ShowMessage(MsgSetupComplete);
  m.Timer_ReqID->SetEnabled(false);
  m.PanelSetup->Hide();
  m.PanelStep->Hide();
  m.ShowMonitorPanels();
  for (TControl* c : m.ThresholdStepControls()) c->Hide();
  m.Timer_Tres->SetEnabled(false);
  InfoThread->Start();
  applySpeedRule(m.cbSpeed, TheDevice->speedCode);
  return true;
}

// The frame of every click of the two step buttons.
void stepClick(TfrmMain& m, bool forward) {
  const int step = WizardStep;
  if (step < (forward ? 1 : 2) || step > 6) return;
  clearFinishNotice(m);
  m.Timer_RxPower->SetEnabled(false);
  m.Timer_Ust->SetEnabled(false);
  m.Timer_Tres->SetEnabled(false);
  m.StatusBar1->setPanelText(2, MsgUniqueNumber + QString::number(TheDevice->address.load()));

  bool moved = true;
  if (!forward) {
    moveTo(m, step, step - 1);
  } else if (step == 6) {
    moved = finish(m);
  } else {
    moveTo(m, step, step + 1);
  }
  if (moved) WizardStep = static_cast<std::int16_t>(step + (forward ? 1 : -1));

  m.lbStep->SetTop((m.sBevel1->Top() - m.lbStep->Height()) / 2);
  centreStatus(m);
  ui::centreOn(m.lbState, m.shState);
}

void stepScaleClick(TfrmMain& m, int height) {
  clearFinishNotice(m);
  m.lbStatus->SetCaption(MsgThresholdChanging);
  const int held = TheDevice->thresholdRaw;
  const int count = ui::scaleClickStepCount(height, ScaleClickY, held);
  m.pbStepWaitTres->SetPosition(0);
  m.pbStepWaitTres->Show();
  m.StepThreshold(count, m.pbStepWaitTres);
  m.StepPaintBox1->Repaint();
  // The new threshold is known only at the next reading, which places the
  // line and the buttons anew.
  ui::drawThresholdLine(m.StepPaintBox1, held);
  const int y = ui::scaleLineY(m.StepPaintBox1->Height(), held);
  m.btStepPlus->SetTop(y + 45);
  m.btStepMinus->SetTop(m.btStepPlus->Top() + m.btStepPlus->Height() + 15);
  m.pbStepWaitTres->Hide();
}

}  // namespace

// ------------------------------------------------------------- navigation

void TfrmMain::ShowWizardStepOne() {
  sPanel1->Show();
  sPanel4->Show();
  sPanel3->Hide();
  shState->Brush().SetColor(clGreen);
  shStatus->Brush().SetColor(clGreen);
  PanelStep->Show();
  PanelSetup->Show();
  btBack->Show();
  btNextStep->Show();
  btContinue->Hide();

  WizardStep = 1;
  if (const int size = openingTitleSize(LanguageIndex); size != 0) lbStep->Font().SetSize(size);
  lbHint->Font().SetSize(12);

  int found = 0;
  for (int flag : FoundTable) found += flag == 1 ? 1 : 0;

  const QString stepOne = MsgStep + QStringLiteral("1: ");
  if (FoundTable[0] == 1) {
    // A sensor still has the number every new sensor has: give it its own
    // number first.
    PanelNumberChange->Show();
    lbState->SetCaption(QString());
    lbStep->SetCaption(stepOne + MsgStepSetNumber);
    lbHint->SetCaption(MsgSetNumberHint);
    NumberChangeFirst = 1;
  } else {
    PanelAddress->Show();
    lbState->SetCaption(QString());
    lbStep->SetCaption(stepOne + MsgStepChooseSensor);
    lbHint->SetCaption(MsgChooseSensorHint);
    lbStepAddress2->SetCaption(MsgSensorQuantity + QString::number(found));
    NumberChangeFirst = 0;
  }
  lbStatus->SetCaption(QString());

  ui::centreOnBoth(lbState, shState);
  ui::centreOnBoth(lbStatus, shStatus);
  ui::centreAcross(lbStep, PanelStep->Width());
  lbStep->SetTop((sBevel1->Top() - lbStep->Height()) / 2);
  ui::focusOn(btNextStep);
}

void TfrmMain::btNextStepClick(TObject* /*Sender*/) { stepClick(*this, true); }

void TfrmMain::btBackClick(TObject* /*Sender*/) { stepClick(*this, false); }

void TfrmMain::cbStepAddressChange(TObject* /*Sender*/) {
  if (cbStepAddress->ItemIndex() < 0) return;
  clearFinishNotice(*this);
  if (SensorLeftNormal()) {
    // Once the tool is asked to end, no key goes: the sensor stays in hand
    // with its mark, and the end brings it back.
    if (!ui::backToNormal(false, 0, [this] { return EndAskedDuringSequence(); })) {
      if (EndAsked()) return;
      // The sensor stays the one in hand, and the list says so.
      const int held = TheDevice->address;
      for (int i = 0; i < cbStepAddress->Items().Count(); ++i)
        if (cbStepAddress->Items().Strings(i) == ui::numberListEntry(held)) cbStepAddress->SetItemIndex(i);
      showNotBackToNormal(*this);
      return;
    }
    SetSensorLeftNormal(false);
  }
  if (EndAsked()) return;
  SwitchSensor(cbStepAddress, cbAddress);
}

// ------------------------------------------------------ measurement steps

void TfrmMain::Timer_RxPowerTimer(TObject* /*Sender*/) {
  unsigned char reply[ExchangeResultSize] = {};
  if (statusRead(reply)) {
    // The sensor answers: a lost-link notice (a number change that was not
    // answered) gives way before the supply colours the footer.
    RestoreFooterAfterLoss();
    const float volts = storeStatus(*TheDevice, reply, StoreSupply).supplyVolts;
    edStepRxPower->SetText(ui::formatOneDecimal(volts));
    switch (ui::supplyBand(volts)) {
      case 3:
        shStatus->Brush().SetColor(clRed);
        lbStepRxPower2->SetCaption(MsgSupplyOutOfRange);
        break;
      case 2:
        shStatus->Brush().SetColor(clYellow);
        lbStepRxPower2->SetCaption(MsgSupplyNearLimit);
        break;
      default:
        shStatus->Brush().SetColor(clGreen);
        lbStepRxPower2->SetCaption(MsgSupplyNormal);
        break;
    }
  } else {
    // A supply the sensor does not report now is none to judge: the step
    // shows the lost link until the sensor answers again.
    ShowFooterLinkLost();
    edStepRxPower->SetText(QString());
    lbStepRxPower2->SetCaption(QString());
  }
  ui::centreAcross(lbStepRxPower2, PanelRxPower->Width());
  centreStatus(*this);
}

void TfrmMain::WizardIdentifyAnswered(bool answered) {
  switch (WizardStep) {
    case 3:
      if (!answered) {
        setLetterUnread(*this, true);
        showLetterLost(*this);
        return;
      }
      if (!letterUnread(*this)) return;
      // The sensor is back: its letter is read anew before any is shown.
      readLetter(*this);
      if (letterUnread(*this)) return;
      RestoreFooterAfterLoss();
      showLetter(*this);
      centreStatus(*this);
      break;
    case 4:
      // A speed request that went unanswered left the lost link standing.
      if (answered) RestoreFooterAfterLoss();
      break;
    default: break;
  }
}

void TfrmMain::cbStepSpeedChange(TObject* /*Sender*/) {
  unsigned char reply[ExchangeResultSize] = {};
  const std::uint8_t code = ui::speedCodeOfItem(cbStepSpeed->ItemIndex());
  if (TheDevice->SendSpeed(TheDevice->address, ControlParam, code, reply) == 0) {
    storeStatus(*TheDevice, reply, StoreRawValue | StoreSpeed);
    RestoreFooterAfterLoss();
    return;
  }
  // The list shows the speed the sensor last reported, not one it did not
  // take.
  cbStepSpeed->SetItemIndex(ui::speedItemOfCode(TheDevice->speedCode));
  ShowFooterLinkLost();
}

void TfrmMain::Timer_UstTimer(TObject* /*Sender*/) {
  const std::optional<int> reading = readInStepMode(*this, ModeBitsAdjustment, Timer_Ust, MsgToAdjustMode);
  if (!reading) return;
  const int raw = *reading;
  edStepUst->SetText(ui::voltsText(raw));
  const double volts = ui::voltsOf(raw);
  struct Band {
    TColor color;
    const QString* text;
  };
  const Band band = volts <= 0.1   ? Band{clRed, &MsgNoSignal}
                    : volts <= 0.6 ? Band{clYellow, &MsgSignalLowZone}
                    : volts < 2.7  ? Band{clGreen, &MsgSignalTuneToMax}
                    : volts <= 3.0 ? Band{clYellow, &MsgSignalHighZone}
                                   : Band{clNone, nullptr};
  if (band.text != nullptr) {
    shStatus->Brush().SetColor(band.color);
    lbStatus->SetCaption(*band.text);
    lbStatus->Font().SetSize(12);
  }
  centreStatus(*this);
}

void TfrmMain::Timer_TresTimer(TObject* /*Sender*/) {
  VELMTARVEK1& device = *TheDevice;
  const std::optional<int> reading = readInStepMode(*this, ModeBitsThreshold, Timer_Tres, MsgToThresholdMode);
  if (!reading) return;
  const int raw = *reading;
  device.thresholdRaw = static_cast<std::uint8_t>(raw);

  unsigned char state[ExchangeResultSize] = {};
  if (device.QueryState(device.address, state) == 0) device.lineState = decodeLineState(state, device.lineState);

  edStepTres->SetText(ui::voltsText(raw));
  StepPaintBox1->Repaint();
  ui::drawThresholdLine(StepPaintBox1, raw);
  const int height = StepPaintBox1->Height();
  btStepPlus->SetTop(ui::scaleLineY(height, raw, 35));
  lbTresholLevel->SetTop(ui::scaleLineY(height, raw, 63));
  btStepMinus->SetTop(btStepPlus->Top() + btStepPlus->Height() + 20);

  // While a notice stands the footer keeps its words and their grey.
  const bool notice = finishNoticeShown(*this);
  if (device.lineState == LineNorm) {
    setStepStatus(*this, MsgNorm);
    if (!notice) shStatus->Brush().SetColor(clGreen);
    cStepZone1->SetForeColor(clGreen);
    cStepZone1->SetProgress(0);
  } else if (device.lineState == LineAlarm) {
    setStepStatus(*this, MsgAlarm);
    if (!notice) shStatus->Brush().SetColor(clRed);
    cStepZone1->SetForeColor(clRed);
    cStepZone1->SetProgress(cStepZone1->MaxValue());
  }
  centreStatus(*this);
}

// ---------------------------------------------------- threshold controls

void TfrmMain::btStepMinusClick(TObject* /*Sender*/) {
  pbStepWaitTres->SetPosition(0);
  pbStepWaitTres->Show();
  clearFinishNotice(*this);
  lbStatus->SetCaption(MsgThresholdChanging);
  StepThreshold(1, pbStepWaitTres);
  Repaint();
  pbStepWaitTres->Hide();
  StepPaintBox1->Repaint();
  // The repaint erases the line; it stands at the last level known until
  // a reading tells the new one, also while the sensor does not answer.
  ui::drawThresholdLine(StepPaintBox1, TheDevice->thresholdRaw);
}

void TfrmMain::btStepPlusClick(TObject* /*Sender*/) {
  // One level up is fifteen levels down on the sixteen-level ring.
  pbStepWaitTres->SetPosition(0);
  pbStepWaitTres->Show();
  clearFinishNotice(*this);
  lbStatus->SetCaption(MsgThresholdChanging);
  StepThreshold(15, pbStepWaitTres);
  pbStepWaitTres->Hide();
}

void TfrmMain::StepPaintBox1MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                                      int /*X*/, int Y) {
  ScaleClickY = Y;
}

void TfrmMain::StepPaintBox1Click(TObject* /*Sender*/) { stepScaleClick(*this, StepPaintBox1->Height()); }

void TfrmMain::Image4MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int /*X*/,
                               int Y) {
  ScaleClickY = Y;
}

void TfrmMain::Image4Click(TObject* /*Sender*/) { stepScaleClick(*this, Image4->Height()); }
