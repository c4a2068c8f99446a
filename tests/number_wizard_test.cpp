// The number change in the wizard's first step against the simulated
// sensor: a new number answered or not, a new number 0, refused numbers,
// the prompt's label and edit over many rounds, and end to end a new
// sensor found by a manual connection given its number from the wizard.

#include "number_support.h"
#include "search_support.h"
#include "wizard_support.h"

namespace number_test {
namespace {

TEST_F(NumberWindow, WizardConfirm) {
  struct Row {
    const char* what;
    std::vector<int> numbers;  // on the line and in both lists, the first in hand
    const char* typed;
    bool silent;
    QStringList messages;
    std::vector<Frame> sent;  // on the line, in this order
    QStringList lists;         // both lists afterwards
    int address;
    bool unchanged;            // the lists and their selection as before
  };
  const Row rows[] = {
      // The new number is asked first, 0 too: nobody answers there.
      {"7 answered", {0, 3}, "7", false, {}, {identifyFrame(7), settingFrame(0, 0, 7)}, {"  3", "  7"}, 7, false},
      {"7 unanswered", {0, 3}, "7", true, {}, {identifyFrame(7), settingFrame(0, 0, 7), identifyFrame(7)},
       {"  3", "  0"}, 0, false},
      {"0 answered", {5, 3}, "0", false, {}, {identifyFrame(0), settingFrame(5, 3, 0)}, {"  3", "  0"}, 0, false},
      {"0 unanswered", {5, 3}, "0", true, {}, {identifyFrame(0), settingFrame(5, 3, 0)}, {"  3", "  0"}, 0, false},
      {"another sensor's number", {0, 3}, "3", false, {TakenMessage}, {}, {"  0", "  3"}, 0, true},
      {"its own number", {0, 3}, "0", false, {TakenMessage}, {}, {"  0", "  3"}, 0, true},
      {"its own number with a zero before", {5, 3}, "05", false, {TakenMessage}, {}, {"  5", "  3"},
       5, true},
      {"nothing", {0, 3}, "", false, {"Empty value entered"}, {}, {"  0", "  3"}, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int first = row.numbers.front();
    sim::SimulatedLine& line = serve(row.numbers, first);
    showWizardNumberStep();
    if (row.silent) line.setFault(first, {.kind = sim::Fault::Silence});
    window_->StatusBar1->setPanelText(2, "before");
    const int top = window_->lbStepAddr2->Top(), editTop = window_->edStepAddr->Top();
    const int boxesBefore = run_->messages.count();

    enter(wizard(), QString::fromLatin1(row.typed));
    // An empty edit leaves the confirm button off; a click from code still
    // reaches the handler.
    window_->btStepOk->Click();

    EXPECT_EQ(messages().mid(boxesBefore), row.messages);
    EXPECT_EQ(framesOf(line), row.sent);
    for (TComboBox* list : {window_->cbStepAddress, window_->cbAddress}) {
      EXPECT_EQ(items(list), row.lists);
      EXPECT_EQ(list->ItemIndex(), row.unchanged ? 0 : 1);
    }
    EXPECT_EQ(TheDevice->address, row.address);
    EXPECT_EQ(window_->edStepAddr->Text(), QString::number(row.address));
    EXPECT_EQ(window_->StatusBar1->PanelText(2),
              row.unchanged ? QStringLiteral("before") : MsgUniqueNumber + QString::number(row.address));
    if (!row.silent) {
      EXPECT_TRUE(line.sensor(row.address).has_value());
    }
    EXPECT_EQ(line.sensors().size(), 2u);
    // Back at rest, where it was.
    EXPECT_EQ(window_->lbStepAddr2->Top(), top);
    EXPECT_EQ(window_->edStepAddr->Top(), editTop);
    EXPECT_FALSE(window_->edStepAddr->Enabled());
    EXPECT_FALSE(window_->btStepOk->Visible());
    EXPECT_TRUE(window_->btStepChangeAddr->Visible());
    EXPECT_EQ(window_->lbStepAddr2->Caption(), MsgCurrentNumberLabel);
  }
}

TEST_F(NumberWindow, ThePromptRaisesTheWizardsLabelAndEditOnlyWhileOpen) {
  serve({0}, 0);
  showWizardNumberStep();
  TLabel* label = window_->lbStepAddr2;
  TEdit* edit = window_->edStepAddr;
  const int top = label->Top(), editTop = edit->Top(), editLeft = edit->Left();

  QRect labelAfterFirst;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    window_->btStepChangeAddr->Click();
    EXPECT_EQ(label->Top(), top - 10);
    EXPECT_EQ(edit->Top(), editTop - 5);
    window_->btStepCancel->Click();
    EXPECT_EQ(label->Top(), top);
    EXPECT_EQ(edit->Top(), editTop);
    EXPECT_EQ(edit->Left(), editLeft);
    if (round == 1) labelAfterFirst = label->BoundsRect();
    EXPECT_EQ(label->BoundsRect(), labelAfterFirst);
  }
  // A cancel with no prompt open (a click from code) moves nothing.
  window_->btStepCancel->Click();
  EXPECT_EQ(label->Top(), top);
  EXPECT_EQ(edit->Top(), editTop);
}

TEST_F(NumberWindow, NothingInTheWizardsWorkAreaCoversTheNumberChange) {
  serve({0}, 0);
  showWizardNumberStep();
  TfrmMain& m = *window_;
  // A click anywhere on a control of the number change reaches it, at rest
  // and while the prompt is open.
  const auto reachable = [&m](TControl* c) {
    SCOPED_TRACE(c->Widget()->objectName().toStdString());
    const QRect r = c->BoundsRect().translated(m.PanelNumberChange->BoundsRect().topLeft());
    for (const QPoint p : {r.topLeft(), r.center(), r.bottomRight(), QPoint(r.right(), r.top())}) {
      const QWidget* hit = m.PanelSetup->childAt(p);
      EXPECT_EQ(hit, c->Widget()) << p.x() << "," << p.y() << " is under "
                                  << (hit ? hit->objectName().toStdString() : "nothing");
    }
  };
  reachable(m.btStepChangeAddr);
  m.btStepChangeAddr->Click();
  for (TControl* c : std::initializer_list<TControl*>{m.btStepOk, m.btStepCancel, m.edStepAddr}) reachable(c);
}

// A new sensor, found on the line with number 0 by a manual connection: the
// question's Yes opens the number change, and the sensor is given number 5.
using NumberEndToEnd = search_test::SearchWindow;

TEST_F(NumberEndToEnd, ANewSensorGetsItsNumberInTheWizard) {
  sim::SimulatedLine& line = addLine({{.number = 0, .model = 16}});
  usePorts({{3, &line}});
  openManualPanel();
  {
    search_test::DialogAnswerer answer(search_test::Answer::Yes);
    tryManual("COM3", "0");
    ASSERT_EQ(answer.seen.shown, 1);
  }
  TfrmMain& m = *window_;
  ASSERT_TRUE(m.PanelNumberChange->Visible());
  ASSERT_EQ(NumberChangeFirst, 1);
  ASSERT_EQ(TheDevice->address, 0);

  m.btStepChangeAddr->Click();
  EXPECT_EQ(m.lbStepAddr2->Caption(), QStringLiteral("Sensor current number\u00A00. Enter new number"));
  QTest::keyClicks(m.edStepAddr, "5");
  ASSERT_TRUE(m.btStepOk->Enabled());
  QTest::mouseClick(m.btStepOk, Qt::LeftButton);

  EXPECT_TRUE(run_->messages.texts().isEmpty());
  EXPECT_EQ(TheDevice->address, 5);
  EXPECT_EQ(m.cbStepAddress->Text(), "  5");
  EXPECT_EQ(m.cbAddress->Text(), "  5");
  EXPECT_EQ(m.edStepAddr->Text(), "5");
  ASSERT_TRUE(line.sensor(5).has_value());
  EXPECT_FALSE(line.sensor(0).has_value());

  // The sensor answers at 5 and no longer at 0.
  unsigned char reply[ExchangeResultSize] = {};
  EXPECT_EQ(TheDevice->QueryInfo(5, reply), 0);
  EXPECT_EQ(reply[1], 16);
  EXPECT_NE(TheDevice->QueryInfo(0, reply), 0);
}

// The wizard's number change through to Done: the monitor shows the new
// number wherever it shows one.
class NumberThroughTheWizard : public search_test::SearchWindow {
 protected:
  void SetUp() override {
    wizard_test::driveTimersByHand(timing_);
    SearchWindow::SetUp();
  }
  ui_test::TimingOverride timing_;
};

TEST_F(NumberThroughTheWizard, TheMonitorShowsTheNewNumberAfterDone) {
  sim::SimulatedLine& line = addLine({{.number = 0, .model = 16}});
  usePorts({{3, &line}});
  openManualPanel();
  {
    search_test::DialogAnswerer answer(search_test::Answer::Yes);
    tryManual("COM3", "0");
    ASSERT_EQ(answer.seen.shown, 1);
  }
  TfrmMain& m = *window_;
  ASSERT_EQ(m.edAddr->Text(), "0");
  m.btStepChangeAddr->Click();
  QTest::keyClicks(m.edStepAddr, "5");
  m.btStepOk->Click();
  ASSERT_EQ(TheDevice->address, 5);
  EXPECT_EQ(m.StatusBar1->PanelText(2), MsgUniqueNumber + "5");
  while (WizardStep < 7) {
    const int step = WizardStep;
    m.btNextStep->Click();
    ASSERT_NE(WizardStep, step) << "the wizard stopped on step " << step;
  }
  ASSERT_TRUE(m.sPanel2->Visible());
  EXPECT_EQ(m.edAddr->Text(), "5");
  EXPECT_EQ(m.edStepAddr->Text(), "5");
  EXPECT_EQ(m.StatusBar1->PanelText(2), MsgUniqueNumber + "5");
  EXPECT_EQ(m.cbAddress->Text(), "  5");
}

}  // namespace
}  // namespace number_test
