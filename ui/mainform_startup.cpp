// Start-up: the objects the whole run shares, the single-instance check,
// the stored language or the first-launch language choice, and the entry
// routine's steps.

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>

#include "lang/language.h"
#include "lang/layout.h"
#include "lang/slots.h"
#include "link/device.h"
#include "link/serial_port.h"
#include "platform/art.h"
#include "platform/deadline.h"
#include "platform/ini_file.h"
#include "platform/instance_lock.h"
#include "platform/vcl_application.h"
#include "ui/MainForm.h"
#include "ui/TestThread.h"
#include "ui/focus.h"
#include "ui/mode_keys.h"

TfrmMain* frmMain = nullptr;
TfrmMasterSetting* frmMasterSetting = nullptr;
std::uint8_t SensorFound = 0;
int SensorCount = 0;
int FoundTable[32] = {};
std::int16_t WizardStep = 0;
std::uint8_t NumberChangeFirst = 0;
std::uint8_t SoundOn = 0;
std::uint8_t AlarmArmed = 1;
float LevelScale = 0.0f;
int ScaleClickY = 0;
std::uint8_t NoiseShown = 0;
int SupplyBand = 0;
int LastSupplyBand = 0;
TIniFile* SettingsIni = nullptr;
platform::InstanceLock* InstanceMutex = nullptr;
QString SoundOffGlyphFile = QString::fromLatin1(platform::art::kSoundOffGlyph);
QString SoundOnGlyphFile = QString::fromLatin1(platform::art::kSoundOnGlyph);
QString AlarmSoundFile = QString::fromLatin1(platform::art::kAlarmSound);

// "Português" has no texts of its own and gives English; no item gives the
// codes 5, 7 or 12.
const int LanguageByItem[11] = {1, 0, 2, 3, 4, 0, 6, 8, 9, 10, 11};

namespace ui {

void resetSharedState() {
  frmMasterSetting = nullptr;
  SensorFound = 0;
  SensorCount = 0;
  std::fill(std::begin(FoundTable), std::end(FoundTable), 0);
  WizardStep = 0;
  NumberChangeFirst = 0;
  SoundOn = 0;
  AlarmArmed = 1;
  ScaleClickY = 0;
  NoiseShown = 0;
  SupplyBand = 0;
  LastSupplyBand = 0;
}

}  // namespace ui

namespace {

const QString kSection = QStringLiteral("General");
const QString kLanguageKey = QStringLiteral("Language");

// Shown in every language: the other copy may run in any of them.
const QString kAlreadyRunning = QStringLiteral("У вас уже запущена одна копия приложения");
const QString kFirstLaunchPrompt =
    QStringLiteral("It is the first launch of the program. Please choose the language");

}  // namespace

namespace ui {

Timing& timing() {
  static Timing t;
  return t;
}

}  // namespace ui

TfrmMain::TfrmMain(QWidget* owner) : TForm(owner, "frmMain") {
  // Code outside the window's own methods (the layout pass, the polling
  // thread's displays) reaches it through frmMain, already during FormCreate.
  frmMain = this;
  createControls();

  ui::createPollingThread();
  LevelScale = 3.0f / 190.0f;  // the float nearest 3/190, as every reader expects
  std::fill(std::begin(FoundTable), std::end(FoundTable), 0);
}

TfrmMain::~TfrmMain() {
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::DoCreate() { FormCreate(this); }

void TfrmMain::FormCreate(TObject* /*Sender*/) {
  // One copy at a time. A lock that cannot be taken for any reason counts
  // as another copy running. The rest of FormCreate is skipped: the window
  // never shows and the loop ends at once.
  InstanceMutex = new platform::InstanceLock(QStringLiteral("MutexOfTheVelmora"));
  if (InstanceMutex->otherCopyRunning()) {
    ShowMessage(kAlreadyRunning);
    if (Application != nullptr) {
      Application->ShowMainForm = false;
      Application->Terminate();
    }
    return;
  }

  // The settings file of the working directory at start; making the
  // object creates nothing.
  SettingsIni = new TIniFile(QDir::current().filePath(QStringLiteral("Settings.ini")));

  // The texts start-up gives the hidden number-change and adjustment
  // captions, as the slots stand now (empty at a first launch), after the
  // layout pass has placed them for the language's texts.
  auto restingTexts = [this] {
    lbAddr2->SetWidth(121);
    lbUst2->SetCaption(MsgAdjustHint);
    lbTres2->SetCaption(MsgThresholdHint);
  };
  if (QFileInfo(SettingsIni->FileName()).isFile()) {
    // A later start: the stored language, then the search choice.
    LanguageIndex = SettingsIni->ReadInteger(kSection, kLanguageKey, 0);
    SetLanguage(LanguageIndex, this);
    ApplyLayout(LanguageIndex, this);
    restingTexts();
    pnSelect->Show();
    // The window is not shown yet: the focus set now is where it has the
    // keyboard once it shows, so one Return starts the search.
    ui::focusOn(btSelectNext);
  } else {
    // The first launch: the English prompt and the list, centred on the
    // window's outer size; the choice goes on in cbLanguageChange.
    lbLanguage->SetCaption(kFirstLaunchPrompt);
    lbLanguage->Show();
    cbLanguage->Show();
    const int outerWidth = Width();
    const int outerHeight = Height();
    cbLanguage->SetTop((outerHeight - 32 - cbLanguage->Height() - lbLanguage->Height()) / 2);
    lbLanguage->SetTop(cbLanguage->Top() - 12 - lbLanguage->Height());
    lbLanguage->SetLeft((outerWidth - lbLanguage->Width()) / 2);
    cbLanguage->SetLeft((outerWidth - cbLanguage->Width()) / 2);
    restingTexts();
  }

  // Both ways: the device on the one port, and the status bar's texts.
  TheDevice = new VELMTARVEK1(1, ThePort);
  StatusBar1->setPanelText(4, MsgCompany);
  StatusBar1->setPanelText(3, MsgVersionCurrent);
}

void TfrmMain::cbLanguageChange(TObject* /*Sender*/) {
  // A language is chosen once a run: the list hides with its choice.
  if (!cbLanguage->Visible()) return;
  lbLanguage->Hide();
  cbLanguage->Hide();

  // A typed text chooses no item and keeps the code in effect.
  const int item = cbLanguage->ItemIndex();
  if (item >= 0 && item <= 10) LanguageIndex = LanguageByItem[item];

  // An unwritable settings file is reported, but the chosen language still
  // applies for this run and the search choice still follows: the window
  // must not be left empty.
  try {
    SettingsIni->WriteInteger(kSection, kLanguageKey, LanguageIndex);
  } catch (const EIniFileError& error) {
    if (Application != nullptr) Application->ShowException(QString::fromUtf8(error.what()));
  }

  SetLanguage(LanguageIndex, this);
  ApplyLayout(LanguageIndex, this);
  pnSelect->Show();
  ui::focusOn(btSelectNext);
}

namespace ui {

void stopPollingThread() {
  if (InfoThread == nullptr) return;
  InfoThread->Terminate();
  InfoThread->WaitFor();
}

void returnSensorToNormalAtEnd() {
  if (frmMain == nullptr || TheDevice == nullptr) return;
  // As Done does, but with a read first: on the way out nothing tells where
  // a sensor is. The sensor in hand first, then each one the number list
  // left behind out of normal mode. A sensor that answers nothing costs
  // three reads, each the request's wire time and the port's time-out (at
  // 1200 baud 67 + 350 ms): about 1.3 s. One that loses most replies could
  // cost fifteen such exchanges and the pauses, about 7 s: nothing starts
  // after 3 s from the end's start, so the end waits at most 3 s, one
  // exchange and a pause: about 3.6 s, however many sensors are marked, and
  // about 4.3 s at 1200 baud on a line that never goes quiet, whose last
  // exchange also waits out the whole quiet wait.
  const platform::Deadline within = platform::Deadline::afterMs(3000);
  const auto bringBack = [&within] {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(within.remaining()).count();
    return left > 0 && backToNormal(false, static_cast<int>(left));
  };
  if (frmMain->SensorLeftNormal() && bringBack()) frmMain->SetSensorLeftNormal(false);
  for (std::size_t number = 0; number < frmMain->SensorsLeftBehind().size(); ++number) {
    if (!frmMain->SensorsLeftBehind().test(number)) continue;
    TheDevice->address = static_cast<std::uint16_t>(number);
    if (bringBack()) frmMain->ForgetLeftBehind(number);
  }
}

void releaseStartupObjects() {
  stopPollingThread();
  // As at the end of the process: the next start finds the line free.
  if (ThePort != nullptr) ThePort->Close();
  delete frmMain;  // clears frmMain
  ui::releasePollingThread();
  delete TheDevice;
  TheDevice = nullptr;
  delete SettingsIni;
  SettingsIni = nullptr;
  delete InstanceMutex;
  InstanceMutex = nullptr;
  // A new start finds the shared state and the texts as a new process
  // does: starting values, no language applied yet.
  resetSharedState();
  LanguageIndex = 0;
  for (int i = lang::kFirstSlot; i < lang::kFirstSlot + lang::kSlotCount; ++i) {
    if (QString* slot = lang::slotFor(static_cast<lang::Target>(i))) slot->clear();
  }
}

void createMainFormForStart() { Application->CreateForm(frmMain); }

int runApplication() {
  try {
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    createMainFormForStart();
    Application->Run();
  } catch (...) {
    Application->HandleException();
  }
  return 0;
}

}  // namespace ui
