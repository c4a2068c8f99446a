// Connection choice, automatic search, manual connection and the first poll
// of a found sensor.
//
// Everything here runs on the user-interface thread before the polling
// thread is started, and blocks it while requests are on the line: the
// sweep and the poll repaint the window themselves so the progress shows.
// Conversions of port names and numbers raise EConvertError, which the
// platform's guard around every handler shows in the error box.

#include <QCoreApplication>
#include <QFileInfo>

#include <initializer_list>
#include <optional>

#include "lang/language.h"
#include "lang/model_table.h"
#include "lang/slots.h"
#include "link/device.h"
#include "link/frames.h"
#include "link/port_list.h"
#include "link/serial_port.h"
#include "platform/end_signals.h"
#include "platform/screen.h"
#include "platform/vcl_application.h"
#include "ui/MainForm.h"
#include "ui/Mastersettingform.h"
#include "ui/centre.h"
#include "ui/convert.h"
#include "ui/focus.h"
#include "ui/format.h"
#include "ui/mode_keys.h"
#include "ui/search.h"

std::vector<int> PortNumbers;

namespace {

constexpr int kSensorNumbers = 32;  // sensor numbers 0..31 on one line

ui::PortLister& portLister() {
  static ui::PortLister lister;
  return lister;
}

void listPorts(std::vector<std::string>& names) {
  if (portLister()) {
    portLister()(names);
  } else {
    ListSerialPorts(names);
  }
}

// A number outside the line's range never reaches the table.
void setFound(int number, int value) {
  if (number >= 0 && number < kSensorNumbers) FoundTable[number] = value;
}

// The sweep's identify request to `number`, sent once more when a reply came
// but failed (a bad CRC, a wrong code, too few bytes): a stray byte or the
// head of another frame ahead of a sensor's reply would otherwise lose that
// sensor for the whole run, since the search runs once. The exchange has let
// the rest of the disturbance pass before it returns, so the second request
// is answered in step. A number that stayed silent is not asked again, so a
// silent port takes no longer.
int identifyInSweep(int number, unsigned char* reply) {
  const auto address = static_cast<std::uint16_t>(number);
  bool heard = false;
  const int result = TheDevice->QueryInfo(address, reply, heard);
  if (result == 0 || !heard) return result;
  return TheDevice->QueryInfo(address, reply);
}

void centreOnWindow(TfrmMain& m, TControl* control) { ui::centreAcross(control, m.Width()); }

// The message loop gets no turn during the sweep, so the window is painted
// here. One paint shows it all: a second (Refresh after Repaint, as the
// platform's code would do) paints the same picture again and costs the
// sweep a millisecond a number.
void repaintNow(TfrmMain& m) { m.Repaint(); }

// The numbers found so far go into both number lists with the first
// selected. Set from code, so neither list's change handler runs.
void listFound(TfrmMain& m, int number) {
  for (TComboBox* list : {m.cbAddress, m.cbStepAddress}) {
    list->Items().Add(ui::numberListEntry(number));
    list->SetItemIndex(0);
  }
}

void showSensorChoice(TfrmMain& m) {
  if (SensorCount > 1) {
    m.cbAddress->SetEnabled(true);
    m.lbAddress2->SetCaption(MsgChooseNumber);
  } else {
    m.cbAddress->SetEnabled(false);
    m.lbAddress2->SetCaption(MsgOneSensor);
  }
}

// The question whether to run the setup wizard, made anew; making it hides
// the search text.
void makeWizardQuestion() { frmMasterSetting = new TfrmMasterSetting(nullptr); }

// Shows the question in the language in effect; returns once it has been
// answered (and has closed).
void askWizardQuestion() {
  const WizardPrompt& texts = WizardPromptTexts(LanguageIndex);
  frmMasterSetting->SetCaption(texts.caption);
  frmMasterSetting->sButton1->SetCaption(texts.yes);
  frmMasterSetting->sButton2->SetCaption(texts.no);
  frmMasterSetting->ShowModal();
}

// The question after a sensor was found, unless the end was asked for while
// the search or the connection held the window: then the tool ends once
// they are over, as at an end signal.
void askUnlessEnding(TfrmMain& m) {
  if (m.EndAskedWhileHeld()) {
    platform::endLoopNow();
    return;
  }
  m.Timer_ReqID->SetEnabled(true);
  makeWizardQuestion();
  askWizardQuestion();
}

// What both the search and the manual connection do at their end.
void closingSteps(TfrmMain& m) {
  m.SetScalePensAndSoundGlyph();

  const QSize screen = platform::screenSize();
  if (screen.width() < 1025 || screen.height() < 601) {
    m.SetWindowState(wsMaximized);
  } else {
    m.SetBorderIcons(biSystemMenu | biMinimize);
  }
}

}  // namespace

namespace ui {

void setPortLister(PortLister lister) { portLister() = std::move(lister); }

QString numberListEntry(int number) { return QStringLiteral("  ") + QString::number(number); }

}  // namespace ui

void TfrmMain::SetScalePensAndSoundGlyph() {
  for (TPaintBox* box : {PaintBox1, StepPaintBox1}) {
    TPen& pen = box->Canvas().Pen();
    pen.SetColor(clFuchsia);
    pen.SetWidth(3);
    pen.SetStyle(psDot);
  }
  // The pictures come with the program; without one, or with one that
  // cannot be read, the button keeps the picture it has, as the sound
  // switch does, and the closing steps after this still run.
  const QString& glyph = SoundOn ? SoundOnGlyphFile : SoundOffGlyphFile;
  if (QFileInfo::exists(glyph)) {
    try {
      sbtSound->Glyph().LoadFromFile(glyph);
    } catch (const EFOpenError&) {
    }
  }
}

void TfrmMain::btSelectNextClick(TObject* /*Sender*/) {
  if (rbAuto->Checked()) {
    TimerSearch->SetEnabled(true);
    pnSelect->Hide();
    return;
  }
  std::vector<std::string> names;
  listPorts(names);
  cbCOM->Clear();
  edNumber->SetText(QStringLiteral("0"));
  for (const std::string& name : names) cbCOM->Items().Add(QString::fromStdString(name));
  pnManual->Show();
  pnSelect->Hide();
  ui::focusOn(cbCOM);
}

void TfrmMain::TimerSearchTimer(TObject* /*Sender*/) {
  // Once a run, counted from nothing found.
  TimerSearch->SetEnabled(false);
  if (searchRan_) return;
  searchRan_ = true;
  // The search runs from a timer that the choice's click started, so the
  // input gate does not see it as that click's: it holds the window itself.
  std::optional<TApplication::Held> held;
  held.emplace();
  std::vector<std::string> names;
  listPorts(names);
  SensorFound = 0;
  SensorCount = 0;

  lbCountDevice->Show();
  lbSearch->Show();
  pbSearch->Show();
  lbSearch->SetCaption(MsgSearching);
  centreOnWindow(*this, lbSearch);
  // The layout pass centred the bar and the count before the window was
  // shown, on an outer width that only a frame guess gave; the label is
  // centred on the shown window's, and so they are too, or the column
  // no longer lines up.
  centreOnWindow(*this, pbSearch);
  centreOnWindow(*this, lbCountDevice);
  pbSearch->SetPosition(0);
  repaintNow(*this);

  const int portCount = static_cast<int>(names.size());
  PortNumbers.assign(names.size(), 0);
  for (int p = 0; p < portCount; ++p)
    PortNumbers[p] = StrToInt(QString::fromStdString(names[p]).mid(3));

  ThePortSettings.baudIndex = 0;
  ThePortSettings.parity = 0;
  ThePortSettings.stopBits = 0;
  ThePortSettings.timeoutMs = 350;

  cbAddress->Clear();
  cbStepAddress->Clear();

  for (int p = 0; p < portCount; ++p) {
    ThePortSettings.portNumber = PortNumbers[p];
    StatusBar1->setPanelText(1, QStringLiteral("COM ") + QString::number(ThePortSettings.portNumber));
    ComDevicePath(ThePortSettings.portNumber, ThePortSettings);
    ThePort->Configure(ThePortSettings);
    ThePort->Open();  // a port that does not open fails each request below

    const int step = (pbSearch->Max() / portCount) / kSensorNumbers;
    TheDevice->address = 0;
    for (int number = 0; number < kSensorNumbers; ++number) {
      TheDevice->address = static_cast<std::uint16_t>(number);
      pbSearch->SetPosition(pbSearch->Position() + step);
      repaintNow(*this);

      unsigned char reply[ExchangeResultSize] = {};
      if (identifyInSweep(number, reply) != 0) {
        cZone1->SetProgress(0);
        cZone1->SetForeColor(clGray);
        continue;
      }
      if (const QString* model = lang::modelSlot(reply[1])) {
        ++SensorCount;
        setFound(number, 1);
        SensorFound = 1;
        listFound(*this, number);
        lbCountDevice->SetCaption(MsgFound + QString::number(SensorCount));
        StatusBar1->setPanelText(0, *model);
      } else {
        setFound(number, 0);
      }
    }
    TheDevice->address = static_cast<std::uint16_t>(kSensorNumbers);

    if (SensorFound) {
      // The panel named each sensor as it answered; the one in hand is
      // named by its own answer to the poll, or not at all.
      StatusBar1->setPanelText(0, QString());
      // The find's port stays open at the search's settings for the poll
      // and the identify timer.
      ThePort->Close();
      ThePort->Configure(ThePortSettings);
      ThePort->Open();
      // A tool that is ending presses no key it would then have to undo:
      // an end asked for during the sweep ends it without the first poll.
      if (!EndAskedWhileHeld()) cbChange2->Execute();
      break;
    }
    ThePort->Close();
  }

  pbSearch->Hide();
  lbCountDevice->Hide();
  showSensorChoice(*this);

  held.reset();
  if (SensorFound) {
    lbSearch->SetCaption(MsgSensorFound);
    centreOnWindow(*this, lbSearch);
    askUnlessEnding(*this);
  } else {
    lbSearch->SetCaption(MsgNoSensors);
    centreOnWindow(*this, lbSearch);
  }
  closingSteps(*this);
}

void TfrmMain::btManualNextClick(TObject* /*Sender*/) {
  // The connection is made once; after a find only the question leads on.
  if (SensorFound) return;
  ThePortSettings.portNumber = StrToInt(cbCOM->Text().mid(3));
  ThePortSettings.baudIndex = 0;
  ThePortSettings.parity = 0;
  ThePortSettings.stopBits = 0;
  ThePortSettings.timeoutMs = 300;
  ComDevicePath(ThePortSettings.portNumber, ThePortSettings);

  const int number = StrToInt(edNumber->Text());
  TheDevice->address = static_cast<std::uint16_t>(number);
  ThePort->Configure(ThePortSettings);
  ThePort->Open();  // a port that does not open fails the request below

  // edNumber holds 0..31; a number outside the line is nobody, so it is
  // not asked for and never marks the table.
  const bool onLine = number >= 0 && number < kSensorNumbers;
  unsigned char reply[ExchangeResultSize] = {};
  if (!onLine || TheDevice->QueryInfo(TheDevice->address, reply) != 0) {
    lbNotFound->Show();
  } else if (lang::modelSlot(reply[1]) != nullptr) {
    ++SensorCount;
    setFound(number, 1);
    SensorFound = 1;
    cbAddress->Clear();
    cbStepAddress->Clear();
    listFound(*this, number);
    ShowIdentifiedModel(reply[1]);
  } else {
    setFound(number, 0);
  }

  if (SensorFound) {
    // Every sensor on the line goes to 9600 baud and each may answer, one
    // after the other: the exchange lets the line go quiet and drops every
    // answer before the port is reopened. Whether any answer came is not
    // tested, since silence is no proof that a sensor missed the setting.
    unsigned char settingReply[ExchangeResultSize] = {};
    TheDevice->WriteSetting(BroadcastAddress, 1, 3, settingReply);
    ThePort->Close();
    ThePortSettings.baudIndex = 3;
    ThePortSettings.timeoutMs = 150;
    ThePort->Configure(ThePortSettings);
    ThePort->Open();
    if (!EndAskedWhileHeld()) actOpros->Execute();
  } else {
    ThePort->Close();
  }

  showSensorChoice(*this);

  if (SensorFound) {
    pnManual->Hide();
    askUnlessEnding(*this);
  }
  closingSteps(*this);
}

void TfrmMain::FormClose(TObject* /*Sender*/, TCloseAction& Action) {
  if (!holdingClose_) return;
  closeHeld_ = true;
  Action = caNone;
}

bool TfrmMain::EndAskedWhileHeld() {
  // A close that the window manager sent while the window was held waits
  // in the queue. The question's modal loop would deliver it to a main
  // window blocked behind the question, and Qt drops a close there; so the
  // queue is handed over now, while the main window still takes it. Input
  // given during the search goes to the input gate as it would in the
  // question's loop; an end signal that came meanwhile is taken here too.
  // A close kept once stays asked for: the search and the connection ask
  // before their first poll and again before their question.
  holdingClose_ = true;
  // Under X the window system's events reach Qt's own queue in one pass
  // and are delivered in the next.
  for (int pass = 0; pass < 2; ++pass) QCoreApplication::processEvents();
  holdingClose_ = false;
  return EndAsked();
}

bool TfrmMain::EndAsked() const { return closeHeld_ || (Application != nullptr && Application->Terminated()); }

bool TfrmMain::EndAskedDuringSequence() {
  bool asked = false;
  {
    // A press or key given while the queue is handed over belongs to the
    // sequence's time, as the rest of what was given while it ran.
    const TApplication::Held held;
    asked = EndAskedWhileHeld();
  }
  if (asked) platform::endLoopNow();
  return asked;
}

void TfrmMain::edNumberChange(TObject* /*Sender*/) {
  // Only digits reach the number, however the text came in: a pasted sign
  // or letter is dropped. Each SetText runs this handler again, which then
  // finds nothing more to change.
  const QString text = edNumber->Text();
  QString digits;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  if (digits != text) {
    edNumber->SetText(digits);
    return;
  }
  if (text.isEmpty()) {
    edNumber->SetText(QStringLiteral("0"));
    return;
  }
  if (StrToInt(text) >= kSensorNumbers) edNumber->SetText(QStringLiteral("31"));
}

void TfrmMain::cbChange2Execute(TObject* /*Sender*/) {
  TheDevice->address = static_cast<std::uint16_t>(StrToInt(cbAddress->Text().mid(2)));
  if (SensorFound) actOpros->Execute();
}

void TfrmMain::actOprosExecute(TObject* /*Sender*/) {
  // A tool that is ending starts no poll: its keys would only have to be
  // undone by the end.
  if (EndAsked()) return;
  VELMTARVEK1& device = *TheDevice;
  const std::uint16_t address = device.address;

  StatusBar1->setPanelText(1, QStringLiteral("COM ") + QString::number(ThePortSettings.portNumber));
  edAddr->SetText(QString::number(address));
  StatusBar1->setPanelText(2, MsgUniqueNumber + QString::number(address));

  {
    unsigned char reply[ExchangeResultSize] = {};
    if (device.QueryInfo(address, reply) == 0) ShowIdentifiedModel(reply[1]);
  }

  // The first status read, sent again when its reply is lost: it tells the
  // mode the cycle below starts from, and no key goes before a read has.
  const std::optional<StatusReading> start =
      ui::readStatusRetrying(StoreRawValue | StoreLetter | StoreSupply | StoreSpeed);

  {
    unsigned char reply[ExchangeResultSize] = {};
    if (device.QueryState(address, reply) == 0)
      device.lineState = decodeLineState(reply, device.lineState);
  }

  switch (device.lineState) {
    case LineAlarm:
      shState->Brush().SetColor(clRed);
      shStatus->Brush().SetColor(clRed);
      lbState->SetCaption(MsgAlarm);
      lbStatus->SetCaption(MsgAlarm);
      cZone1->SetForeColor(clRed);
      ui::centreOn(lbState, shState);
      ui::centreOn(lbStatus, shStatus);
      PlayAlarmSound();
      break;
    case LineNorm:
      shState->Brush().SetColor(clLime);
      lbState->SetCaption(MsgNorm);
      lbStatus->SetCaption(MsgOk);
      shStatus->Brush().SetColor(clLime);
      ui::centreOn(lbState, shState);
      ui::centreOn(lbStatus, shStatus);
      cZone1->SetForeColor(clGreen);
      break;
    default:
      // Neither norm nor alarm: said in the language in effect, on the
      // grey of a state not known, where the header's design text would
      // otherwise stand in Russian.
      shState->Brush().SetColor(clSilver);
      shStatus->Brush().SetColor(clSilver);
      lbState->SetCaption(MsgLineUnknown);
      lbStatus->SetCaption(MsgLineUnknown);
      ui::centreOn(lbState, shState);
      ui::centreOn(lbStatus, shStatus);
      break;
  }

  // Without a reply the edits keep what they show: nothing after a change
  // of sensor, never a value of the sensor before.
  if (!start) {
    firstPollPending_ = true;
    ShowFooterLinkLost();
    return;
  }
  edLetter->SetText(QString::number(device.letter));
  edRxPower->SetText(ui::formatOneDecimal(device.supplyVolts));
  switch (device.speedCode) {
    case 1: cbSpeed->SetItemIndex(0); break;
    case 2: cbSpeed->SetItemIndex(1); break;
    case 4: cbSpeed->SetItemIndex(2); break;
    default: break;
  }
  if (start->modeBits == ModeBitsThreshold)
    device.thresholdRaw = static_cast<std::uint8_t>(start->rawValue & 0xFF);

  // The mode key steps normal -> adjustment -> threshold -> normal. The
  // sensor goes round until a read says it is back in normal mode after one
  // said threshold mode, where the replies carry the threshold: from normal
  // mode three keys, from adjustment two, from threshold four. A sensor
  // that names no mode gets one full turn, which leaves it where it was.
  const int bits = start->modeBits;
  const bool namesMode = bits == ModeBitsNormal || bits == ModeBitsAdjustment || bits == ModeBitsThreshold;
  ui::ModeRun run;
  run.startBits = bits;
  run.throughThreshold = true;
  run.turnWithoutMode = true;
  run.maxPresses = namesMode ? 4 * ui::kModeTries : 3;
  // An end asked for meanwhile stops the turn before its next key.
  run.stopBeforeKey = [this] { return EndAskedDuringSequence(); };
  const ui::ModeRunEnd end = ui::runModeKeys(run);
  if (end == ui::ModeRunEnd::Stopped) {
    // Wherever the keys so far left it, the end looks (it reads first).
    SetSensorLeftNormal(true);
    return;
  }
  // A lost reply leaves the poll unfinished: it runs again once the sensor
  // answers (ShowDeviceInfo).
  firstPollPending_ = end == ui::ModeRunEnd::NoReply;
  // The run pressed the key before it ended anywhere but in normal mode:
  // the sensor may be out of normal mode by those keys, and the end brings
  // it back. A sensor that names no mode and answered each read had a full
  // turn, which leaves it where it was.
  if (end == ui::ModeRunEnd::Reached) {
    SetSensorLeftNormal(false);
  } else if (end == ui::ModeRunEnd::NoReply || namesMode) {
    SetSensorLeftNormal(true);
  }
  if (end == ui::ModeRunEnd::NoReply || (end == ui::ModeRunEnd::OutOfPresses && namesMode)) ShowFooterLinkLost();
}
