// A disturbed reply costs its own exchange only: what the line still sends
// after it is let pass before the next request, so the next reply is read
// whole and in step. Replies are paced at the line's rate, so the rest of a
// disturbed reply is still on its way when the exchange has read its eight
// bytes.

#include "link/device.h"
#include "link/frames.h"
#include "link_support.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

using sim::Fault;
using sim::FaultSpec;
using Out = std::array<unsigned char, 6>;

namespace {

// The tool's own time-out at 9600 baud. A shorter one leaves too little
// room for a simulator thread that a loaded machine (a sanitizer build
// beside parallel tests) runs late, and a reply then reads as missing.
constexpr int Timeout = 150;
constexpr int Baud9600 = 3;

sim::SensorConfig numbered(int number, std::uint8_t model) {
  sim::SensorConfig s;
  s.number = number;
  s.model = model;
  return s;
}

struct InStep : testing::Test {
  sim::SimulatedLine line{{numbered(5, 21), numbered(6, 19)},
                          {.pace = true, .tagReplies = true, .everySensorAnswersBroadcast = true}};
  SerialPort port;
  VELMTARVEK1 device{1, &port};
  void SetUp() override { ASSERT_TRUE(openOn(port, line, Timeout, Baud9600)); }

  // The tag the next request's reply carries: the line counts requests.
  unsigned char nextTag() const { return static_cast<unsigned char>(line.frames().size() + 1); }

  // Three exchanges of three kinds after the disturbed one, each answered
  // by the reply to its own request.
  void expectInStep(const std::string& what) {
    Out out{};
    unsigned char tag = nextTag();
    ASSERT_EQ(device.QueryInfo(5, out.data()), 0) << what << ": the identify after it";
    EXPECT_EQ(out[0], tag) << what << ": the identify read another request's reply";
    EXPECT_EQ(out[1], 21) << what;
    tag = nextTag();
    ASSERT_EQ(device.SendControl(5, ControlParam, KeyNone, out.data()), 0) << what << ": the status read after it";
    EXPECT_EQ(out[0], tag) << what << ": the status read another request's reply";
    out = {};
    ASSERT_EQ(device.QueryState(5, out.data()), 0) << what;
    EXPECT_EQ(out[0], ReplyStateNorm) << what << ": the state request after it";
  }
};

using Exchange = std::function<int(VELMTARVEK1&, unsigned char*)>;

const Exchange identify = [](VELMTARVEK1& d, unsigned char* o) { return d.QueryInfo(5, o); };
const Exchange status = [](VELMTARVEK1& d, unsigned char* o) { return d.SendControl(5, ControlParam, KeyNone, o); };
const Exchange speed = [](VELMTARVEK1& d, unsigned char* o) { return d.SendSpeed(5, ControlParam, 1, o); };
const Exchange setting = [](VELMTARVEK1& d, unsigned char* o) { return d.WriteSetting(5, 7, 9, o); };
const Exchange state = [](VELMTARVEK1& d, unsigned char* o) { return d.QueryState(5, o); };

} // namespace

TEST_F(InStep, ADisturbedReplyCostsOnlyItsOwnExchange) {
  struct Row {
    const char* what;
    Exchange exchange;
    FaultSpec fault; // on sensor 5, for one request
    int lineState;   // 1: the state request is answered in eight bytes
    int result;      // of the disturbed exchange
  };
  const Row rows[] = {
      {"a stray byte ahead of the identify reply", identify, {.kind = Fault::StrayByte, .times = 1}, 0, -2},
      {"a stray 0x46 ahead of the identify reply", identify,
       {.kind = Fault::StrayByte, .bytes = {ReplyInfo}, .times = 1}, 0, -2},
      {"a partial frame ahead of the status reply", status, {.kind = Fault::PartialFrame, .count = 3, .times = 1}, 0,
       -2},
      {"one byte of a frame ahead of the speed reply", speed, {.kind = Fault::PartialFrame, .count = 1, .times = 1}, 0,
       -2},
      {"seven bytes of a frame ahead of the setting reply", setting,
       {.kind = Fault::PartialFrame, .count = 7, .times = 1}, 0, -2},
      // Eight bytes that form no reply: accepted as read, nothing taken.
      {"a stray byte ahead of the long state reply", state, {.kind = Fault::StrayByte, .times = 1}, 1, 0},
      {"a partial frame ahead of the long state reply", state,
       {.kind = Fault::PartialFrame, .count = 3, .times = 1}, 1, 0},
      // Four bytes, then the one-byte read waits out its time-out.
      {"a stray byte ahead of the short state reply", state, {.kind = Fault::StrayByte, .times = 1}, 0, -1},
      {"a bad CRC on the identify reply", identify, {.kind = Fault::BadCrc, .times = 1}, 0, -2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    line.updateSensor(5, [&](sim::SensorConfig& s) { s.lineState = r.lineState; });
    line.setFault(5, r.fault);
    Out out{};
    EXPECT_EQ(r.exchange(device, out.data()), r.result);
    line.updateSensor(5, [](sim::SensorConfig& s) { s.lineState = 0; });
    expectInStep(r.what);
    // The fault was for one request: the next row starts on a clean line.
    ASSERT_FALSE(line.fault(5).has_value());
    ASSERT_TRUE(line.waitIdle(std::chrono::seconds(1)));
  }
}

// A USB adapter hands on what it has gathered in bursts, a common one every
// 16 ms: the rest of a disturbed reply that comes one such pause after its
// head is let pass too, not read as the next reply, however fast the line.
TEST_F(InStep, TheRestOfADisturbedReplyAfterAnAdaptersPauseIsLetPass) {
  struct Row {
    const char* what;
    FaultSpec fault;
  };
  const Row rows[] = {
      {"a stray byte, the reply's last byte 16 ms later",
       {.kind = Fault::StrayByte, .times = 1, .splitAfter = 8, .splitPauseMs = 16}},
      {"a partial frame, the whole reply 16 ms later",
       {.kind = Fault::PartialFrame, .count = 3, .times = 1, .splitAfter = 3, .splitPauseMs = 16}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    line.setFault(5, r.fault);
    Out out{};
    EXPECT_NE(identify(device, out.data()), 0);
    expectInStep(r.what);
    ASSERT_TRUE(line.waitIdle(std::chrono::seconds(1)));
  }
}

// Both sensors answer the line-speed setting sent to the whole line, one
// after the other: the setting is taken from the first reply, and the
// second is let pass, not read as the answer to the next request.
TEST_F(InStep, ARequestToTheWholeLineLetsEveryReplyPass) {
  struct Row {
    const char* what;
    int baudIndex;
    int timeoutMs; // long enough for the eight bytes at that rate
    Exchange after; // the first exchange after the setting
  };
  const Row rows[] = {
      {"9600 baud, an identify after it", Baud9600, Timeout, identify},
      {"9600 baud, a status read after it", Baud9600, Timeout, status},
      {"1200 baud, an identify after it", 0, 300, identify},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(openOn(port, line, r.timeoutMs, r.baudIndex));
    Out out{};
    EXPECT_EQ(device.WriteSetting(BroadcastAddress, 1, 3, out.data()), 0);
    EXPECT_EQ(line.lineSpeedSetting(), 3);
    const unsigned char tag = nextTag();
    out = {};
    ASSERT_EQ(r.after(device, out.data()), 0);
    EXPECT_EQ(out[0], tag) << "the reply of another request";
    expectInStep(r.what);
    ASSERT_TRUE(line.waitIdle(std::chrono::seconds(1)));
  }
}
