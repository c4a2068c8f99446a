// The five exchanges against the simulated sensor.

#include "link/device.h"
#include "link/frames.h"
#include "link/line_quiet.h"
#include "link_support.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

using namespace std::chrono_literals;
using sim::Fault;
using sim::FaultSpec;
using Out = std::array<unsigned char, 6>;

namespace {

constexpr int Timeout = 40; // short: failed rows wait it out
constexpr Out Untouched = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};

sim::SensorConfig sensor5() {
  sim::SensorConfig s;
  s.number = 5;
  s.model = 21;
  s.mode = 0;
  s.speedCode = 2;
  s.letter = 6;
  s.supplyRaw = 100;
  s.signalRaw = 77;
  return s;
}

struct DeviceOnLine : testing::Test {
  sim::SimulatedLine line{{sensor5()}};
  SerialPort port;
  VELMTARVEK1 device{1, &port};
  void SetUp() override { ASSERT_TRUE(openOn(port, line, Timeout)); }
};

using Exchange = std::function<int(VELMTARVEK1&, std::uint16_t, unsigned char*)>;

struct NamedExchange {
  const char* name;
  Exchange run;
  Out good; // out after a good reply from sensor5
};

std::vector<NamedExchange> eightByteExchanges() {
  // status layout: tag, raw, mode bits | speed << 3, letter, supply, crc
  const auto status = [](std::uint8_t raw, std::uint8_t modeBits) {
    Out o = {0, raw, static_cast<unsigned char>(modeBits | (2 << 3)), 6, 100, 0};
    std::uint8_t reply[8] = {5, ReplyControl, o[0], o[1], o[2], o[3], o[4], 0};
    o[5] = Crc8(reply, 7);
    return o;
  };
  const auto info = [] {
    std::uint8_t reply[8] = {5, ReplyInfo, 0, 21, 0, 0, 0, 0};
    return Out{0, 21, 0, 0, 0, Crc8(reply, 7)};
  };
  const auto setting = [] {
    std::uint8_t reply[8] = {5, ReplySetting, 7, 9, 0, 0, 0, 0};
    return Out{7, 9, 0, 0, 0, Crc8(reply, 7)};
  };
  return {
      {"QueryInfo", [](VELMTARVEK1& d, std::uint16_t a, unsigned char* o) { return d.QueryInfo(a, o); }, info()},
      {"SendControl", [](VELMTARVEK1& d, std::uint16_t a, unsigned char* o) { return d.SendControl(a, ControlParam, KeyNone, o); },
       status(77, 1)},
      {"SendSpeed", [](VELMTARVEK1& d, std::uint16_t a, unsigned char* o) { return d.SendSpeed(a, ControlParam, 2, o); },
       status(77, 1)},
      // selector 7 is no setting the sensor acts on; the reply echoes it
      {"WriteSetting", [](VELMTARVEK1& d, std::uint16_t a, unsigned char* o) { return d.WriteSetting(a, 7, 9, o); },
       setting()},
  };
}

} // namespace

TEST_F(DeviceOnLine, EightByteExchangeResults) {
  struct Row {
    const char* what;
    FaultSpec fault;
    int result;
  };
  const Row rows[] = {
      {"good reply", {}, 0},
      {"silence", {.kind = Fault::Silence}, -1},
      {"seven bytes", {.kind = Fault::ShortReply, .count = 7}, -1},
      {"bad CRC", {.kind = Fault::BadCrc}, -2},
      {"wrong reply code", {.kind = Fault::WrongCode}, -2},
      // Byte 0 is covered by the CRC and not compared with the number
      // addressed: the reply counts, whatever number it carries.
      {"byte 0 another number", {.kind = Fault::WrongSender}, 0},
      {"garbage", {.kind = Fault::Garbage, .bytes = {0x11, 0x13, 0x0A, 0x0D, 0x00, 0xFF, 0x42, 0x17}}, -2},
      {"late reply", {.kind = Fault::LateReply, .delayMs = Timeout * 3}, -1},
  };
  for (const auto& ex : eightByteExchanges()) {
    for (const auto& r : rows) {
      line.setFault(5, r.fault);
      Out out = Untouched;
      EXPECT_EQ(ex.run(device, 5, out.data()), r.result) << ex.name << ": " << r.what;
      if (r.result != 0) {
        EXPECT_EQ(out, Untouched) << ex.name << ": " << r.what;
      } else if (r.fault.kind == Fault::WrongSender) {
        // The payload is the sensor's; the CRC byte differs with byte 0.
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + 5, ex.good.begin())) << ex.name << ": " << r.what;
        EXPECT_NE(out[5], ex.good[5]) << ex.name << ": byte 0 was not another number";
      } else {
        EXPECT_EQ(out, ex.good) << ex.name << ": " << r.what;
      }
      line.waitIdle(1s); // a late reply lands before the next row's purge
    }
  }
  line.clearFault(5);

  // Nobody at that number; then the port closed.
  for (const auto& ex : eightByteExchanges()) {
    Out out = Untouched;
    EXPECT_EQ(ex.run(device, 9, out.data()), -1) << ex.name;
    EXPECT_EQ(out, Untouched);
  }
  port.Close();
  for (const auto& ex : eightByteExchanges()) {
    Out out = Untouched;
    const auto took = timed([&] { EXPECT_EQ(ex.run(device, 5, out.data()), -1) << ex.name; });
    EXPECT_LT(took, std::chrono::milliseconds(Timeout)) << ex.name << " waited on a closed port";
    EXPECT_EQ(out, Untouched);
  }
}

// Whether anything answers at a number, before a number change that could
// not be taken back: a reply that begins after the time-out is heard too,
// within the listening that follows a silent time-out, and the line is in
// step for the next exchange. No other exchange goes between.
TEST_F(DeviceOnLine, AnythingAnswersHearsALateReplyAndHoldsThePortMeanwhile) {
  struct Row {
    const char* what;
    FaultSpec fault;
    bool heard;
  };
  const int listen = lateReplyListenMs(BaudRates[0], Timeout);
  const Row rows[] = {
      {"good reply", {}, true},
      {"bad CRC", {.kind = Fault::BadCrc}, true},
      {"silence", {.kind = Fault::Silence}, false},
      {"late by twice the time-out", {.kind = Fault::LateReply, .delayMs = Timeout * 2}, true},
      {"late by the longest wait of any exchange",
       {.kind = Fault::LateReply, .delayMs = LongestReplyWaitMs}, true},
      // Well after the listening: the tool no longer waits for it.
      {"late beyond the listening", {.kind = Fault::LateReply, .delayMs = Timeout + listen + 500}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    line.setFault(5, r.fault);
    EXPECT_EQ(device.AnythingAnswers(5), r.heard);
    line.clearFault(5);
    if (!r.heard) line.waitIdle(3s);  // what comes later is no part of the next exchange
    Out out = Untouched;
    EXPECT_EQ(device.QueryInfo(5, out.data()), 0) << "the next exchange is out of step";
  }

  // Another thread's request, given while the exchange listens, goes only
  // once the listening is over.
  line.setFault(5, {.kind = Fault::Silence});
  line.clearLog();
  std::thread rival([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(Timeout + 20));
    Out out = Untouched;
    device.QueryInfo(9, out.data());
  });
  EXPECT_FALSE(device.AnythingAnswers(5));
  rival.join();
  line.clearFault(5);
  const auto frames = line.frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].bytes[0], 9);
  EXPECT_GE(frames[1].time - frames[0].time, std::chrono::milliseconds(Timeout + listen))
      << "another exchange went between the request and the end of the listening";
}

TEST_F(DeviceOnLine, QueryStateResults) {
  struct Row {
    const char* what;
    std::function<void(sim::SensorConfig&)> state;
    FaultSpec fault;
    int result;
    Out out;
  };
  // out = reply bytes 1..6
  const auto longOut = [](std::uint8_t stateByte) { return Out{ReplyStateLong, stateByte, 0, 0, 0, 0}; };
  const Out E = Untouched;
  const Row rows[] = {
      {"norm, short", [](auto& s) { s.lineState = 0; }, {}, 0, {ReplyStateNorm, E[1], E[2], E[3], E[4], E[5]}},
      {"third state", [](auto& s) { s.lineState = 2; }, {}, 0, {ReplyStateThird, E[1], E[2], E[3], E[4], E[5]}},
      {"alarm", [](auto& s) { s.lineState = 1; }, {}, 0, longOut(4)},
      {"norm, long", [](auto& s) { s.lineState = 0, s.longStateReply = true; }, {}, 0, longOut(0)},
      {"silence", [](auto&) {}, {.kind = Fault::Silence}, -1, E},
      // a short reply that fails its check is read on towards eight bytes
      {"short with bad CRC", [](auto& s) { s.lineState = 0; }, {.kind = Fault::BadCrc}, -1, E},
      // byte 0 is not compared with the number addressed, in either size
      {"short, byte 0 another number", [](auto& s) { s.lineState = 0; }, {.kind = Fault::WrongSender}, 0,
       {ReplyStateNorm, E[1], E[2], E[3], E[4], E[5]}},
      {"third state, byte 0 another number", [](auto& s) { s.lineState = 2; }, {.kind = Fault::WrongSender}, 0,
       {ReplyStateThird, E[1], E[2], E[3], E[4], E[5]}},
      {"long, byte 0 another number", [](auto& s) { s.lineState = 1; }, {.kind = Fault::WrongSender}, 0,
       longOut(4)},
      {"long with bad CRC", [](auto& s) { s.lineState = 1; }, {.kind = Fault::BadCrc}, 0, E},
      {"eight bytes of another reply", [](auto& s) { s.lineState = 1; }, {.kind = Fault::WrongCode}, 0, E},
      {"garbage", [](auto&) {}, {.kind = Fault::Garbage, .bytes = {5, 0x45, 4, 0, 0, 0, 0, 0}}, 0, E},
  };
  for (const auto& r : rows) {
    line.updateSensor(5, [&](sim::SensorConfig& s) {
      s.longStateReply = false;
      r.state(s);
    });
    line.setFault(5, r.fault);
    Out out = Untouched;
    EXPECT_EQ(device.QueryState(5, out.data()), r.result) << r.what;
    EXPECT_EQ(out, r.out) << r.what;
  }
  line.clearFault(5);

  // A three-byte reply ends the read after exactly three bytes: what the
  // sensor sent after it stays for the next purge.
  line.updateSensor(5, [](auto& s) { s.lineState = 0; });
  line.setFault(5, {.kind = Fault::ExtraBytes, .bytes = {0x99, 0x98}});
  Out out = Untouched;
  const auto took = timed([&] { EXPECT_EQ(device.QueryState(5, out.data()), 0); });
  EXPECT_LT(took, std::chrono::milliseconds(Timeout)) << "read past the end of a short reply";
  EXPECT_EQ(out[0], ReplyStateNorm);

  port.Close();
  EXPECT_EQ(device.QueryState(5, out.data()), -1);
}

TEST_F(DeviceOnLine, StaleBytesArePurgedBeforeEachRequest) {
  line.setOptions({.tagReplies = true});
  struct Row {
    const char* what;
    FaultSpec fault;
  };
  const Row rows[] = {
      {"a reply that came after its time-out", {.kind = Fault::LateReply, .delayMs = Timeout * 2, .times = 1}},
      {"bytes after a reply", {.kind = Fault::ExtraBytes, .bytes = {5, ReplyInfo, 0, 99, 0, 0, 0, 0}, .times = 1}},
      {"noise", {.kind = Fault::Garbage, .bytes = {0x46, 0x46, 0x46, 0x46, 0x46}, .times = 1}},
  };
  for (const auto& r : rows) {
    line.setFault(5, r.fault);
    Out first = Untouched;
    device.SendControl(5, ControlParam, KeyNone, first.data());
    ASSERT_TRUE(line.waitIdle(1s));
    std::this_thread::sleep_for(10ms);
    const auto requests = line.frames().size();
    Out out = Untouched;
    ASSERT_EQ(device.QueryInfo(5, out.data()), 0) << r.what;
    // The tag counts requests: the reply read is the answer to the request
    // just sent, not to the one before.
    EXPECT_EQ(out[0], static_cast<unsigned char>(requests + 1)) << r.what;
    EXPECT_EQ(out[1], 21) << r.what;
  }
}

TEST_F(DeviceOnLine, AddressingAndActivity) {
  Out out = Untouched;
  // Only the low byte of the address goes out: 300 reaches sensor 44.
  line.addSensor([] { sim::SensorConfig s; s.number = 44; s.model = 33; return s; }());
  ASSERT_EQ(device.QueryInfo(300, out.data()), 0);
  EXPECT_EQ(out[1], 33);
  EXPECT_EQ(line.frames().back().bytes, (std::vector<std::uint8_t>{44, CmdInfo, makeInfoRequest(44)[2]}));

  // 255 reaches the whole line.
  ASSERT_EQ(device.SendControl(255, ControlParam, KeyNone, out.data()), 0);

  // The 8-byte read sets lastActivity even when nothing came.
  port.lastActivity = 0;
  device.QueryInfo(9, out.data());
  EXPECT_LT(TickCount() - port.lastActivity.load(), 20u);
}

TEST_F(DeviceOnLine, TheSimulatedSensorFollowsItsKeysAndSettings) {
  Out out{};
  const auto status = [&](std::uint8_t key) {
    EXPECT_EQ(device.SendControl(5, ControlParam, key, out.data()), 0);
    return decodeStatus(out.data());
  };
  // The mode key cycles normal, adjustment, threshold, normal; in threshold
  // mode the raw value is the threshold.
  EXPECT_EQ(status(KeyNone).modeBits, ModeBitsNormal);
  EXPECT_EQ(status(KeyMode).modeBits, ModeBitsAdjustment);
  auto thr = status(KeyMode);
  EXPECT_EQ(thr.modeBits, ModeBitsThreshold);
  EXPECT_EQ(thr.rawValue, sim::thresholdRawOfIndex(10));
  // The step key lowers the threshold one level, from the lowest to the top.
  line.updateSensor(5, [](auto& s) { s.thresholdIndex = 0; });
  EXPECT_EQ(status(KeyStep).rawValue, sim::thresholdRawOfIndex(15));
  EXPECT_EQ(status(KeyStep).rawValue, sim::thresholdRawOfIndex(14));
  EXPECT_EQ(status(KeyMode).modeBits, ModeBitsNormal);
  EXPECT_EQ(sim::thresholdRawOfIndex(0), 63);
  EXPECT_EQ(sim::thresholdRawOfIndex(15), 158);

  ASSERT_EQ(device.SendSpeed(5, ControlParam, 4, out.data()), 0);
  EXPECT_EQ(decodeStatus(out.data()).speedCode, 4);

  // Number change: selector 0 moves the sensor, selector 3 makes it 0.
  ASSERT_EQ(device.WriteSetting(5, 0, 12, out.data()), 0);
  EXPECT_EQ(device.QueryInfo(5, out.data()), -1);
  EXPECT_EQ(device.QueryInfo(12, out.data()), 0);
  ASSERT_EQ(device.WriteSetting(12, 3, 0, out.data()), 0);
  EXPECT_EQ(device.QueryInfo(0, out.data()), 0);
  // The line speed goes to every sensor.
  device.WriteSetting(255, 1, 3, out.data());
  EXPECT_EQ(line.lineSpeedSetting(), 3);
}

// A status reply is stored through one path: the chosen fields, the mode
// by its bits (a combination of bits keeps the mode held).
TEST(StatusStore, StoresTheChosenFieldsAndTheModeByItsBits) {
  struct Row {
    std::uint8_t modeByte;
    int modeAfter;
  };
  const Row rows[] = {{0x00 | (2 << 3), ModeNone},      {0x01 | (2 << 3), ModeNormal},
                      {0x02 | (2 << 3), ModeAdjustment}, {0x04 | (2 << 3), ModeThreshold},
                      {0x03 | (2 << 3), ModeThreshold}};
  VELMTARVEK1 device(5, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(int(row.modeByte));
    device.reportedMode = ModeThreshold;
    const unsigned char out[ExchangeResultSize] = {0x05, 77, row.modeByte, 0x0D, 100, 0};
    const StatusReading r = storeStatus(device, out, StoreAllStatus);
    EXPECT_EQ(r.modeBits, row.modeByte & 7);
    EXPECT_EQ(device.reportedMode, row.modeAfter);
    EXPECT_EQ(device.rawValue, 77);
    EXPECT_EQ(device.letter, 5);
    EXPECT_FLOAT_EQ(device.supplyVolts, 17.5f);
    EXPECT_EQ(device.speedCode, 2);
  }

  VELMTARVEK1 other(5, nullptr);
  const unsigned char out[ExchangeResultSize] = {0x05, 90, 0x0A, 0x04, 50, 0};
  storeStatus(other, out, StoreRawValue);
  EXPECT_EQ(other.rawValue, 90);
  EXPECT_EQ(other.reportedMode, ModeNone) << "only what the caller chose";
  EXPECT_EQ(other.letter, 0);
  EXPECT_EQ(other.speedCode, 0);
}
