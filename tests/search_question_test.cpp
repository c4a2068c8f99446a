// The setup-wizard question dialog: its texts per language, the answers Yes
// and No and what they make of the main window, and closing it without an
// answer.

#include <climits>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>

#include "search_support.h"

#include "lang/slots.h"
#include "ui/TestThread.h"

namespace search_test {
namespace {

// Each test here starts from the window that SearchWindow::SetUp makes with language 0; ask()
// builds the question dialog and shows it, as the search does once it has found a sensor.
class WizardQuestion : public SearchWindow {
 protected:
  // Makes and shows the question as the search does after a find.
  void ask() {
    // The dialog goes into the global frmMasterSetting before anything else, because
    // DialogAnswerer's timer finds the dialog only through that global; once an answer has run,
    // the tests expect the global back at nullptr.
    frmMasterSetting = new TfrmMasterSetting(nullptr);
    const WizardPrompt& texts = WizardPromptTexts(LanguageIndex);
    frmMasterSetting->SetCaption(texts.caption);
    frmMasterSetting->sButton1->SetCaption(texts.yes);
    frmMasterSetting->sButton2->SetCaption(texts.no);
    // ShowModal runs a nested event loop and does not return until that loop ends; the answerer's
    // 5 ms timer fires inside it, so the click that ends the loop happens during this call.
    frmMasterSetting->ShowModal();
  }
};

// A plain TEST with no window: WizardPromptTexts is looked up by language code alone, and any code
// without texts of its own falls back to a fixed set.
TEST(QuestionTexts, GiveEveryLanguageItsCaptionAndTwoButtons) {
  struct Row {
    int code;
    const char* caption;
    const char* yes;
    const char* no;
  };
  const Row rows[] = {
      {0, "Setup Wizard", "Yes", "No"},
      {1, "Мастер настройки", "Да", "Нет"},
      {2, "Setup Wizard", "Ja", "Nein"},
      {3, "Setup Wizard", "Oui", "Non"},
      {4, "Setup Wizard", "Sí", "No"},
      {6, "Master nastaveni", "Ano", "Ne"},
      {8, "Setup Wizard", "Da", "Ne"},
      {9, "Setup Wizard", "Ja", "Nej"},
      {10, "Setup Wizard", "Da", "Ne"},
      {11, "Setup Wizard", "Si", "No"},
      // No texts of their own: the short Russian set takes the Russian
      // ones; Korean, Chinese and every code outside 0..12 the English ones.
      {5, "Мастер настройки", "Да", "Нет"},
      {7, "Setup Wizard", "Yes", "No"},
      {12, "Setup Wizard", "Yes", "No"},
      {13, "Setup Wizard", "Yes", "No"},
      {-1, "Setup Wizard", "Yes", "No"},
      {INT_MIN, "Setup Wizard", "Yes", "No"},
      {INT_MAX, "Setup Wizard", "Yes", "No"},
  };
  for (const Row& row : rows) {
    // Puts the code into every failure message, so a wrong row in the table can be found.
    SCOPED_TRACE(row.code);
    const WizardPrompt& texts = WizardPromptTexts(row.code);
    EXPECT_EQ(texts.caption, QString::fromUtf8(row.caption));
    EXPECT_EQ(texts.yes, QString::fromUtf8(row.yes));
    EXPECT_EQ(texts.no, QString::fromUtf8(row.no));
  }
}

TEST_F(WizardQuestion, IsMadeWithTheLanguageTextsAndHidesTheSearchText) {
  // The search label is shown first, so the later check that it is hidden proves that building the
  // dialog alone hides it.
  window_->lbSearch->Show();
  auto* dialog = new TfrmMasterSetting(nullptr);
  EXPECT_EQ(dialog->Caption(), MsgWizardCaption);
  EXPECT_EQ(dialog->lbMasterSetting->Caption(), MsgRunWizard);
  // The question label is centred on the dialog's outer width and then moved 7 pixels to the left.
  EXPECT_EQ(dialog->lbMasterSetting->Left(), (dialog->Width() - dialog->lbMasterSetting->Width()) / 2 - 7);
  EXPECT_EQ(dialog->ClientWidth(), 337);
  EXPECT_EQ(dialog->ClientHeight(), 154);
  EXPECT_FALSE(window_->lbSearch->Visible());
  delete dialog;
}

TEST_F(WizardQuestion, YesWithASensorAtNumberZeroStartsWithTheNumberChange) {
  // Number 0 is found together with number 4; a sensor at 0 is enough to make NumberChangeFirst 1,
  // which leads with the number-change panel and not the sensor choice.
  FoundTable[0] = 1;
  FoundTable[4] = 1;
  DialogAnswerer answer(Answer::Yes);
  ask();

  EXPECT_EQ(answer.seen.shown, 1);
  EXPECT_EQ(frmMasterSetting, nullptr);
  EXPECT_EQ(WizardStep, 1);
  EXPECT_EQ(NumberChangeFirst, 1);
  EXPECT_TRUE(window_->PanelNumberChange->Visible());
  EXPECT_FALSE(window_->PanelAddress->Visible());
  EXPECT_EQ(window_->lbStep->Caption(), MsgStep + "1: " + MsgStepSetNumber);
  EXPECT_EQ(window_->lbHint->Caption(), MsgSetNumberHint);

  for (TControl* shown : std::initializer_list<TControl*>{window_->sPanel1, window_->sPanel4, window_->PanelStep,
                                                          window_->PanelSetup, window_->btBack, window_->btNextStep})
    EXPECT_TRUE(shown->Visible()) << shown->Name().toStdString();
  EXPECT_FALSE(window_->sPanel3->Visible());
  EXPECT_FALSE(window_->btContinue->Visible());
  EXPECT_EQ(window_->shState->Brush().Color(), clGreen);
  EXPECT_EQ(window_->shStatus->Brush().Color(), clGreen);
  EXPECT_EQ(window_->lbState->Caption(), "");
  EXPECT_EQ(window_->lbStatus->Caption(), "");
  EXPECT_EQ(window_->lbStep->Font().Size(), 18);
  EXPECT_EQ(window_->lbHint->Font().Size(), 12);
  EXPECT_EQ(window_->lbStep->Left(), (window_->PanelStep->Width() - window_->lbStep->Width()) / 2);
  EXPECT_EQ(window_->lbStep->Top(), (window_->sBevel1->Top() - window_->lbStep->Height()) / 2);
  EXPECT_EQ(window_->lbState->Top(),
            window_->shState->Top() + (window_->shState->Height() - window_->lbState->Height()) / 2);
  EXPECT_EQ(window_->lbStatus->Left(),
            window_->shStatus->Left() + (window_->shStatus->Width() - window_->lbStatus->Width()) / 2);
  // Yes leaves the polling thread stopped; only the answer No starts it, as the No tests check.
  EXPECT_FALSE(InfoThread->Started());
}

TEST_F(WizardQuestion, YesWithOtherNumbersStartsWithTheChoiceOfSensor) {
  // Three numbers are found and none of them is 0, so the sensor choice comes first and its count
  // label reads "3".
  FoundTable[3] = FoundTable[7] = FoundTable[12] = 1;
  DialogAnswerer answer(Answer::Yes);
  ask();

  EXPECT_EQ(NumberChangeFirst, 0);
  EXPECT_TRUE(window_->PanelAddress->Visible());
  EXPECT_FALSE(window_->PanelNumberChange->Visible());
  EXPECT_EQ(window_->lbStep->Caption(), MsgStep + "1: " + MsgStepChooseSensor);
  EXPECT_EQ(window_->lbHint->Caption(), MsgChooseSensorHint);
  EXPECT_EQ(window_->lbStepAddress2->Caption(), MsgSensorQuantity + "3");
}

TEST_F(WizardQuestion, TheStepTitleSizeFollowsTheLanguage) {
  // Each pair is a language code and the step title's font size after Yes; a size of 0 means the
  // answer leaves the size as it was (codes 5, 7 and 12).
  const std::pair<int, int> rows[] = {{0, 18}, {1, 18}, {2, 14}, {4, 16}, {10, 16}, {5, 0}, {7, 0}, {12, 0}};
  for (const auto& [code, size] : rows) {
    SCOPED_TRACE(code);
    // The window is started anew for each row, so `before` is read from a fresh window and not
    // from the one the last row changed.
    start(code);
    const int before = window_->lbStep->Font().Size();
    FoundTable[5] = 1;
    DialogAnswerer answer(Answer::Yes);
    ask();
    // The font check means nothing unless Yes actually ran, so this row stops here if it did not.
    ASSERT_EQ(WizardStep, 1);
    EXPECT_EQ(window_->lbStep->Font().Size(), size == 0 ? before : size);
  }
}

TEST_F(WizardQuestion, NoShowsTheMonitorAndStartsPolling) {
  // Both are shown before the answer, so that finding them hidden proves the answer No hid them.
  window_->lbSearch->Show();
  window_->sPanel9->Show();
  FoundTable[0] = 1;
  DialogAnswerer answer(Answer::No);
  ask();

  EXPECT_EQ(answer.seen.shown, 1);
  EXPECT_EQ(frmMasterSetting, nullptr);
  for (TControl* shown : std::initializer_list<TControl*>{window_->sPanel1, window_->sPanel3, window_->sPanel4,
                                                          window_->sPanel5, window_->sPanel2})
    EXPECT_TRUE(shown->Visible()) << shown->Name().toStdString();
  EXPECT_FALSE(window_->sPanel9->Visible());
  EXPECT_FALSE(window_->sPanel10->Visible());
  EXPECT_FALSE(window_->lbSearch->Visible());
  EXPECT_FALSE(window_->PanelStep->Visible());
  EXPECT_TRUE(InfoThread->Started());
  EXPECT_EQ(WizardStep, 0);
}

// Each answer closes the dialog, which frees itself when the loop runs
// again; nothing of it may be touched after that (the sanitizer build
// catches a read of the freed dialog here).
TEST_F(WizardQuestion, EitherAnswerFreesTheDialogOnceTheLoopRuns) {
  for (Answer answer : {Answer::Yes, Answer::No}) {
    SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
    start(0);
    FoundTable[5] = 1;
    // A QPointer turns null when its object is destroyed, so the test can see the dialog being
    // freed without reading freed memory.
    QPointer<TfrmMasterSetting> dialog;
    DialogAnswerer answerer(answer, [&](TfrmMasterSetting& d) { dialog = &d; });
    ask();
    ASSERT_FALSE(dialog.isNull()) << "freed before the loop ran";
    EXPECT_FALSE(dialog->isVisible());
    // Runs the pending deleteLater calls; until then the answered dialog still exists, but hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(frmMasterSetting, nullptr);
    EXPECT_EQ(WizardStep, answer == Answer::Yes ? 1 : 0);
    EXPECT_EQ(InfoThread->Started(), answer == Answer::No);
  }
}

TEST_F(WizardQuestion, EscapeDoesNothingAndEnterAnswersYes) {
  FoundTable[5] = 1;
  bool stayedAfterEscape = false;
  // With Caller, the answerer only records what the dialog showed and runs this step, and it
  // clicks nothing itself; yesFocused is recorded before Escape is pressed.
  DialogAnswerer answer(Answer::Caller, [&](TfrmMasterSetting& dialog) {
    QTest::keyClick(&dialog, Qt::Key_Escape);
    stayedAfterEscape = dialog.isVisible();
    // Return is sent to the Yes button, which has the focus, so a WizardStep of 1 shows that Enter
    // answered Yes.
    QTest::keyClick(dialog.sButton1, Qt::Key_Return);
  });
  ask();

  EXPECT_TRUE(answer.seen.yesFocused) << "Yes has the focus when the dialog opens";
  EXPECT_TRUE(stayedAfterEscape);
  EXPECT_EQ(WizardStep, 1) << "Enter pressed Yes";
  EXPECT_EQ(frmMasterSetting, nullptr);
}

// The window manager's close (a close event, as its close button or
// WM_DELETE_WINDOW sends) is the answer "No", which changes nothing on the
// sensor: the monitor with the polling running, the dialog gone, and the
// main window no longer held by a modal dialog, so it closes as usual.
TEST_F(WizardQuestion, ClosedByTheWindowManagerItIsTakenAsNo) {
  // The main window is shown, so that its close at the end is a real close of a visible window.
  window_->show();
  window_->lbSearch->Show();
  FoundTable[5] = 1;
  bool accepted = false;
  DialogAnswerer answer(Answer::Caller, [&](TfrmMasterSetting& dialog) {
    // To the dialog's window, as the window manager's close arrives.
    QCloseEvent close;
    // Sent to the dialog's QWindow, where a window manager's close arrives, and not to the widget
    // itself.
    QCoreApplication::sendEvent(dialog.windowHandle(), &close);
    accepted = close.isAccepted();
    // A dialog that refused the close would wait for ever.
    if (frmMasterSetting == &dialog) dialog.sButton1->Click();
  });
  ask();

  EXPECT_EQ(answer.seen.shown, 1);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(frmMasterSetting, nullptr);
  EXPECT_EQ(WizardStep, 0);
  for (TControl* shown : std::initializer_list<TControl*>{window_->sPanel1, window_->sPanel3, window_->sPanel4,
                                                          window_->sPanel5, window_->sPanel2})
    EXPECT_TRUE(shown->Visible()) << shown->Name().toStdString();
  EXPECT_FALSE(window_->lbSearch->Visible());
  EXPECT_FALSE(window_->PanelStep->Visible());
  EXPECT_TRUE(InfoThread->Started());

  // The deferred delete has to run before the modal-widget check, or the hidden dialog could still
  // count as modal.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // close() returns true only when the main window accepted its own close event.
  EXPECT_TRUE(window_->close());
  EXPECT_FALSE(window_->isVisible());
}

}  // namespace
}  // namespace search_test
