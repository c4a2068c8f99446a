// The monitor and its settings column: sound switch and alarm sound, the
// threshold scale, speed choice, the number list, the settings sequence
// (normal, adjustment, threshold, normal) and the read-only edits' caret.
//
// These handlers run while the polling thread polls the same sensor. Each
// exchange keeps its request and reply together through the port's
// exchange lock; the handlers never wait for the polling thread itself.

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "lang/slots.h"
#include "link/device.h"
#include "link/frames.h"
#include "platform/sound_qt.h"
#include "platform/vcl_thread.h"
#include "ui/MainForm.h"
#include "ui/TestThread.h"
#include "ui/centre.h"
#include "ui/convert.h"
#include "ui/focus.h"
#include "ui/format.h"
#include "ui/mode_keys.h"

namespace {

ui::SoundPlayer& soundPlayer() {
  static ui::SoundPlayer player = &platform::playSoundAsync;
  return player;
}

// Speed codes of the items of the speed lists: up to 1, 4 and 10 m/s.
constexpr std::uint8_t SpeedCodes[3] = {1, 2, 4};

// One mode key; the reply's raw value is taken when it came.
bool pressModeKey() {
  unsigned char reply[ExchangeResultSize] = {};
  if (TheDevice->SendControl(TheDevice->address, ControlParam, KeyMode, reply) != 0) return false;
  storeStatus(*TheDevice, reply, StoreRawValue);
  return true;
}

// The settings sequence's Next and Done: the mode key until a read says the
// sensor is in `wantedBits`, a key only after a read that named the mode.
// A key whose reply alone was lost has still acted: pressed again blind it
// would take the sensor one mode too far. Tells whether a read said the
// wanted mode; when not, the screen stays, and the footer says the link is
// lost unless the sensor answered a read that named no mode: that is no
// lost link, and the footer stays as it stood.
bool modeKeysTo(TfrmMain& m, int wantedBits) {
  ui::ModeRun run;
  run.wantedBits = wantedBits;
  const ui::ModeRunEnd end = ui::runModeKeys(run);
  if (end == ui::ModeRunEnd::Reached) return true;
  if (end != ui::ModeRunEnd::NoMode) m.ShowFooterLinkLost();
  return false;
}

void clearSelection(TEdit* edit) {
  edit->SetSelLength(0);
  HideCaret(edit);
}

// What the monitor shows of the sensor left behind, and what the device
// holds of it, goes before another sensor takes its place: until the new
// one answers, its number stands beside no model, threshold, speed, supply
// or letter of another.
void forgetSensor(TfrmMain& m) {
  VELMTARVEK1& d = *TheDevice;
  d.letter = 0;
  d.supplyVolts = 0.0f;
  d.speedCode = 0;
  d.rawValue = 0;
  d.thresholdRaw = 0;
  d.acceptedThreshold = 0;
  d.drawnThreshold = 255;
  d.lineState = LineThird;
  d.reportedMode = ModeNone;
  m.StatusBar1->setPanelText(0, QString());
  for (TEdit* edit : {m.edRxPower, m.edLetter, m.edValue}) edit->SetText(QString());
  m.edRxPower->SetColor(0xF2F2F2);
  m.cbSpeed->SetItemIndex(-1);
  m.cZone1->SetProgress(0);
  m.PaintBox1->Repaint();  // without its threshold line
}

}  // namespace

void ui::setSoundPlayer(SoundPlayer player) {
  soundPlayer() = player ? std::move(player) : SoundPlayer(&platform::playSoundAsync);
}

std::uint8_t ui::speedCodeOfItem(int item) { return item >= 0 && item < 3 ? SpeedCodes[item] : 0; }

int ui::speedItemOfCode(int code) {
  for (int item = 0; item < 3; ++item)
    if (SpeedCodes[item] == code) return item;
  return -1;
}

int ui::scaleClickStepCount(int height, int pressY, int thresholdRaw) {
  // The 350-pixel scales show 0 to 3 V; thresholds are whole tenths from
  // 1.0 to 2.5 V.
  const float level = static_cast<float>((height - pressY) / 116.67);
  const int target = std::clamp(ui::roundToTenths(level), 10, 25);
  const int current = ui::roundToTenths(static_cast<float>(thresholdRaw * static_cast<double>(LevelScale)));
  const int k = current - target;
  // A step key lowers the threshold one level, and from the lowest it goes
  // to the highest: a higher target is reached the long way round. A click
  // on the threshold in force sends nothing rather than a full turn.
  if (k > 0) return k;
  if (k < 0) return std::max(16 + k, 0);
  return 0;
}

// ------------------------------------------------------------------- sound

void TfrmMain::PlayAlarmSound() {
  if (!(SoundOn && AlarmArmed)) return;
  if (soundPlayer()) soundPlayer()(AlarmSoundFile);
  // One sound a second at most: Timer4 re-arms it.
  AlarmArmed = 0;
  Timer4->SetEnabled(true);
}

void TfrmMain::Timer4Timer(TObject* /*Sender*/) {
  AlarmArmed = 1;
  Timer4->SetEnabled(false);
}

void TfrmMain::sbtSoundClick(TObject* /*Sender*/) {
  const QString& glyph = SoundOn ? SoundOffGlyphFile : SoundOnGlyphFile;
  // The switch works without its pictures: a missing or broken one leaves
  // the picture it has.
  if (QFileInfo::exists(glyph)) {
    try {
      sbtSound->Glyph().LoadFromFile(glyph);
    } catch (const EFOpenError&) {
    }
  }
  SoundOn = SoundOn ? 0 : 1;
}

// ------------------------------------------------------- the read-only edits

void TfrmMain::FormPaint(TObject* /*Sender*/) {
  edRxPower->SetSelStart(0);
  edValue->SetSelStart(0);
}

void TfrmMain::cbAddressCloseUp(TObject* /*Sender*/) { clearSelection(edRxPower); }

void TfrmMain::cbSpeedCloseUp(TObject* /*Sender*/) { clearSelection(edRxPower); }

void TfrmMain::edRxPowerMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  clearSelection(edRxPower);
}

void TfrmMain::edLetterMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  clearSelection(edLetter);
}

void TfrmMain::edValueMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  clearSelection(edValue);
}

// ------------------------------------------------------- the threshold scale

void TfrmMain::PaintBox1MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                                  int /*X*/, int Y) {
  ScaleClickY = Y;
}

void TfrmMain::PaintBox1Click(TObject* /*Sender*/) { StepsForScaleClick(PaintBox1->Height()); }

void TfrmMain::Image1MouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                               int /*X*/, int Y) {
  ScaleClickY = Y;
}

void TfrmMain::Image1Click(TObject* /*Sender*/) { StepsForScaleClick(Image1->Height()); }

void TfrmMain::StepsForScaleClick(int height) {
  if (TheDevice->currentMode != ModeThreshold) return;
  const int count = ui::scaleClickStepCount(height, ScaleClickY, TheDevice->thresholdRaw);
  lbWaitTres->Show();
  pbWaitTres->Show();
  StepThreshold(count, pbWaitTres);
  lbWaitTres->Hide();
  pbWaitTres->Hide();
}

void TfrmMain::StepThreshold(int count, TProgressBar* bar) {
  VELMTARVEK1& device = *TheDevice;
  bar->SetPosition(0);
  for (int step = 0; step < count; ++step) {
    bar->SetMax(count);
    unsigned char reply[ExchangeResultSize] = {};
    const int sent = device.SendControl(device.address, ControlParam, KeyStep, reply);
    if (sent == 0) storeStatus(device, reply, StoreRawValue);
    // A key without any reply never reached a sensor that listens: the
    // remaining steps would only freeze the window for nothing.
    if (sent == -1) {
      bar->Hide();
      ShowFooterLinkLost();
      return;
    }
    TThread::Sleep(ui::timing().stepPauseMs);
    bar->SetPosition(bar->Position() + 1);
    // The sensor takes the new level with this read; its reply tells
    // nothing the next reading won't.
    unsigned char read[ExchangeResultSize] = {};
    device.SendControl(device.address, ControlParam, KeyNone, read);
    TThread::Sleep(ui::timing().stepPauseMs);
    // The loop keeps the message loop from running: the window shows the
    // bar's progress only by being painted here.
    Repaint();
  }
}

// ------------------------------------------------------- speed and number

void TfrmMain::cbSpeedChange(TObject* /*Sender*/) {
  unsigned char reply[ExchangeResultSize] = {};
  if (TheDevice->SendSpeed(TheDevice->address, ControlParam, ui::speedCodeOfItem(cbSpeed->ItemIndex()), reply) == 0) {
    storeStatus(*TheDevice, reply, StoreRawValue | StoreSpeed);
    return;
  }
  // The list shows the speed the sensor has, not the one it did not take;
  // should the request have reached it after all, the next reading says so.
  cbSpeed->SetItemIndex(ui::speedItemOfCode(TheDevice->speedCode));
  ShowFooterLinkLost();
}

void TfrmMain::cbAddressChange(TObject* /*Sender*/) {
  // Only a number picked from the list switches the sensor; typed text
  // chooses none.
  if (cbAddress->ItemIndex() < 0) return;
  // The new sensor's threshold, mode and speed are learnt before any of its
  // readings is judged; meanwhile the polling thread stays off the line, so
  // the mode keys of that first poll show no step screen, and a reading of
  // the sensor left behind shows nothing.
  ui::PollingHold hold;
  // A sensor the tool's keys may have left out of normal mode is not left
  // so behind the installer's back: it goes back first, a key only after a
  // read, as the wizard's list does. One that does not say it is back does
  // not keep the installer from the others; its mark stays, for a switch
  // back to it and for the end. Once the tool is asked to end (an end
  // signal, the window's close), the switch presses no key and starts no
  // poll: the end brings back the sensor in hand and every marked one
  // itself, a key only after a read.
  const std::size_t left = TheDevice->address;
  if (SensorLeftNormal()) {
    const bool back = ui::backToNormal(false, 0, [this] { return EndAskedDuringSequence(); });
    // The sensor stays in hand with its mark.
    if (EndAsked()) return;
    if (!back && left < leftBehind_.size()) leftBehind_.set(left);
    SetSensorLeftNormal(false);
  }
  forgetSensor(*this);
  SwitchSensor(cbAddress, cbStepAddress);
  const std::size_t chosen = TheDevice->address;
  if (chosen < leftBehind_.size() && leftBehind_.test(chosen)) {
    leftBehind_.reset(chosen);
    SetSensorLeftNormal(true);
  }
  if (EndAskedDuringSequence()) return;
  actOpros->Execute();
}

void TfrmMain::SwitchSensor(TComboBox* chosen, TComboBox* other) {
  const int number = StrToInt(chosen->Text().mid(2));
  TheDevice->address = static_cast<std::uint16_t>(number);
  // The model shown is the one in hand's own: none until it answers.
  StatusBar1->setPanelText(0, QString());
  TThread::Sleep(ui::timing().sensorSwitchPauseMs);
  unsigned char reply[ExchangeResultSize] = {};
  if (TheDevice->QueryInfo(TheDevice->address, reply) == 0) {
    ShowIdentifiedModel(reply[1]);
    StatusBar1->setPanelText(2, MsgUniqueNumber + QString::number(number));
  }
  other->SetItemIndex(chosen->ItemIndex());
  edAddr->SetText(QString::number(number));
  edAddr->SetAlignment(taCenter);
}

// --------------------------------------------------- the settings sequence

void TfrmMain::sButton1Click(TObject* /*Sender*/) {
  // What the step screen changes, to put back should the key not reach
  // the sensor: the screen follows the sensor's mode, and a sensor still in
  // normal mode would leave a step screen with no way out.
  struct Shown {
    TControl* control;
    bool visible;
  };
  std::vector<Shown> before;
  for (TControl* c : std::initializer_list<TControl*>{sPanel1, sPanel2, sPanel3, sPanel4, sPanel5, PanelStep,
                                                     PanelSetup, PanelUst, btBack, btNextStep})
    before.push_back({c, c->Visible()});
  const TColor statusColor = shStatus->Brush().Color();
  const QString stepCaption = lbStep->Caption();
  const int stepSize = lbStep->Font().Size();
  const int hintSize = lbHint->Font().Size();
  const int stepLeft = lbStep->Left();

  sPanel1->Show();
  sPanel4->Show();
  sPanel3->Hide();
  sPanel2->Hide();
  sPanel5->Hide();
  shStatus->Brush().SetColor(clGreen);
  PanelStep->Show();
  PanelSetup->Show();
  lbStep->Font().SetSize(18);
  lbHint->Font().SetSize(12);
  PanelUst->Show();
  lbStep->SetCaption(MsgStepAdjust);
  ui::centreAcross(lbStep, PanelStep->Width());
  btBack->Hide();
  btNextStep->Hide();
  Repaint();

  // A key whose reply alone was lost has still acted, and the screen
  // follows the sensor's mode one reading later: the end must look at the
  // sensor either way (it reads before it presses).
  const bool taken = pressModeKey();
  SetSensorLeftNormal(true);
  if (taken) return;

  for (const Shown& s : before) s.control->SetVisible(s.visible);
  shStatus->Brush().SetColor(statusColor);
  lbStep->SetCaption(stepCaption);
  lbStep->Font().SetSize(stepSize);
  lbHint->Font().SetSize(hintSize);
  lbStep->SetLeft(stepLeft);
  ui::focusOn(sButton1);
}

void TfrmMain::btContinueClick(TObject* /*Sender*/) {
  // The screen follows the sensor: a sensor that no read says is in
  // threshold mode leaves the adjustment screen standing, and the next
  // click tries again.
  if (!modeKeysTo(*this, ModeBitsThreshold)) return;
  lbHint->Font().SetSize(12);
  shStatus->Brush().SetColor(clGreen);
  PanelUst->Hide();
  lbStep->SetCaption(MsgStepThreshold);
  lbHint->SetCaption(MsgThresholdStepHint);
  for (TControl* c : ThresholdStepControls()) c->Show();
  ui::centreAcross(lbStep, PanelStep->Width());
  btContinue->Hide();
  btEndSetting->Show();
  ui::focusOn(btEndSetting);
}

void TfrmMain::btEndSettingClick(TObject* /*Sender*/) {
  // A sensor left in threshold mode behind the monitor would show no alarm:
  // the threshold screen stays until a read says normal mode.
  if (!modeKeysTo(*this, ModeBitsNormal)) return;
  SetSensorLeftNormal(false);
  btEndSetting->Hide();
  PanelSetup->Hide();
  PanelStep->Hide();
  ShowMonitorPanels();
  for (TControl* c : ThresholdStepControls()) c->Hide();
  lbStepTres2->Hide();
  Timer_Tres->SetEnabled(false);
}
