#pragma once
// The setup-wizard question: after a search or a manual connection found a
// sensor and polled it, this modal dialog asks whether to run the setup
// wizard. "Yes" turns the main window into the wizard at step 1, "No" into
// the monitor with the polling thread running. The dialog stores nothing,
// frees itself when it closes and is made at most once per run.

#include <QString>

#include "platform/vcl.h"

class TfrmMasterSetting : public TForm {
  Q_OBJECT

 public:
  // Runs FormCreate. `owner` is null for the application.
  explicit TfrmMasterSetting(QWidget* owner);
  ~TfrmMasterSetting() override;

  TLabel* lbMasterSetting = nullptr;
  TButton* sButton1 = nullptr;  // Yes
  TButton* sButton2 = nullptr;  // No

  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btYesClick(TObject* Sender);
  void btNoClick(TObject* Sender);

 private:
  // The answer "No": the monitor panels, the polling started.
  void showMonitor();

  // Set by either answer before it closes the dialog; a close without one
  // counts as "No".
  bool answered_ = false;
};

// The dialog's caption and button texts for one language.
struct WizardPrompt {
  QString caption;
  QString yes;
  QString no;
};

// The texts the search and the manual connection give the dialog before
// showing it. Codes without texts of their own: code 5 (the short Russian
// set), and every code outside 0..12 that is served by it, takes the
// Russian texts; 7 and 12 take the English ones.
const WizardPrompt& WizardPromptTexts(int languageCode);
