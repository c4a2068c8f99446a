#include "ui/Mastersettingform.h"

#include <array>

#include "lang/language.h"
#include "lang/slots.h"
#include "ui/MainForm.h"
#include "ui/TestThread.h"
#include "ui/centre.h"

namespace {

const WizardPrompt kEnglish{QStringLiteral("Setup Wizard"), QStringLiteral("Yes"), QStringLiteral("No")};
const WizardPrompt kRussian{QStringLiteral("Мастер настройки"), QStringLiteral("Да"), QStringLiteral("Нет")};

const std::array<WizardPrompt, lang::kLanguageCount> kPrompts = {{
    kEnglish,                                                                          // 0
    kRussian,                                                                          // 1
    {QStringLiteral("Setup Wizard"), QStringLiteral("Ja"), QStringLiteral("Nein")},    // 2
    {QStringLiteral("Setup Wizard"), QStringLiteral("Oui"), QStringLiteral("Non")},    // 3
    {QStringLiteral("Setup Wizard"), QStringLiteral("Sí"), QStringLiteral("No")},      // 4
    kRussian,                                                                          // 5
    {QStringLiteral("Master nastaveni"), QStringLiteral("Ano"), QStringLiteral("Ne")}, // 6
    kEnglish,                                                                          // 7
    {QStringLiteral("Setup Wizard"), QStringLiteral("Da"), QStringLiteral("Ne")},      // 8
    {QStringLiteral("Setup Wizard"), QStringLiteral("Ja"), QStringLiteral("Nej")},     // 9
    {QStringLiteral("Setup Wizard"), QStringLiteral("Da"), QStringLiteral("Ne")},      // 10
    {QStringLiteral("Setup Wizard"), QStringLiteral("Si"), QStringLiteral("No")},      // 11
    kEnglish,                                                                          // 12
}};

}  // namespace

const WizardPrompt& WizardPromptTexts(int languageCode) {
  // A code outside 0..12 has no row of its own: it gets the English texts,
  // not those of the short Russian set that serves its captions.
  if (lang::languageRow(languageCode) != languageCode) return kEnglish;
  return lang::perLanguage(kPrompts, languageCode);
}

TfrmMasterSetting::TfrmMasterSetting(QWidget* owner) : TForm(owner, "frmMasterSetting") {
  SetBorderStyle(bsDialog);
  SetBorderIcons(0);
  SetPosition(poMainFormCenter);
  Font() = TFont(QStringLiteral("Tahoma"), -11);
  SetClientSize(337, 154);

  lbMasterSetting = new TLabel(this, "lbMasterSetting");
  lbMasterSetting->SetBounds(8, 50, 319, 19);
  lbMasterSetting->SetFont(TFont(QStringLiteral("Tahoma"), -16, 0, clBlack));
  lbMasterSetting->SetCaption(QStringLiteral("Хотите ли вы запустить мастер настройки?"));

  // Yes first in the tab order, so it has the focus when the dialog opens.
  sButton1 = new TButton(this, "sButton1");
  sButton1->SetBounds(64, 98, 75, 25);
  sButton2 = new TButton(this, "sButton2");
  sButton2->SetBounds(200, 98, 75, 25);
  setTabOrder(sButton1, sButton2);
  sButton1->SetFocus();

  sButton1->OnClick = std::bind_front(&TfrmMasterSetting::btYesClick, this);
  sButton2->OnClick = std::bind_front(&TfrmMasterSetting::btNoClick, this);
  OnClose = std::bind_front(&TfrmMasterSetting::FormClose, this);

  FormCreate(this);
}

TfrmMasterSetting::~TfrmMasterSetting() {
  if (frmMasterSetting == this) frmMasterSetting = nullptr;
}

void TfrmMasterSetting::FormCreate(TObject* /*Sender*/) {
  lbMasterSetting->SetCaption(MsgRunWizard);
  SetCaption(MsgWizardCaption);
  if (frmMain != nullptr) frmMain->lbSearch->Hide();
  // The design stands the question 7 px left of the window's centre.
  ui::centreAcross(lbMasterSetting, Width());
  lbMasterSetting->SetLeft(lbMasterSetting->Left() - 7);
}

void TfrmMasterSetting::FormClose(TObject* /*Sender*/, TCloseAction& Action) {
  // Closed without an answer (the window manager's close): taken as "No",
  // the answer that changes nothing on the sensor, so the window is not
  // left with nothing but its status bar and the tool can be ended.
  if (!answered_) showMonitor();
  Action = caFree;
  frmMasterSetting = nullptr;
}

void TfrmMasterSetting::showMonitor() {
  answered_ = true;
  frmMain->ShowMonitorPanels();
  if (!InfoThread->Started()) InfoThread->Start();
}

void TfrmMasterSetting::btNoClick(TObject* /*Sender*/) {
  showMonitor();
  Close();
}

void TfrmMasterSetting::btYesClick(TObject* /*Sender*/) {
  frmMain->ShowWizardStepOne();
  answered_ = true;
  Close();
}
