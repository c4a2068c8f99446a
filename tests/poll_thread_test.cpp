// The polling thread against the simulated sensor: the frames of a poll and
// their pauses, which line display each state reply leads to, a sensor that
// falls silent and comes back, a line that goes away and comes back under
// its name, a display that fails, the identify timer beside the polling,
// and the tool closed while it polls.

#include <QElapsedTimer>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "link_support.h"
#include "poll_support.h"

namespace poll_test {
namespace {

using namespace std::chrono_literals;
using ui::DisplayEvent;

// A valid 8-byte state reply from `number` with state byte `state`.
std::vector<std::uint8_t> longStateReply(int number, std::uint8_t state) {
  const auto f = makeLongFrame(static_cast<std::uint16_t>(number), ReplyStateLong, {state, 0, 0, 0, 0});
  return {f.begin(), f.end()};
}

TEST_F(PollWindow, OnePollAsksForTheStateThenTheStatusWithItsPauses) {
  ui::timing() = ui::Timing{};  // the real 50 ms and 100 ms
  sim::SimulatedLine& line = connect({{.number = 5}});
  InfoThread->Start();
  ASSERT_TRUE(waitFor([&] { return line.frames().size() >= 4; }));
  ui::stopPollingThread();

  const auto frames = line.frames();
  ASSERT_GE(frames.size(), 4u);
  EXPECT_EQ(frames[0].bytes, stateFrame(5));
  EXPECT_EQ(frames[1].bytes, controlFrame(5, KeyNone));
  EXPECT_EQ(frames[2].bytes, stateFrame(5));
  EXPECT_EQ(frames[3].bytes, controlFrame(5, KeyNone));
  // From the state request to the status read: its reply, then 100 ms.
  EXPECT_GE(frames[1].time - frames[0].time, 100ms);
  // From the status read to the next poll's state request: its reply and
  // the display, then 50 ms.
  EXPECT_GE(frames[2].time - frames[1].time, 50ms);
}

TEST_F(PollWindow, AGoodPollStoresTheStatusAndShowsIt) {
  connect({{.number = 5, .letter = 4, .supplyRaw = 100, .signalRaw = 30}});
  InfoThread->PollDevice();

  EXPECT_EQ(TheDevice->rawValue, 30);
  EXPECT_EQ(TheDevice->reportedMode, ModeNormal);
  EXPECT_EQ(TheDevice->letter, 4);
  EXPECT_FLOAT_EQ(TheDevice->supplyVolts, 17.5f);
  EXPECT_EQ(TheDevice->speedCode, 1);
  EXPECT_EQ(window_->edLetter->Text(), "4");
  EXPECT_EQ(window_->edRxPower->Text(), "17.5");
  EXPECT_EQ(window_->cZone1->Progress(), 30);
  EXPECT_EQ(count(DisplayEvent::DeviceInfo), 1);
  EXPECT_EQ(count(DisplayEvent::MonitorFull), 1) << "the first reading lays the screen out";
}

// What each state reply shows, with the sensor reporting normal mode or no
// mode at all (where the line display changes nothing).
TEST_F(PollWindow, EachStateReplyLeadsToItsLineDisplay) {
  enum class Reply { Norm, LongNorm, LongAlarm, LongOther, Third, Garbled, Silent };
  struct Row {
    const char* name;
    Reply reply;
    bool normalMode;
    std::uint8_t thresholdBefore;  // 0: no threshold read yet
    std::uint8_t lineBefore;
    std::uint8_t noiseBefore;
    // Expected; null text: left as it was.
    std::optional<DisplayEvent> display;
    std::uint8_t lineAfter;
    TColor stateColor;
    const QString* stateText;
    TColor statusColor;
    const QString* statusText;
    int sounds;
  };
  const TColor kBefore = clBlue;
  const Row rows[] = {
      {"0x44", Reply::Norm, true, 100, LineAlarm, 0, DisplayEvent::LineState, LineNorm, clGreen, &MsgNorm,
       clGreen, &MsgNormalNoise, 0},
      {"0x45 norm", Reply::LongNorm, true, 100, LineAlarm, 0, DisplayEvent::LineState, LineNorm, clGreen,
       &MsgNorm, clGreen, &MsgNormalNoise, 0},
      {"0x45 alarm", Reply::LongAlarm, true, 100, LineNorm, 0, DisplayEvent::LineState, LineAlarm, clRed,
       &MsgAlarm, clRed, &MsgAlarmAlarm, 1},
      {"0x45 alarm, no threshold yet", Reply::LongAlarm, true, 0, LineNorm, 0, DisplayEvent::LineState,
       LineAlarm, clRed, &MsgAlarm, clRed, &MsgNoTransmitter, 1},
      {"0x45 state 2 shows the state held", Reply::LongOther, true, 100, LineAlarm, 0, DisplayEvent::LineState,
       LineAlarm, clRed, &MsgAlarm, clRed, &MsgAlarmAlarm, 1},
      {"0x44 while noise is shown: the header's word follows", Reply::Norm, true, 100, LineAlarm, 1,
       DisplayEvent::LineState, LineNorm, clGreen, &MsgNorm, kBefore, nullptr, 0},
      // A header without a line-state word says the third state.
      {"0x4A", Reply::Third, true, 100, LineNorm, 0, DisplayEvent::LineState, LineThird, clSilver,
       &MsgLineUnknown, kBefore, nullptr, 0},
      {"garbled", Reply::Garbled, true, 100, LineNorm, 0, DisplayEvent::NoStateAnswer, LineNorm, kBefore,
       nullptr, clGray, &MsgLinkError, 0},
      {"silent", Reply::Silent, true, 100, LineNorm, 0, std::nullopt, LineNorm, kBefore, nullptr, kBefore,
       nullptr, 0},
      {"0x45 alarm, no mode", Reply::LongAlarm, false, 100, LineNorm, 0, DisplayEvent::LineState, LineAlarm,
       kBefore, nullptr, kBefore, nullptr, 0},
      {"0x44, no mode", Reply::Norm, false, 100, LineAlarm, 0, DisplayEvent::LineState, LineNorm, kBefore,
       nullptr, kBefore, nullptr, 0},
      {"garbled, no mode", Reply::Garbled, false, 100, LineNorm, 0, DisplayEvent::NoStateAnswer, LineNorm,
       kBefore, nullptr, clGray, &MsgLinkError, 0},
  };
  // Level 30 against threshold 100 lies below the noise band; with no
  // threshold it is above it. Neither touches the line's texts.
  sim::SimulatedLine& line = connect({{.number = 5, .signalRaw = 30}});
  SoundOn = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    line.updateSensor(5, [&](sim::SensorConfig& s) {
      s.modeBitsOverride = row.normalMode ? -1 : 0;
      s.lineState = row.reply == Reply::LongAlarm ? 1 : row.reply == Reply::Third ? 2 : 0;
      s.longStateReply = row.reply == Reply::LongNorm;
    });
    line.clearFault(5);
    if (row.reply == Reply::LongOther)
      line.setFault(5, {.kind = sim::Fault::Garbage, .bytes = longStateReply(5, 2), .onlyCommand = CmdState});
    if (row.reply == Reply::Garbled)
      line.setFault(5, {.kind = sim::Fault::Garbage, .bytes = {5, 0x45, 9, 9, 9, 9, 9, 9}, .onlyCommand = CmdState});
    if (row.reply == Reply::Silent) line.setFault(5, {.kind = sim::Fault::Silence, .onlyCommand = CmdState});

    TheDevice->reportedMode = row.normalMode ? ModeNormal : ModeNone;
    TheDevice->lastMode = row.normalMode ? ModeNormal : ModeUnknown;
    TheDevice->layoutMode = TheDevice->lastMode.load();
    TheDevice->thresholdRaw = row.thresholdBefore;
    TheDevice->lineState = row.lineBefore;
    NoiseShown = row.noiseBefore;
    AlarmArmed = 1;
    window_->shState->Brush().SetColor(kBefore);
    window_->shStatus->Brush().SetColor(kBefore);
    window_->lbState->SetCaption(QStringLiteral("before"));
    window_->lbStatus->SetCaption(QStringLiteral("before"));
    events.clear();
    sounds = 0;

    InfoThread->PollDevice();

    ASSERT_FALSE(events.empty());
    if (row.display) {
      EXPECT_EQ(events.front(), *row.display);
    } else {
      EXPECT_EQ(events.front(), DisplayEvent::DeviceInfo) << "no line display";
    }
    EXPECT_EQ(TheDevice->lineState, row.lineAfter);
    EXPECT_EQ(window_->shState->Brush().Color(), row.stateColor);
    EXPECT_EQ(window_->lbState->Caption(), row.stateText ? *row.stateText : QStringLiteral("before"));
    EXPECT_EQ(window_->shStatus->Brush().Color(), row.statusColor);
    EXPECT_EQ(window_->lbStatus->Caption(), row.statusText ? *row.statusText : QStringLiteral("before"));
    EXPECT_EQ(sounds, row.sounds);
    EXPECT_EQ(count(DisplayEvent::DeviceInfo), 1) << "the status read follows every state request";
  }
}

TEST_F(PollWindow, ASilentSensorShowsTheLostLinkOnEveryPollAndItsReturn) {
  sim::SimulatedLine& line = connect({{.number = 5}});
  InfoThread->Start();
  ASSERT_TRUE(waitFor([&] { return window_->lbState->Caption() == MsgNorm; }));
  EXPECT_TRUE(window_->edValue->Enabled());

  line.setFault(5, {.kind = sim::Fault::Silence});
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::LinkLost) >= 3; }));
  EXPECT_EQ(window_->lbState->Caption(), MsgLinkError);
  EXPECT_EQ(window_->shState->Brush().Color(), clSilver);
  EXPECT_EQ(window_->lbStatus->Caption(), MsgLinkError);
  EXPECT_EQ(window_->shStatus->Brush().Color(), clGray);
  EXPECT_EQ(window_->cZone1->Progress(), 0);
  EXPECT_EQ(window_->cZone1->ForeColor(), clGray);
  EXPECT_FALSE(window_->edValue->Enabled());
  EXPECT_FALSE(InfoThread->Finished());

  line.clearFault(5);
  events.clear();
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::DeviceInfo) >= 1; }));
  EXPECT_EQ(window_->lbState->Caption(), MsgNorm);
  EXPECT_TRUE(window_->edValue->Enabled()) << "the live level comes back with the link";
  EXPECT_EQ(window_->shState->Brush().Color(), clGreen);
}

// The adapter pulled while the monitor polls, and a new one under the same
// name (udev's by-id link): the lost link shows meanwhile, and the polling
// goes on with the new line, no restart needed.
TEST_F(PollWindow, ALineThatGoesAwayComesBackBehindItsName) {
  const std::vector<sim::SensorConfig> sensor{sim::SensorConfig{.number = 5}};
  auto first = std::make_unique<sim::SimulatedLine>(sensor);
  // Made while the first is alive, so it cannot get the first's pty number
  // and be found under the old name before the link moves.
  sim::SimulatedLine second(sensor);
  DeviceLink link(first->slavePath());
  PortSettings s;
  s.portName = link.path().c_str();
  s.portNumber = 3;
  s.baudIndex = 3;
  s.timeoutMs = 150;
  ThePort->Configure(s);
  ASSERT_EQ(ThePort->Open(), 0);
  ThePort->reopenIntervalMs = 20;
  TheDevice->address = 5;
  InfoThread->Start();
  ASSERT_TRUE(waitFor([&] { return window_->lbState->Caption() == MsgNorm; }));

  // Pulled: udev takes the link away with the device. (The old pty's
  // number may soon serve another program's line.)
  first->hangUp();
  link.remove();
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::LinkLost) >= 1; }));
  first.reset();
  events.clear();
  // Several tries of the name find nothing there: the lost-link look stands.
  QTest::qWait(300);
  EXPECT_GE(count(DisplayEvent::LinkLost), 2);
  EXPECT_EQ(count(DisplayEvent::DeviceInfo), 0);
  EXPECT_EQ(window_->lbState->Caption(), MsgLinkError);
  EXPECT_EQ(window_->shState->Brush().Color(), clSilver);
  EXPECT_FALSE(window_->edValue->Enabled());
  EXPECT_TRUE(ThePort->lineLost());

  link.repoint(second.slavePath());
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::DeviceInfo) >= 1 && window_->lbState->Caption() == MsgNorm; }))
      << "the new line under the name got " << second.frames().size() << " requests";
  EXPECT_EQ(window_->shState->Brush().Color(), clGreen);
  EXPECT_TRUE(window_->edValue->Enabled());
  EXPECT_FALSE(InfoThread->Finished());
}

TEST_F(PollWindow, AFailingDisplayIsReportedAndThePollingGoesOn) {
  sim::SimulatedLine& line = connect({{.number = 5}});
  int deviceInfos = 0;
  ui::setDisplayObserver([&](DisplayEvent e) {
    if (e != DisplayEvent::DeviceInfo) return;
    ++deviceInfos;
    throw std::runtime_error("a display that fails");
  });
  InfoThread->Start();
  ASSERT_TRUE(waitFor([&] { return deviceInfos >= 3; })) << "the polling stopped at the first failure";
  EXPECT_FALSE(InfoThread->Finished());
  const std::size_t before = line.frames().size();
  EXPECT_TRUE(waitFor([&] { return line.frames().size() >= before + 2; }));
}

TEST_F(PollWindow, DisplaysRefuseToRunOffTheUserInterfaceThread) {
  connect({{.number = 5}});
  bool refused = false;
  std::thread other([&] {
    try {
      window_->ShowDeviceInfo();
    } catch (const std::logic_error&) {
      refused = true;
    }
  });
  other.join();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(events.empty());
}

TEST_F(PollWindow, AMissingScalePictureStillLetsAlarmsShow) {
  // The test's working folder has no image folder: the monitor's first
  // layout finds no scale picture.
  sim::SimulatedLine& line = connect({{.number = 5}});
  window_->btEndSetting->Show();
  SoundOn = 1;
  InfoThread->Start();
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::MonitorFull) == 1; }));
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::DeviceInfo) >= 2; }));
  EXPECT_TRUE(window_->Image1->Picture().Empty());
  EXPECT_FALSE(window_->btEndSetting->Visible()) << "the layout finished its steps";
  EXPECT_TRUE(window_->edRxPower->Enabled());

  TheDevice->thresholdRaw = 100;
  line.updateSensor(5, [](sim::SensorConfig& s) { s.lineState = 1; });
  ASSERT_TRUE(waitFor([&] { return window_->lbState->Caption() == MsgAlarm; }));
  EXPECT_EQ(window_->shState->Brush().Color(), clRed);
  EXPECT_EQ(window_->lbStatus->Caption(), MsgAlarmAlarm);
  EXPECT_GE(sounds, 1);
}

TEST_F(PollWindow, TheIdentifyTimerAndThePollingKeepTheirRepliesApart) {
  timing_->reqIdMs = 15;
  // A new window takes the shortened identify interval.
  TearDown();
  SetUp();
  sim::SimulatedLine& line = connect({{.number = 5}}, {.tagReplies = true});
  InfoThread->Start();
  window_->Timer_ReqID->SetEnabled(true);
  QTest::qWait(2500);
  window_->Timer_ReqID->SetEnabled(false);
  ui::stopPollingThread();

  int identifies = 0;
  for (const auto& f : line.frames())
    if (f.bytes.size() == 3 && f.bytes[1] == CmdInfo) ++identifies;
  EXPECT_GE(identifies, 20) << "the identify timer ran beside the polling";
  EXPECT_GE(count(DisplayEvent::DeviceInfo), 5);
  EXPECT_EQ(count(DisplayEvent::LinkLost), 0);
  EXPECT_EQ(count(DisplayEvent::NoStateAnswer), 0);
}

TEST_F(PollWindow, TheToolClosesWhilePolling) {
  connect({{.number = 5}});
  ui::timing() = ui::Timing{};
  InfoThread->Start();
  ASSERT_TRUE(waitFor([&] { return count(DisplayEvent::DeviceInfo) >= 1; }));
  QElapsedTimer clock;
  clock.start();
  run_.reset();  // what the tool does after its message loop
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_EQ(InfoThread, nullptr);
}

}  // namespace
}  // namespace poll_test
