// The simulator's commands: lines that change a sensor while the line serves.

#include "link/device.h"
#include "link/frames.h"
#include "link_support.h"
#include "sim_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sstream>
#include <tuple>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using sim::Fault;
using sim::SensorConfig;

namespace {

auto fields(const SensorConfig& s) {
  return std::tuple(s.number, s.model, s.mode, s.modeBitsOverride, s.thresholdIndex, s.speedCode, s.letter,
                    s.supplyRaw, s.signalRaw, s.lineState, s.longStateReply, s.keyReplyBeforePress);
}

SensorConfig numbered(int number) {
  SensorConfig s;
  s.number = number;
  return s;
}

Fault faultOf(const sim::SimulatedLine& line, int number) {
  const auto f = line.fault(number);
  return f ? f->kind : Fault::None;
}

struct Run {
  bool ok;
  std::string out, err;
};

Run command(sim::SimulatedLine& line, const std::string& text) {
  std::ostringstream out, err;
  const bool ok = sim::applyCommand(text, line, out, err);
  return {ok, out.str(), err.str()};
}

} // namespace

TEST(SimCommands, ChangeTheLiveSensor) {
  struct Row {
    std::vector<std::string> lines;
    std::function<void(SensorConfig&)> change; // on sensor 5; 7 stays as it was
    Fault fault = Fault::None;                 // of sensor 5 afterwards
  };
  const Row rows[] = {
      {{"5 state=alarm"}, [](auto& s) { s.lineState = 1; }},
      {{"5 alarm"}, [](auto& s) { s.lineState = 1; }},
      {{"5 third"}, [](auto& s) { s.lineState = 2; }},
      {{"5 alarm", "5 norm"}, [](auto& s) { s.lineState = 0; }},
      {{"5 mode=adjustment"}, [](auto& s) { s.mode = 1; }},
      {{"5 threshold"}, [](auto& s) { s.mode = 2; }},
      {{"5 threshold", "5 normal"}, [](auto& s) { s.mode = 0; }},
      {{"5 threshold=4"}, [](auto& s) { s.thresholdIndex = 4; }},
      {{"5 modebits=0"}, [](auto& s) { s.modeBitsOverride = 0; }},
      {{"5 modebits=6", "5 modebits=auto"}, [](auto&) {}},
      {{"5 signal=30 supply=120"}, [](auto& s) { s.signalRaw = 30, s.supplyRaw = 120; }},
      {{"5:signal=30,supply=120"}, [](auto& s) { s.signalRaw = 30, s.supplyRaw = 120; }},
      {{"  5  Signal = 30 , LETTER=0 "}, [](auto& s) { s.signalRaw = 30, s.letter = 0; }},
      {{"5 speed=4 letter=7 model=19 longstate=1"},
       [](auto& s) { s.speedCode = 4, s.letter = 7, s.model = 19, s.longStateReply = true; }},
      {{"5 silence"}, [](auto&) {}, Fault::Silence},
      {{"5 late=300"}, [](auto&) {}, Fault::LateReply},
      {{"5 silence", "5 answer"}, [](auto&) {}},
      {{"5 signal=10 hangup"}, [](auto& s) { s.signalRaw = 10; }, Fault::HangUp},
      {{"5 badcrc=afterkey"}, [](auto&) {}, Fault::BadCrc},
      {{"5 stray"}, [](auto&) {}, Fault::StrayByte},
      {{"5 partial=5"}, [](auto&) {}, Fault::PartialFrame},
      {{"5 stray=afterkey"}, [](auto&) {}, Fault::StrayByte},
      {{"5 partial", "5 answer"}, [](auto&) {}},
      {{"5 lostreply=key"}, [](auto&) {}, Fault::LostReply},
      {{"", "   ", "# a note"}, [](auto&) {}},
  };
  for (const auto& r : rows) {
    sim::SimulatedLine line{{numbered(5), numbered(7)}};
    std::string what;
    for (const auto& text : r.lines) {
      what += "[" + text + "] ";
      const auto run = command(line, text);
      EXPECT_TRUE(run.ok) << what << run.err;
      EXPECT_EQ(run.err, "") << what;
    }
    SensorConfig want = numbered(5);
    r.change(want);
    EXPECT_EQ(fields(*line.sensor(5)), fields(want)) << what;
    EXPECT_EQ(fields(*line.sensor(7)), fields(numbered(7))) << what;
    EXPECT_EQ(faultOf(line, 5), r.fault) << what;
    EXPECT_EQ(faultOf(line, 7), Fault::None) << what;
  }
}

TEST(SimCommands, BadLinesChangeNothing) {
  sim::SimulatedLine line{{numbered(5), numbered(7)}};
  line.setFault(7, {.kind = Fault::Silence});
  const std::string bad[] = {
      "5 state=alrm",
      "5 signal=30 supply=300", // the good first half is not made either
      "5 signal=30 bogus",
      "7 answer signal=x",      // nor is the fault cleared
      "7 silence answer",
      "5 threshold=16",
      "5 modebits=8",
      "5 speed=",
      "5 speed=3",              // the help's codes are 1, 2 and 4
      "5 colour=red",
      "5 late",
      "5 silence=3",
      "5 late=afterkey",
      "5 badcrc=twice",
      "5 partial=0",
      "5 partial=8",
      "5 stray=2",
      "broadcast",              // which sensors answer the whole line?
      "broadcast some",
      "broadcast all first",
      "5 broadcast=all",
      "9 alarm",                // no such sensor
      "32 alarm",
      "alarm",                  // two sensors: which one?
      "5",
  };
  for (const auto& text : bad) {
    const auto run = command(line, text);
    EXPECT_FALSE(run.ok) << text;
    EXPECT_EQ(run.out, "") << text;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << text << ": " << run.err;
    EXPECT_EQ(fields(*line.sensor(5)), fields(numbered(5))) << text;
    EXPECT_EQ(fields(*line.sensor(7)), fields(numbered(7))) << text;
    EXPECT_EQ(faultOf(line, 5), Fault::None) << text;
    EXPECT_EQ(faultOf(line, 7), Fault::Silence) << text;
  }
}

// A bad line's error names what is wrong with it: a word that is no
// command is unknown whether or not the number was left out.
TEST(SimCommands, TheErrorNamesTheFault) {
  const struct {
    std::vector<int> sensors;
    const char* text;
    const char* error;
  } rows[] = {
      {{5, 7}, "bogus", "unknown word \"bogus\""},
      {{5, 7}, "alarm bogus", "unknown word \"bogus\""},
      {{5, 7}, "colour=red", "unknown setting: \"colour\""},
      {{5, 7}, "late", "bad late"},
      {{5, 7}, "alarm", "which sensor? 5, 7 are on the line"},
      {{5}, "bogus", "unknown word \"bogus\""},
  };
  for (const auto& r : rows) {
    std::vector<SensorConfig> sensors;
    for (int n : r.sensors)
      sensors.push_back(numbered(n));
    sim::SimulatedLine line{sensors};
    const auto run = command(line, r.text);
    EXPECT_FALSE(run.ok) << r.text;
    EXPECT_NE(run.err.find(r.error), std::string::npos) << r.text << ": " << run.err;
  }
}

// A line that has hung up serves nothing any more, and no command brings it
// back: a command that would change it says so and changes nothing, while
// help and list still answer.
TEST(SimCommands, AfterAHangUpACommandSaysTheLineIsGone) {
  sim::SimulatedLine line{{numbered(5)}};
  line.hangUp();
  ASSERT_TRUE(line.hungUp());
  for (const char* text : {"5 alarm", "5 answer", "alarm", "broadcast all", "9 alarm"}) {
    const auto run = command(line, text);
    EXPECT_FALSE(run.ok) << text;
    EXPECT_EQ(run.out, "") << text;
    EXPECT_NE(run.err.find("the line has hung up"), std::string::npos) << text << ": " << run.err;
  }
  EXPECT_EQ(fields(*line.sensor(5)), fields(numbered(5)));
  EXPECT_TRUE(command(line, "list").ok);
  EXPECT_TRUE(command(line, "help").ok);
}

TEST(SimCommands, TheNumberMayBeLeftOutWithOneSensorOnTheLine) {
  sim::SimulatedLine line{{numbered(12)}};
  EXPECT_TRUE(command(line, "alarm signal=44").ok);
  EXPECT_TRUE(command(line, "silence").ok);
  EXPECT_EQ(line.sensor(12)->lineState, 1);
  EXPECT_EQ(line.sensor(12)->signalRaw, 44);
  EXPECT_EQ(faultOf(line, 12), Fault::Silence);
}

// What list prints is a command line that sets the same again; the flags
// read the same settings.
TEST(SimCommands, ListLinesAndFlagsSetTheSameSettings) {
  sim::SimulatedLine changed{{numbered(5), numbered(7), numbered(8)}};
  ASSERT_TRUE(command(changed, "5 adjustment alarm modebits=3 threshold=2 speed=2 letter=0 supply=9 signal=250 late=250").ok);
  ASSERT_TRUE(command(changed, "7 threshold third model=40 longstate=1 short=3").ok);
  ASSERT_TRUE(command(changed, "8 silence=afterkey").ok);
  const auto listed = command(changed, "list");
  ASSERT_TRUE(listed.ok);

  sim::SimulatedLine copy{{numbered(5), numbered(7), numbered(8)}};
  std::istringstream lines(listed.out);
  int count = 0;
  for (std::string text; std::getline(lines, text); ++count)
    EXPECT_TRUE(command(copy, text).ok) << text;
  EXPECT_EQ(count, 3);
  for (int n : {5, 7, 8}) {
    EXPECT_EQ(fields(*copy.sensor(n)), fields(*changed.sensor(n))) << listed.out;
    EXPECT_EQ(faultOf(copy, n), faultOf(changed, n)) << listed.out;
  }
  EXPECT_EQ(copy.fault(5)->delayMs, 250);
  EXPECT_EQ(copy.fault(7)->count, 3);
  EXPECT_TRUE(copy.fault(8)->afterModeKey);

  // The line's own setting, and the faults ahead of a reply, are listed
  // the same way.
  ASSERT_TRUE(command(changed, "broadcast all").ok);
  ASSERT_TRUE(command(changed, "5 partial=5").ok);
  ASSERT_TRUE(command(changed, "7 stray=afterkey").ok);
  const auto relisted = command(changed, "list");
  ASSERT_TRUE(relisted.ok);
  EXPECT_EQ(relisted.out.substr(0, relisted.out.find('\n')), "broadcast all");
  std::istringstream again(relisted.out);
  for (std::string text; std::getline(again, text);)
    EXPECT_TRUE(command(copy, text).ok) << text;
  EXPECT_TRUE(copy.options().everySensorAnswersBroadcast);
  EXPECT_EQ(faultOf(copy, 5), Fault::PartialFrame);
  EXPECT_EQ(copy.fault(5)->count, 5);
  EXPECT_EQ(faultOf(copy, 7), Fault::StrayByte);
  EXPECT_TRUE(copy.fault(7)->afterModeKey);
  ASSERT_TRUE(command(copy, "broadcast = first").ok);
  EXPECT_FALSE(copy.options().everySensorAnswersBroadcast);

  SensorConfig flagged;
  EXPECT_EQ(sim::parseSensorSpec("7:mode=threshold,state=third,model=40,longstate=1", flagged), "");
  EXPECT_EQ(fields(flagged), fields(*changed.sensor(7)));
  EXPECT_NE(sim::parseSensorSpec("7:state=alrm", flagged), "");
  int number = 0;
  sim::FaultSpec fault;
  EXPECT_EQ(sim::parseFaultSpec("5:late=250", number, fault), "");
  EXPECT_EQ(number, 5);
  EXPECT_EQ(fault.kind, Fault::LateReply);
  EXPECT_EQ(fault.delayMs, 250);
  EXPECT_EQ(sim::parseFaultSpec("6:partial", number, fault), "");
  EXPECT_EQ(number, 6);
  EXPECT_EQ(fault.kind, Fault::PartialFrame);
  EXPECT_EQ(fault.count, 3) << "three bytes ahead when no number is given";
  EXPECT_EQ(sim::parseFaultSpec("6:stray", number, fault), "");
  EXPECT_EQ(fault.kind, Fault::StrayByte);
  EXPECT_NE(sim::parseFaultSpec("6:partial=9", number, fault), "");
  sim::LineOptions options;
  EXPECT_EQ(sim::parseBroadcast("all", options), "");
  EXPECT_TRUE(options.everySensorAnswersBroadcast);
  EXPECT_EQ(sim::parseBroadcast("first", options), "");
  EXPECT_FALSE(options.everySensorAnswersBroadcast);
  EXPECT_NE(sim::parseBroadcast("every", options), "");
}

namespace {

// The listed line of sensor `number`, as "list" prints it.
std::string listedLine(sim::SimulatedLine& line, int number) {
  std::istringstream lines(command(line, "list").out);
  const std::string head = std::to_string(number) + " ";
  for (std::string text; std::getline(lines, text);)
    if (text.rfind(head, 0) == 0)
      return text;
  return {};
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

auto faultFields(const std::optional<sim::FaultSpec>& f) {
  return f ? std::tuple(f->kind, f->count, f->delayMs, f->times, f->afterModeKey, f->onlyKey)
           : std::tuple(Fault::None, 0, 0, 0, false, 0);
}

} // namespace

// Each command line and what it answers: a fault as the word that sets it
// again, so a fault for one reply never reads as a lasting one, and list
// shows what the sensor holds; every kind but late takes =once and
// =afterkey, as the help says; a refused value names what is allowed.
TEST(SimCommands, EachLineAnswersWhatTheLineHolds) {
  struct Row {
    const char* text;
    const char* answer; // the end of the answer's first line; "" when refused
    const char* error = "";
  };
  const Row rows[] = {
      {"5 silence", " silence"},
      {"5 silence=once", " silence=once"},
      {"5 silence=afterkey", " silence=afterkey"},
      {"5 silence=3", "", "the fault silence takes no value but afterkey or once"},
      {"5 short", " short=7"},
      {"5 short=3", " short=3"},
      {"5 short=0", " short=0"},
      {"5 short=once", " short=once"},
      {"5 short=afterkey", " short=afterkey"},
      {"5 short=9", "", "bad short: \"9\" (0..8 bytes, afterkey or once)"},
      {"5 short=key", "", "bad short: \"key\" (0..8 bytes, afterkey or once)"},
      {"5 partial", " partial=3"},
      {"5 partial=5", " partial=5"},
      {"5 partial=once", " partial=once"},
      {"5 partial=afterkey", " partial=afterkey"},
      {"5 partial=0", "", "bad partial: \"0\" (1..7 bytes, afterkey or once)"},
      {"5 late=500", " late=500"},
      {"5 late", "", "bad late: \"\" (milliseconds 0..60000, e.g. late=500; late has no afterkey or once)"},
      {"5 late=once", "", "bad late: \"once\" (milliseconds 0..60000, e.g. late=500; late has no afterkey or once)"},
      {"5 late=afterkey", "", "bad late: \"afterkey\" (milliseconds 0..60000, e.g. late=500; late has no afterkey or once)"},
      {"5 lostreply", " lostreply"},
      {"5 lostreply=key", " lostreply=key"},
      {"5 lostreply=once", " lostreply=once"},
      {"5 lostreply=afterkey", " lostreply=afterkey"},
      {"5 lostreply=2", "", "the fault lostreply takes no value but key, afterkey or once"},
      {"5 badcrc", " badcrc"},
      {"5 badcrc=once", " badcrc=once"},
      {"5 badcrc=afterkey", " badcrc=afterkey"},
      {"5 wrongcode=once", " wrongcode=once"},
      {"5 wrongcode=afterkey", " wrongcode=afterkey"},
      {"5 wrongsender=once", " wrongsender=once"},
      {"5 wrongsender=afterkey", " wrongsender=afterkey"},
      {"5 garbage", " garbage"},
      {"5 garbage=once", " garbage=once"},
      {"5 garbage=afterkey", " garbage=afterkey"},
      {"5 garbage=2", "", "the fault garbage takes no value but afterkey or once"},
      {"5 stray", " stray"},
      {"5 stray=once", " stray=once"},
      {"5 stray=afterkey", " stray=afterkey"},
      {"5 hangup=once", " hangup=once"},
      {"5 hangup=afterkey", " hangup=afterkey"},
      {"5 answer", " longstate=0"},
      {"list", " longstate=0"},
      {"list 5", "", "list takes no word: it lists every sensor"},
      {"help", "Sensor settings, key=value:"},
      {"help late", "Sensor settings, key=value:"},
      {"? x", "Sensor settings, key=value:"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    sim::SimulatedLine line{{numbered(5), numbered(7)}};
    const auto run = command(line, r.text);
    EXPECT_EQ(run.ok, *r.error == '\0') << run.err;
    EXPECT_TRUE(endsWith(run.out.substr(0, run.out.find('\n')), r.answer)) << run.out;
    EXPECT_EQ(run.err, *r.error == '\0' ? "" : "bad command \"" + std::string(r.text) + "\": " + r.error + "\n");
    if (!run.ok || std::string(r.text).rfind("5 ", 0) != 0)
      continue;
    // The list shows the same, and its line sets the same fault again.
    const std::string listed = listedLine(line, 5);
    EXPECT_TRUE(endsWith(listed, r.answer)) << listed;
    sim::SimulatedLine copy{{numbered(5)}};
    EXPECT_TRUE(command(copy, listed).ok) << listed;
    EXPECT_EQ(faultFields(copy.fault(5)), faultFields(line.fault(5))) << listed;
  }
  // The help tells of the same words.
  sim::SimulatedLine line;
  const std::string help = command(line, "help").out;
  for (const char* word : {"short=once", "partial=once", "every fault but late"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

// A fault for the one reply after the key is listed so until the key, then
// as the one for the next reply, and is gone once it has acted.
TEST(SimCommands, AOneReplyFaultIsListedSoUntilItHasActed) {
  const struct {
    const char* kind;
    std::size_t sent; // bytes of the spoilt reply to the status read after the key
  } rows[] = {{"partial", 3 + 8}, {"short", 7}, {"silence", 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    sim::SimulatedLine line{{numbered(5)}};
    SerialPort port;
    ASSERT_TRUE(openOn(port, line, 40));
    VELMTARVEK1 device{1, &port};
    std::array<unsigned char, 6> out{};
    const std::string kind = r.kind;
    ASSERT_TRUE(command(line, "5 " + kind + "=afterkey").ok);
    EXPECT_TRUE(endsWith(listedLine(line, 5), " " + kind + "=afterkey")) << listedLine(line, 5);

    EXPECT_EQ(device.SendControl(5, ControlParam, KeyMode, out.data()), 0);
    EXPECT_TRUE(endsWith(listedLine(line, 5), " " + kind + "=once")) << listedLine(line, 5);
    ASSERT_TRUE(line.waitIdle(std::chrono::milliseconds(2000)));
    const auto sentBefore = line.bytesSent();
    device.SendControl(5, ControlParam, KeyNone, out.data());
    ASSERT_TRUE(line.waitIdle(std::chrono::milliseconds(2000)));
    EXPECT_EQ(line.bytesSent() - sentBefore, r.sent);
    EXPECT_TRUE(endsWith(listedLine(line, 5), " longstate=0")) << listedLine(line, 5);
    EXPECT_EQ(faultOf(line, 5), Fault::None);
  }
}

// Over the pty: a request to the whole line brings one reply by default,
// one from each sensor in the order they were added under "broadcast all";
// a stray byte or a frame's head comes ahead of one reply only.
TEST(SimCommands, TheWholeLineAnswersAndFaultsAheadOfAReply) {
  sim::SimulatedLine line{{numbered(5), numbered(7)}};
  SerialPort port;
  ASSERT_TRUE(openOn(port, line, 40));
  const auto sent = [&](const std::vector<std::uint8_t>& request) {
    int count = static_cast<int>(request.size());
    EXPECT_EQ(port.Write(request.data(), count), 0);
    std::array<unsigned char, 32> in{};
    int got = 0;
    EXPECT_EQ(port.Read(in.data(), static_cast<int>(in.size()), got), 0);
    return std::vector<std::uint8_t>(in.begin(), in.begin() + got);
  };
  const auto info = makeInfoRequest(BroadcastAddress);
  const std::vector<std::uint8_t> request(info.begin(), info.end());
  auto replies = sent(request);
  ASSERT_EQ(replies.size(), 8u);
  EXPECT_EQ(replies[0], 5);

  ASSERT_TRUE(command(line, "broadcast all").ok);
  replies = sent(request);
  ASSERT_EQ(replies.size(), 16u);
  EXPECT_EQ(replies[0], 5);
  EXPECT_EQ(replies[8], 7);
  EXPECT_TRUE(frameCrcMatches(replies.data(), 8));
  EXPECT_TRUE(frameCrcMatches(replies.data() + 8, 8));

  // Each sensor's fault acts on its own reply.
  ASSERT_TRUE(command(line, "7 silence").ok);
  EXPECT_EQ(sent(request).size(), 8u);
  ASSERT_TRUE(command(line, "7 answer").ok);

  const auto own = makeInfoRequest(5);
  const std::vector<std::uint8_t> toFive(own.begin(), own.end());
  ASSERT_TRUE(command(line, "5 stray").ok);
  replies = sent(toFive);
  ASSERT_EQ(replies.size(), 9u);
  EXPECT_EQ(replies[0], 0x00);
  EXPECT_TRUE(frameCrcMatches(replies.data() + 1, 8));
  ASSERT_TRUE(command(line, "5 partial=2").ok);
  replies = sent(toFive);
  ASSERT_EQ(replies.size(), 10u);
  EXPECT_EQ((std::vector<std::uint8_t>(replies.begin(), replies.begin() + 2)),
            (std::vector<std::uint8_t>(replies.begin() + 2, replies.begin() + 4)));
  EXPECT_TRUE(frameCrcMatches(replies.data() + 2, 8));
  // =once: the next reply only.
  ASSERT_TRUE(command(line, "5 stray=once").ok);
  EXPECT_EQ(sent(toFive).size(), 9u);
  EXPECT_EQ(sent(toFive).size(), 8u);
}

// Over the pty: the tool's own exchange sees the sensor fall silent, answer
// again and report an alarm.
TEST(SimCommands, TheToolSeesSilenceAnswerAndAlarm) {
  sim::SimulatedLine line{{numbered(5)}};
  SerialPort port;
  ASSERT_TRUE(openOn(port, line, 40));
  VELMTARVEK1 device{1, &port};
  std::array<unsigned char, 6> out{};

  ASSERT_EQ(device.QueryState(5, out.data()), 0);
  EXPECT_EQ(out[0], ReplyStateNorm);
  ASSERT_TRUE(command(line, "5 silence").ok);
  EXPECT_EQ(device.QueryState(5, out.data()), -1);
  ASSERT_TRUE(command(line, "5 answer alarm").ok);
  out = {};
  ASSERT_EQ(device.QueryState(5, out.data()), 0);
  EXPECT_EQ(out[0], ReplyStateLong);
  EXPECT_EQ(out[1], 4);
}

// A fault armed by the mode key: the key goes through and acts, only the
// reply to the next request is spoilt, and the line answers again after it.
TEST(SimCommands, AfterkeySpoilsOnlyTheReplyAfterTheNextModeKey) {
  struct Row {
    const char* command;
    int lostRead;  // the result of the status read after the key
  };
  const Row rows[] = {{"5 badcrc=afterkey", -2}, {"5 silence=afterkey", -1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.command);
    sim::SimulatedLine line{{numbered(5)}};
    SerialPort port;
    ASSERT_TRUE(openOn(port, line, 40));
    VELMTARVEK1 device{1, &port};
    std::array<unsigned char, 6> out{};
    ASSERT_TRUE(command(line, r.command).ok);

    EXPECT_EQ(device.SendControl(5, ControlParam, KeyNone, out.data()), 0) << "armed, not yet acting";
    EXPECT_EQ(device.QueryInfo(5, out.data()), 0);
    EXPECT_EQ(device.SendControl(5, ControlParam, KeyMode, out.data()), 0);
    EXPECT_EQ(line.sensor(5)->mode, 1) << "the key acted";
    EXPECT_EQ(device.SendControl(5, ControlParam, KeyNone, out.data()), r.lostRead);
    EXPECT_EQ(device.SendControl(5, ControlParam, KeyNone, out.data()), 0);
    EXPECT_EQ(out[2] & 7, 2) << "adjustment mode";
    EXPECT_EQ(faultOf(line, 5), Fault::None);
  }
}

namespace {

// The simulator program run with `args` to its end, with what it wrote on
// each stream and its exit status.
struct ProgramRun {
  std::string out, err;
  int status = -1;
};

std::string contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;)
    text.append(buf, n);
  std::fclose(file);
  return text;
}

ProgramRun runSimulator(std::vector<std::string> args) {
  std::string program = VELMORA_SIM_PROGRAM;
  std::vector<char*> argv{program.data()};
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (out == nullptr || err == nullptr)
    return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::fileno(out), STDOUT_FILENO);
    ::dup2(::fileno(err), STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return {contents(out), contents(err), pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

} // namespace

// Asked for its usage, the simulator prints it where a pager or grep reads
// it and ends well; a wrong flag gets the usage on standard error.
TEST(SimProgram, HelpGoesToStandardOutput) {
  for (const char* flag : {"--help", "-h"}) {
    const ProgramRun run = runSimulator({flag});
    EXPECT_EQ(run.status, 0) << flag;
    EXPECT_EQ(run.out.rfind("usage: velmora_sim", 0), 0u) << flag << ": " << run.out;
    EXPECT_EQ(run.err, "") << flag;
  }
  const ProgramRun wrong = runSimulator({"--no-such-flag"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err.rfind("usage: velmora_sim", 0), 0u) << wrong.err;
}

namespace {

// Lines from a pipe, each within `limit`: empty when none came.
struct LineReader {
  int fd = -1;
  std::string pending;
  std::string next(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (const auto nl = pending.find('\n'); nl != std::string::npos) {
        std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{fd, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
        return {};
      char buf[512];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0)
        return {};
      pending.append(buf, static_cast<std::size_t>(n));
    }
  }
};

} // namespace

// With its standard output in a pipe (or a file), the simulator writes each
// request's line when the request comes, as on a terminal, and a request
// that came just before its stop is written too.
TEST(SimProgram, EachRequestIsWrittenOutAsItComes) {
  int out[2], in[2];
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(in), 0);
  std::string program = VELMORA_SIM_PROGRAM;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(in[0], STDIN_FILENO); // open and silent: the program reads commands as it serves
    ::close(out[0]);
    ::close(in[1]);
    ::execl(program.c_str(), program.c_str(), "--sensor", "5", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(in[0]);
  ASSERT_GT(pid, 0);
  struct Ends {
    pid_t pid;
    int fds[2];
    ~Ends() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      ::close(fds[0]);
      ::close(fds[1]);
    }
  } ends{pid, {out[0], in[1]}};
  LineReader reader{out[0], {}};
  const std::string path = reader.next(std::chrono::seconds(20));
  ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
  EXPECT_EQ(reader.next(std::chrono::seconds(20)).rfind("VELMORA_SERIALCOMM=COM3=", 0), 0u);

  SerialPort port;
  port.Configure(settingsFor(path, 2000));
  ASSERT_EQ(port.Open(), 0);
  const auto request = makeInfoRequest(5);
  char bytes[16];
  std::snprintf(bytes, sizeof bytes, " 05 05 %02X", request[2]);
  const auto ask = [&] {
    int count = static_cast<int>(request.size());
    ASSERT_EQ(port.Write(request.data(), count), 0);
    std::array<unsigned char, 8> reply{};
    int got = 0;
    ASSERT_EQ(port.Read(reply.data(), static_cast<int>(reply.size()), got), 0);
    ASSERT_EQ(got, 8);
  };

  ask();
  const std::string logged = reader.next(std::chrono::seconds(20));
  EXPECT_TRUE(endsWith(logged, bytes)) << "\"" << logged << "\", not a request line while the program runs";
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "still serving";

  ask();
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  std::string last;
  for (std::string line; !(line = reader.next(std::chrono::seconds(20))).empty();)
    last = line;
  EXPECT_TRUE(endsWith(last, bytes)) << "\"" << last << "\": the request before the stop is not written";
}
