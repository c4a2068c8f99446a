// The first poll of a found sensor (the actions cbChange2 and actOpros) on
// a port opened as the manual connection leaves it: 9600 baud, 150 ms.

#include "search_support.h"

#include "lang/slots.h"

#include <array>
#include <functional>

namespace search_test {
namespace {

class FirstPoll : public SearchWindow {
 protected:
  // Opens the tool's port on `line` and makes `number` the sensor in hand.
  void openOn(sim::SimulatedLine& line, int number) {
    path_ = line.slavePath();
    ThePortSettings.portName = path_.c_str();
    ThePortSettings.portNumber = 3;
    ThePortSettings.baudIndex = 3;
    ThePortSettings.timeoutMs = 150;
    ThePort->Configure(ThePortSettings);
    ASSERT_EQ(ThePort->Open(), 0);
    TheDevice->address = static_cast<std::uint16_t>(number);
    SensorFound = 1;
  }

  void poll() { ASSERT_TRUE(window_->actOpros->Execute()); }

  std::string path_;
};

TEST_F(FirstPoll, TheModeCycleBringsTheSensorBackToNormalPastThreshold) {
  struct Row {
    const char* what;
    int mode;
    int modeBitsOverride;
    bool replyBeforePress;
    int passes;
    bool thresholdTaken;
  };
  const Row rows[] = {
      {"normal", 0, -1, false, 3, true},
      {"adjustment", 1, -1, false, 2, true},
      {"threshold", 2, -1, false, 4, true},
      {"normal, keys report the mode before the press", 0, -1, true, 3, true},
      {"adjustment, keys report the mode before the press", 1, -1, true, 2, true},
      {"threshold, keys report the mode before the press", 2, -1, true, 4, true},
      {"no mode bit reported", 0, 0, false, 3, false},
      {"bits of two modes at once", 0, 3, false, 3, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim::SimulatedLine& line = addLine({{.number = 6,
                                         .mode = row.mode,
                                         .modeBitsOverride = row.modeBitsOverride,
                                         .thresholdIndex = 7,
                                         .keyReplyBeforePress = row.replyBeforePress}});
    openOn(line, 6);
    TheDevice->thresholdRaw = 99;
    poll();

    EXPECT_EQ(framesOf(line), pollFrames(6, row.passes));
    EXPECT_EQ(line.sensor(6)->mode, 0) << "the sensor ends in normal mode";
    EXPECT_EQ(TheDevice->thresholdRaw.load(), row.thresholdTaken ? sim::thresholdRawOfIndex(7) : 99);
  }
}

// A lost reply never makes the cycle press a key blind: a key goes only
// after a read that named the mode, a lost read is read again, and the
// cycle ends when a read says normal mode after one said threshold mode.
TEST_F(FirstPoll, ALostReplyLeavesTheSensorInNormalModeWithItsThreshold) {
  const int thresholdKeyFrom[3] = {1, 0, 2};  // the key whose reply comes in threshold mode
  struct Fault {
    const char* what;
    std::function<sim::FaultSpec(int mode)> spec;
    std::array<int, 3> passes;  // from normal, adjustment, threshold
    int extraReadAt;            // index of a status read sent again, -1 none
  };
  constexpr std::array<int, 3> kClean = {3, 2, 4};
  const Fault faults[] = {
      {"first status read unanswered",
       [](int) { return sim::FaultSpec{.kind = sim::Fault::Silence, .onlyCommand = CmdControl, .times = 1}; }, kClean, 2},
      {"first status read spoilt",
       [](int) { return sim::FaultSpec{.kind = sim::Fault::BadCrc, .onlyCommand = CmdControl, .times = 1}; }, kClean, 2},
      {"the key's reply in threshold mode spoilt",
       [&](int mode) {
         return sim::FaultSpec{.kind = sim::Fault::BadCrc, .times = 1, .onlyKey = KeyMode,
                               .skip = thresholdKeyFrom[mode]};
       },
       kClean, -1},
      // Pressed again after the read that says it did not act; from
      // threshold mode that read gives the threshold, and one more key
      // brings the sensor back.
      {"the first key never reaches the sensor",
       [](int) { return sim::FaultSpec{.kind = sim::Fault::Silence, .times = 1, .onlyKey = KeyMode}; }, {4, 3, 2},
       -1},
      {"the read after the first key spoilt",
       [](int) { return sim::FaultSpec{.kind = sim::Fault::BadCrc, .times = 1, .afterModeKey = true}; }, kClean, 4},
  };
  for (int mode = 0; mode < 3; ++mode) {
    for (const Fault& fault : faults) {
      SCOPED_TRACE(std::string(fault.what) + ", from mode " + std::to_string(mode));
      sim::SimulatedLine& line = addLine({{.number = 6, .mode = mode, .thresholdIndex = 7}});
      line.setFault(6, fault.spec(mode));
      openOn(line, 6);
      TheDevice->thresholdRaw = 99;
      poll();

      std::vector<Frame> expected = pollFrames(6, fault.passes[mode]);
      if (fault.extraReadAt >= 0) expected.insert(expected.begin() + fault.extraReadAt, controlFrame(6, KeyNone));
      EXPECT_EQ(framesOf(line), expected);
      EXPECT_EQ(line.sensor(6)->mode, 0) << "the sensor ends in normal mode";
      EXPECT_EQ(TheDevice->thresholdRaw.load(), sim::thresholdRawOfIndex(7));
      EXPECT_NE(window_->lbStatus->Caption(), MsgLinkError);
    }
  }
}

// A stray byte or the head of a frame ahead of one reply of the poll, whose
// requests follow each other without a pause: that exchange fails alone,
// the next reply is read in step, and the poll ends as on a clean line
// with one request more or none.
TEST_F(FirstPoll, AStrayByteAheadOfOneReplyCostsOnlyThatExchange) {
  struct Row {
    const char* what;
    sim::FaultSpec fault;
    int extraReadAt;  // index of a status read sent again, -1 none
  };
  const Row rows[] = {
      {"a stray byte ahead of the identify reply", {.kind = sim::Fault::StrayByte, .onlyCommand = CmdInfo, .times = 1},
       -1},
      {"a stray byte ahead of the first status reply",
       {.kind = sim::Fault::StrayByte, .onlyCommand = CmdControl, .times = 1}, 2},
      {"a partial frame ahead of the first status reply",
       {.kind = sim::Fault::PartialFrame, .count = 3, .onlyCommand = CmdControl, .times = 1}, 2},
      {"a stray byte ahead of the state reply", {.kind = sim::Fault::StrayByte, .onlyCommand = CmdState, .times = 1},
       -1},
      {"a stray byte ahead of the first key's reply", {.kind = sim::Fault::StrayByte, .times = 1, .onlyKey = KeyMode},
       -1},
      {"a partial frame ahead of the read after the first key",
       {.kind = sim::Fault::PartialFrame, .count = 4, .times = 1, .afterModeKey = true}, 4},
      {"a stray byte ahead of the read after the second key",
       {.kind = sim::Fault::StrayByte, .times = 1, .afterModeKey = true, .skip = 5}, 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim::SimulatedLine& line = addLine({{.number = 6, .thresholdIndex = 7, .lineState = 1}}, {.pace = true});
    line.setFault(6, row.fault);
    openOn(line, 6);
    TheDevice->thresholdRaw = 99;
    TheDevice->lineState = LineNorm;
    poll();

    std::vector<Frame> expected = pollFrames(6, 3);
    if (row.extraReadAt >= 0) expected.insert(expected.begin() + row.extraReadAt, controlFrame(6, KeyNone));
    EXPECT_EQ(framesOf(line), expected);
    EXPECT_FALSE(line.fault(6).has_value()) << "the fault never acted";
    EXPECT_EQ(line.sensor(6)->mode, 0) << "the sensor ends in normal mode";
    EXPECT_EQ(TheDevice->thresholdRaw.load(), sim::thresholdRawOfIndex(7));
    EXPECT_NE(window_->lbStatus->Caption(), MsgLinkError);
    // The state reply is the alarm's eight bytes: a stray byte ahead of it
    // leaves the state held; every other row reads it.
    EXPECT_EQ(TheDevice->lineState.load(), row.fault.onlyCommand == CmdState ? LineNorm : LineAlarm);
  }
}

TEST_F(FirstPoll, ASensorThatStopsAnsweringGetsNoKeyAndTheLostLinkShows) {
  sim::SimulatedLine& line = addLine({{.number = 6, .mode = 1, .speedCode = 4, .letter = 2, .supplyRaw = 40}});
  line.setFault(6, {.kind = sim::Fault::Silence, .onlyCommand = CmdControl});
  openOn(line, 6);
  window_->edLetter->SetText("5");
  window_->edRxPower->SetText("9.5");
  window_->cbSpeed->SetItemIndex(1);
  poll();

  const Frame read = controlFrame(6, KeyNone);
  EXPECT_EQ(framesOf(line), (std::vector<Frame>{identifyFrame(6), read, read, read, stateFrame(6)}));
  EXPECT_EQ(line.sensor(6)->mode, 1) << "no key pressed blind";
  EXPECT_EQ(window_->lbStatus->Caption(), MsgLinkError);
  EXPECT_EQ(window_->shStatus->Brush().Color(), clGray);
  EXPECT_EQ(window_->edLetter->Text(), "5");
  EXPECT_EQ(window_->edRxPower->Text(), "9.5");
  EXPECT_EQ(window_->cbSpeed->ItemIndex(), 1);
}

TEST_F(FirstPoll, ShowsTheLineState) {
  struct Row {
    const char* what;
    int simState;
    bool longReply;
    sim::FaultSpec stateFault;
    std::uint8_t heldState;
    std::uint8_t sound;
    std::uint8_t armed;
    std::uint8_t state;  // afterwards
    bool shown;          // colours and words changed
    int sounds;
  };
  const Row rows[] = {
      {"norm, short reply", 0, false, {}, LineAlarm, 1, 1, LineNorm, true, 0},
      {"norm, long reply", 0, true, {}, LineAlarm, 1, 1, LineNorm, true, 0},
      {"alarm, sound on", 1, false, {}, LineNorm, 1, 1, LineAlarm, true, 1},
      {"alarm, sound off", 1, false, {}, LineNorm, 0, 1, LineAlarm, true, 0},
      {"alarm, sound disarmed", 1, false, {}, LineNorm, 1, 0, LineAlarm, true, 0},
      // The third state is said on the header and the footer: see below.
      {"third state", 2, false, {}, LineNorm, 1, 1, LineThird, false, 0},
      {"no state reply: the held alarm shows",
       0, false, {.kind = sim::Fault::Silence, .onlyCommand = CmdState}, LineAlarm, 0, 1, LineAlarm,
       true, 0},
      // byte 0 of a reply is not compared with the number addressed
      {"norm, byte 0 another number",
       0, false, {.kind = sim::Fault::WrongSender, .onlyCommand = CmdState}, LineThird, 1, 1,
       LineNorm, true, 0},
      {"alarm, byte 0 another number",
       1, false, {.kind = sim::Fault::WrongSender, .onlyCommand = CmdState}, LineNorm, 1, 1,
       LineAlarm, true, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sim::SimulatedLine& line = addLine({{.number = 4, .lineState = row.simState, .longStateReply = row.longReply}});
    line.setFault(4, row.stateFault);
    openOn(line, 4);
    TheDevice->lineState = row.heldState;
    SoundOn = row.sound;
    AlarmArmed = row.armed;
    window_->Timer4->SetEnabled(false);
    int sounds = 0;
    ui::setSoundPlayer([&sounds](const QString& file) {
      ++sounds;
      EXPECT_EQ(file, AlarmSoundFile);
    });
    window_->shState->Brush().SetColor(clSilver);
    window_->shStatus->Brush().SetColor(clSilver);
    window_->lbState->SetCaption("held");
    window_->lbStatus->SetCaption("held");
    window_->cZone1->SetForeColor(clGray);
    poll();

    EXPECT_EQ(TheDevice->lineState.load(), row.state);
    EXPECT_EQ(sounds, row.sounds);
    if (!row.shown) {
      const QString word = row.state == LineThird ? MsgLineUnknown : QStringLiteral("held");
      EXPECT_EQ(window_->shState->Brush().Color(), clSilver);
      EXPECT_EQ(window_->shStatus->Brush().Color(), clSilver);
      EXPECT_EQ(window_->lbState->Caption(), word);
      EXPECT_EQ(window_->lbStatus->Caption(), word);
      EXPECT_EQ(window_->cZone1->ForeColor(), clGray);
      continue;
    }
    const bool alarm = row.state == LineAlarm;
    EXPECT_EQ(window_->shState->Brush().Color(), alarm ? clRed : clLime);
    EXPECT_EQ(window_->shStatus->Brush().Color(), alarm ? clRed : clLime);
    EXPECT_EQ(window_->lbState->Caption(), alarm ? MsgAlarm : MsgNorm);
    EXPECT_EQ(window_->lbStatus->Caption(), alarm ? MsgAlarm : MsgOk);
    EXPECT_EQ(window_->cZone1->ForeColor(), alarm ? clRed : clGreen);
    EXPECT_EQ(window_->lbState->Left(),
              window_->shState->Left() + (window_->shState->Width() - window_->lbState->Width()) / 2);
    if (!alarm) {
      EXPECT_EQ(window_->lbStatus->Left(),
                window_->shStatus->Left() + (window_->shStatus->Width() - window_->lbStatus->Width()) / 2);
    }
    if (row.sounds > 0) {
      EXPECT_EQ(AlarmArmed, 0);
      EXPECT_TRUE(window_->Timer4->Enabled()) << "re-armed a second later";
    } else {
      EXPECT_EQ(AlarmArmed, row.armed);
    }
  }
}

// A sensor in the third line state from the start: the header and the
// footer say so in the language in effect, on the grey of a state not
// known, never in the header's Russian design text.
TEST_F(FirstPoll, TheThirdLineStateIsSaidInTheLanguageInEffect) {
  const QString designText = QStringLiteral("Неизвестно");
  for (int code = 0; code <= 13; ++code) {
    SCOPED_TRACE(code);
    start(code);
    ASSERT_EQ(window_->lbState->Caption(), designText);
    sim::SimulatedLine& line = addLine({{.number = 4, .lineState = 2}});
    openOn(line, 4);
    poll();
    ASSERT_EQ(TheDevice->lineState.load(), LineThird);
    EXPECT_FALSE(MsgLineUnknown.isEmpty());
    EXPECT_EQ(window_->lbState->Caption(), MsgLineUnknown);
    EXPECT_EQ(window_->lbStatus->Caption(), MsgLineUnknown);
    EXPECT_EQ(window_->shState->Brush().Color(), clSilver);
    EXPECT_EQ(window_->shStatus->Brush().Color(), clSilver);
    // Only the two Russian sets (and the codes they serve) say it in Russian.
    const bool russian = code == 1 || code == 5 || code == 13;
    EXPECT_EQ(MsgLineUnknown == designText, russian);
    EXPECT_EQ(window_->lbState->Left(),
              window_->shState->Left() + (window_->shState->Width() - window_->lbState->Width()) / 2);
  }
}

// The first poll's words stand on the middle of their bars, header and
// footer alike, however long the language makes them. The header's bar
// starts right of the header buttons, so its own Left counts.
TEST_F(FirstPoll, ItsWordsStandCentredOnTheirBars) {
  const std::pair<int, const char*> codes[] = {{0, "en"}, {2, "de"}, {1, "ru"}, {7, "ko"}};
  struct State {
    int lineState;
    int decoded;
    const char* name;
  };
  const State states[] = {{2, LineThird, "third state"}, {1, LineAlarm, "alarm"}};
  for (const auto& [code, name] : codes) {
    for (const State& state : states) {
      SCOPED_TRACE(std::string(name) + ", " + state.name);
      start(code);
      sim::SimulatedLine& line = addLine({{.number = 4, .lineState = state.lineState}});
      openOn(line, 4);
      poll();
      ASSERT_EQ(TheDevice->lineState.load(), state.decoded);
      for (const auto& [word, bar] : {std::pair<TLabel*, TShape*>{window_->lbState, window_->shState},
                                      std::pair<TLabel*, TShape*>{window_->lbStatus, window_->shStatus}}) {
        SCOPED_TRACE(word->Name().toStdString());
        ASSERT_EQ(word->Caption(), state.decoded == LineThird ? MsgLineUnknown : MsgAlarm);
        ASSERT_EQ(word->Parent(), bar->Parent());
        // Twice the centres, so that the integer halves do not hide a pixel.
        EXPECT_NEAR(2 * word->Left() + word->Width(), 2 * bar->Left() + bar->Width(), 1);
        EXPECT_GE(word->Left(), bar->Left());
        EXPECT_LE(word->Left() + word->Width(), bar->Left() + bar->Width());
      }
    }
  }
}

TEST_F(FirstPoll, AStateReplyThatIsNotAcceptedIsNeverReadAsAnEarlierReply) {
  // Replies carry a running request count in a byte the tool does not
  // read; here the status read's copy of it is 0x44, the norm reply code.
  // The state reply then comes with a bad CRC and is not accepted: a result
  // buffer left over from the status read would show norm.
  sim::SimulatedLine& line = addLine({{.number = 4, .lineState = 1}}, {.tagReplies = true});
  line.setFault(4, {.kind = sim::Fault::BadCrc, .onlyCommand = CmdState});
  openOn(line, 4);
  for (int i = 0; i < ReplyStateNorm - 2; ++i) {
    unsigned char out[ExchangeResultSize] = {};
    ASSERT_EQ(TheDevice->QueryInfo(4, out), 0);
  }
  TheDevice->lineState = LineAlarm;
  poll();
  EXPECT_EQ(TheDevice->lineState.load(), LineAlarm);
  EXPECT_EQ(window_->lbState->Caption(), MsgAlarm);
}

TEST_F(FirstPoll, ShowsLetterSupplyAndSpeed) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const QLocale german(QLocale::German, QLocale::Germany);
  struct Row {
    std::uint8_t supplyRaw;
    int letter;
    int speedCode;
    QLocale locale;
    const char* supply;
    int speedItem;  // -1: left as it was (no item)
  };
  const Row rows[] = {
      {100, 3, 1, english, "17.5", 0}, {100, 3, 1, german, "17,5", 0},
      {5, 0, 2, english, "3.3", 1},    {5, 0, 2, german, "3,3", 1},
      {1, 7, 4, german, "2,7", 2},     {7, 1, 4, english, "3.5", 2},
      {0, 1, 0, english, "2.5", -1},   {0, 1, 3, german, "2,5", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.supply) + " speed " + std::to_string(row.speedCode));
    sim::SimulatedLine& line = addLine(
        {{.number = 9, .speedCode = row.speedCode, .letter = row.letter, .supplyRaw = row.supplyRaw}});
    openOn(line, 9);
    ui::setFormatLocale(row.locale);
    window_->cbSpeed->SetItemIndex(-1);
    poll();
    EXPECT_EQ(window_->edRxPower->Text(), QString::fromLatin1(row.supply));
    EXPECT_EQ(TheDevice->supplyVolts.load(), supplyVoltsFromRaw(row.supplyRaw));
    EXPECT_EQ(window_->edLetter->Text(), QString::number(row.letter));
    EXPECT_EQ(TheDevice->speedCode.load(), row.speedCode);
    EXPECT_EQ(window_->cbSpeed->ItemIndex(), row.speedItem);
  }
}

// The model shown is the sensor's own: a code outside the table names none,
// and only an identify that went unanswered leaves what stood.
TEST_F(FirstPoll, FillsTheStatusBarAndTheModelOnlyForAKnownCode) {
  struct Row {
    std::uint8_t model;
    QString expected;
  };
  const Row rows[] = {{33, MsgModel33}, {37, MsgModel37}, {31, MsgModel31}, {32, QString()}, {9, QString()}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.model);
    sim::SimulatedLine& line = addLine({{.number = 12, .model = row.model}});
    openOn(line, 12);
    window_->StatusBar1->setPanelText(0, "kept");
    poll();
    EXPECT_EQ(window_->StatusBar1->PanelText(0), row.expected);
    EXPECT_EQ(window_->StatusBar1->PanelText(1), "COM 3");
    EXPECT_EQ(window_->StatusBar1->PanelText(2), MsgUniqueNumber + "12");
    EXPECT_EQ(window_->edAddr->Text(), "12");
    EXPECT_EQ(framesOf(line), pollFrames(12, 3)) << "the poll goes on";
  }
}

TEST_F(FirstPoll, TakesTheNumberFromTheListAndPollsOnlyAfterAFind) {
  sim::SimulatedLine& line = addLine({{.number = 9}});
  openOn(line, 1);
  window_->cbAddress->Items().Assign({"  9"});
  window_->cbAddress->SetItemIndex(0);

  SensorFound = 0;
  ASSERT_TRUE(window_->cbChange2->Execute());
  EXPECT_EQ(TheDevice->address.load(), 9);
  EXPECT_TRUE(framesOf(line).empty());

  SensorFound = 1;
  window_->cbChange2->Execute();
  EXPECT_EQ(framesOf(line), pollFrames(9, 3));

  // Any other text does not convert: nothing stored, nothing polled.
  line.clearLog();
  window_->cbAddress->Items().Assign({"  x"});
  window_->cbAddress->SetItemIndex(0);
  window_->cbChange2->Execute();
  EXPECT_EQ(errorBoxes(), QStringList{"'x' is not a valid integer value."});
  EXPECT_EQ(TheDevice->address.load(), 9);
  EXPECT_TRUE(framesOf(line).empty());
}

}  // namespace
}  // namespace search_test
