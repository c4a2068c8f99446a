// The number change on the settings column against the simulated sensor:
// what is refused before anything is sent, what a change that the sensor
// answers and one it does not answer leave behind, cancel, and the polling
// thread following the new number.

#include "number_support.h"

namespace number_test {
namespace {

using namespace std::chrono_literals;

TEST_F(NumberWindow, SettingsConfirm) {
  struct Row {
    const char* typed;
    bool silent;            // the sensor does not answer
    QStringList messages;   // the boxes shown
    std::vector<Frame> sent;  // on the line, in this order
    QStringList lists;      // cbAddress afterwards, its last entry selected unless `unchanged`
    int address;            // the number in hand afterwards
    bool unchanged;         // the list and its selection as before, panel 2 not written
  };
  const Row rows[] = {
      {"5", false, {TakenMessage}, {}, {"  3", "  5", "  9"}, 5, true},
      {"3", false, {TakenMessage}, {}, {"  3", "  5", "  9"}, 5, true},
      {"9", false, {TakenMessage}, {}, {"  3", "  5", "  9"}, 5, true},
      {"05", false, {TakenMessage}, {}, {"  3", "  5", "  9"}, 5, true},
      {"0", false, {"Empty value entered"}, {}, {"  3", "  9", "  5"}, 5, false},
      // The new number is asked first: nobody answers there.
      {"7", false, {}, {identifyFrame(7), settingFrame(5, 0, 7)}, {"  3", "  9", "  7"}, 7, false},
      {"007", false, {}, {identifyFrame(7), settingFrame(5, 0, 7)}, {"  3", "  9", "  7"}, 7, false},
      {"45", false, {}, {identifyFrame(31), settingFrame(5, 0, 31)}, {"  3", "  9", "  31"}, 31, false},
      // Unanswered: asked at the new number, where nobody answers either.
      {"7", true, {}, {identifyFrame(7), settingFrame(5, 0, 7), identifyFrame(7)}, {"  3", "  9", "  5"}, 5, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.typed) + (row.silent ? " (silent)" : ""));
    sim::SimulatedLine& line = serve({3, 5, 9}, 5);
    if (row.silent) line.setFault(5, {.kind = sim::Fault::Silence});
    window_->StatusBar1->setPanelText(2, "before");
    const int boxesBefore = run_->messages.count();

    enter(settings(), QString::fromLatin1(row.typed));
    window_->btOk->Click();

    EXPECT_EQ(messages().mid(boxesBefore), row.messages);
    EXPECT_EQ(framesOf(line), row.sent);
    EXPECT_EQ(items(window_->cbAddress), row.lists);
    EXPECT_EQ(TheDevice->address, row.address);
    EXPECT_EQ(window_->edAddr->Text(), QString::number(row.address));
    if (row.unchanged) {
      EXPECT_EQ(window_->cbAddress->ItemIndex(), 1);
      EXPECT_EQ(window_->StatusBar1->PanelText(2), "before");
    } else {
      EXPECT_EQ(window_->cbAddress->ItemIndex(), 2);
      EXPECT_EQ(window_->StatusBar1->PanelText(2), "Unique number " + QString::number(row.address));
    }
    // The wizard's list is not the settings column's.
    EXPECT_EQ(items(window_->cbStepAddress), (QStringList{"  3", "  5", "  9"}));
    // The sensor has the number the tool now addresses.
    EXPECT_TRUE(line.sensor(row.address).has_value());
    EXPECT_EQ(line.sensors().size(), 3u);
    // Back at rest.
    EXPECT_FALSE(window_->btOk->Visible());
    EXPECT_FALSE(window_->btCancel->Visible());
    EXPECT_TRUE(window_->btChangeAddr->Visible());
    EXPECT_FALSE(window_->edAddr->Enabled());
    EXPECT_EQ(window_->lbAddr2->Caption(), MsgCurrentNumberLabel);
    EXPECT_EQ(window_->lbAddr2->Font().Height(), 18);
    EXPECT_EQ(window_->lbAddr2->Width(), 121);
    EXPECT_EQ(window_->lbAddr2->Left(), 44);
  }
}

TEST_F(NumberWindow, ATextThatIsNoNumberChangesNothing) {
  // Only code can put such a text in the edit; it must not cost the sensor
  // its place in the list.
  for (const char* text : {"7x", "", " 7"}) {
    SCOPED_TRACE(text);
    sim::SimulatedLine& line = serve({3, 5}, 5);
    const int boxesBefore = run_->messages.count();
    window_->btChangeAddr->Click();
    window_->edAddr->SetText(QString::fromLatin1(text));
    window_->btOk->Click();
    EXPECT_EQ(messages().mid(boxesBefore), QStringList{"Empty value entered"});
    EXPECT_TRUE(framesOf(line).empty());
    EXPECT_EQ(items(window_->cbAddress), (QStringList{"  3", "  5"}));
    EXPECT_EQ(window_->cbAddress->ItemIndex(), 1);
    EXPECT_EQ(TheDevice->address, 5);
  }
}

TEST_F(NumberWindow, CancelRestoresTheEditAndSendsNothing) {
  sim::SimulatedLine& line = serve({3, 5}, 5);
  showWizardNumberStep();
  for (const Place& p : {settings(), wizard()}) {
    SCOPED_TRACE(p.name);
    enter(p, "7");
    p.cancel->Click();
    EXPECT_EQ(p.edit->Text(), "5");
    EXPECT_FALSE(p.edit->Enabled());
    EXPECT_FALSE(p.confirm->Visible());
    EXPECT_FALSE(p.cancel->Visible());
    EXPECT_TRUE(p.start->Visible());
    EXPECT_EQ(p.label->Caption(), MsgCurrentNumberLabel);
  }
  EXPECT_TRUE(framesOf(line).empty());
  EXPECT_TRUE(run_->messages.texts().isEmpty());
  EXPECT_EQ(items(window_->cbAddress), (QStringList{"  3", "  5"}));
  EXPECT_EQ(TheDevice->address, 5);
}

// The sensor took the new number but its reply was spoilt: it answers at
// the new number, and both places then follow it there as after a reply.
// A sensor that did not take it answers nowhere new, and the old number
// stays.
TEST_F(NumberWindow, AChangeWhoseReplyIsLostIsAskedAtTheNewNumber) {
  struct Row {
    bool wizard;
    sim::Fault fault;  // on the reply to the change only
    int address;       // in hand afterwards
  };
  const Row rows[] = {
      {false, sim::Fault::BadCrc, 7},
      {true, sim::Fault::BadCrc, 7},
      {false, sim::Fault::Silence, 5},
      {true, sim::Fault::Silence, 5},
  };
  for (const Row& row : rows) {
    const Place p = row.wizard ? wizard() : settings();
    SCOPED_TRACE(std::string(p.name) + (row.fault == sim::Fault::Silence ? " silent" : " bad CRC"));
    sim::SimulatedLine& line = serve({3, 5, 9}, 5);
    if (row.wizard) showWizardNumberStep();
    if (!row.wizard) window_->ShowMonitorPanels();  // keys reach only an edit on screen
    line.setFault(5, {.kind = row.fault, .onlyCommand = CmdSetting, .times = 1});
    window_->StatusBar1->setPanelText(2, "before");

    enter(p, "7");
    p.confirm->Click();

    EXPECT_EQ(framesOf(line), (std::vector<Frame>{identifyFrame(7), settingFrame(5, 0, 7), identifyFrame(7)}));
    EXPECT_EQ(TheDevice->address, row.address);
    EXPECT_TRUE(line.sensor(row.address).has_value());
    const QStringList after{"  3", "  9", "  " + QString::number(row.address)};
    EXPECT_EQ(items(window_->cbAddress), after);
    EXPECT_EQ(window_->cbAddress->ItemIndex(), 2);
    EXPECT_EQ(items(window_->cbStepAddress), row.wizard ? after : QStringList({"  3", "  5", "  9"}));
    for (TEdit* edit : {window_->edAddr, window_->edStepAddr}) EXPECT_EQ(edit->Text(), QString::number(row.address));
    EXPECT_EQ(window_->StatusBar1->PanelText(2), "Unique number " + QString::number(row.address));
    EXPECT_TRUE(run_->messages.texts().isEmpty());
  }
}

// A number that another sensor on the line answers is refused though the
// tool's lists do not hold it (after a manual connection they hold only the
// sensor in hand), and no change is written: both sensors keep their
// numbers, whether the change's reply would have come or been lost. Any
// reply at the new number counts, a spoilt one and an unknown model too.
TEST_F(NumberWindow, ANumberAnotherSensorAnswersIsRefusedAndNothingIsWritten) {
  struct Row {
    bool wizard;
    bool changeReplyLost;   // the sensor in hand would act and its reply be lost
    sim::FaultSpec atOther; // on the other sensor's reply
    std::uint8_t model;     // the other sensor's model code
    int other = 6;          // its number, typed as the new one
  };
  const Row rows[] = {
      {false, false, {}, 19},
      {true, false, {}, 19},
      {false, true, {}, 19},
      {true, true, {}, 19},
      {false, false, {.kind = sim::Fault::BadCrc}, 19},
      {true, true, {.kind = sim::Fault::StrayByte}, 19},
      {false, true, {.kind = sim::Fault::ShortReply, .count = 3}, 19},
      // A reply that begins only after the time-out (150 ms here) is a
      // sensor's all the same: the purge before the write must not drop it.
      {false, false, {.kind = sim::Fault::LateReply, .delayMs = 100}, 19},
      {true, false, {.kind = sim::Fault::LateReply, .delayMs = 100}, 19},
      {false, false, {.kind = sim::Fault::LateReply, .delayMs = 200}, 19},
      {true, false, {.kind = sim::Fault::LateReply, .delayMs = 200}, 19},
      {false, false, {.kind = sim::Fault::LateReply, .delayMs = 400}, 19},
      {true, true, {.kind = sim::Fault::LateReply, .delayMs = 400}, 19},
      {true, false, {}, 40},
      // The wizard writes 0 too: a new sensor still at 0 keeps it alone.
      {true, false, {}, 16, 0},
      {true, true, {}, 16, 0},
  };
  for (const Row& row : rows) {
    const Place p = row.wizard ? wizard() : settings();
    SCOPED_TRACE(std::string(p.name) + (row.changeReplyLost ? ", the change's reply lost" : ", clean") +
                 ", fault " + std::to_string(static_cast<int>(row.atOther.kind)) + " after " +
                 std::to_string(row.atOther.delayMs) + " ms, model " +
                 std::to_string(row.model) + ", at " + std::to_string(row.other));
    sim::SimulatedLine& line = serve({5}, 5);
    line.addSensor({.number = row.other, .model = row.model});
    if (row.atOther.kind != sim::Fault::None) line.setFault(row.other, row.atOther);
    if (row.changeReplyLost) line.setFault(5, {.kind = sim::Fault::LostReply, .onlyCommand = CmdSetting});
    if (row.wizard) showWizardNumberStep();
    if (!row.wizard) window_->ShowMonitorPanels();  // keys reach only an edit on screen
    window_->StatusBar1->setPanelText(2, "before");
    const int boxesBefore = run_->messages.count();

    enter(p, QString::number(row.other));
    p.confirm->Click();

    EXPECT_EQ(messages().mid(boxesBefore), QStringList{TakenMessage});
    EXPECT_EQ(framesOf(line), std::vector<Frame>{identifyFrame(row.other)}) << "only the new number is asked";
    ASSERT_EQ(line.sensors().size(), 2u);
    EXPECT_EQ(line.sensors()[0].number, 5);
    EXPECT_EQ(line.sensors()[1].number, row.other);
    EXPECT_EQ(TheDevice->address, 5);
    EXPECT_EQ(p.edit->Text(), "5");
    for (TComboBox* list : {window_->cbAddress, window_->cbStepAddress}) {
      EXPECT_EQ(items(list), QStringList{"  5"});
      EXPECT_EQ(list->ItemIndex(), 0);
    }
    EXPECT_EQ(window_->StatusBar1->PanelText(2), "before");
    EXPECT_FALSE(p.confirm->Visible());
    EXPECT_FALSE(p.edit->Enabled());
  }
}

// A change that gets no reply, at the sensor's number or at the new one, is
// said where the lost link is said, on its grey, in both places; a change
// that takes afterwards gives the footer back what the failure covered.
TEST_F(NumberWindow, AChangeThatGetsNoReplyIsSaidInTheFooter) {
  struct Row {
    bool wizard;
    const char* typed;
    int address;  // in hand afterwards
    bool retry;   // the same change once the sensor answers again
  };
  const Row rows[] = {
      {false, "7", 5, true},
      {true, "7", 5, true},
      {true, "0", 0, false},  // the wizard's 0 is taken whatever the reply
  };
  for (const Row& row : rows) {
    const Place p = row.wizard ? wizard() : settings();
    SCOPED_TRACE(std::string(p.name) + " " + row.typed);
    sim::SimulatedLine& line = serve({3, 5}, 5);
    if (row.wizard) showWizardNumberStep();
    const QString before = row.wizard ? QString() : MsgNormalNoise;
    window_->shStatus->Brush().SetColor(clGreen);
    window_->lbStatus->SetCaption(before);
    line.setFault(5, {.kind = sim::Fault::Silence});

    enter(p, QString::fromLatin1(row.typed));
    p.confirm->Click();
    EXPECT_EQ(TheDevice->address, row.address);
    EXPECT_EQ(p.edit->Text(), QString::number(row.address));
    EXPECT_EQ(window_->shStatus->Brush().Color(), clGray);
    EXPECT_EQ(window_->lbStatus->Caption(), MsgLinkError);
    EXPECT_TRUE(run_->messages.texts().isEmpty());
    if (!row.retry) continue;

    line.clearFault(5);
    enter(p, QString::fromLatin1(row.typed));
    p.confirm->Click();
    EXPECT_EQ(TheDevice->address, 7);
    EXPECT_EQ(window_->shStatus->Brush().Color(), clGreen);
    EXPECT_EQ(window_->lbStatus->Caption(), before);
  }
}

TEST_F(NumberWindow, ThePollingFollowsTheNewNumber) {
  sim::SimulatedLine& line = serve({5}, 5);
  InfoThread->Start();
  ASSERT_TRUE(waitFor([&] { return count(ui::DisplayEvent::DeviceInfo) >= 2; }));

  enter(settings(), "7");
  window_->btOk->Click();
  ASSERT_EQ(TheDevice->address, 7);
  const std::size_t changedAt = [&] {
    const auto frames = framesOf(line);
    return static_cast<std::size_t>(std::find(frames.begin(), frames.end(), settingFrame(5, 0, 7)) - frames.begin());
  }();
  ASSERT_LT(changedAt, line.frames().size());

  // A poll that was in flight at the change counts one frame at most to the
  // new number; three more whole polls follow it.
  const int infoBefore = count(ui::DisplayEvent::DeviceInfo);
  ASSERT_TRUE(waitFor([&] { return count(ui::DisplayEvent::DeviceInfo) >= infoBefore + 4; }));
  ui::stopPollingThread();

  const auto frames = framesOf(line);
  int toOld = 0, toNew = 0;
  for (std::size_t i = changedAt + 1; i < frames.size(); ++i) {
    if (frames[i] == poll_test::stateFrame(7) || frames[i] == poll_test::controlFrame(7, KeyNone)) ++toNew;
    else if (frames[i][0] == 5) ++toOld;
    else ADD_FAILURE() << "unexpected frame to " << int(frames[i][0]);
  }
  // Only an exchange that had taken the number before the change can still
  // go to the old one.
  EXPECT_LE(toOld, 1);
  EXPECT_GE(toNew, 6);
  EXPECT_EQ(line.sensor(7)->number, 7);
  EXPECT_EQ(window_->StatusBar1->PanelText(2), "Unique number 7");
}

}  // namespace
}  // namespace number_test
