// Frames, CRC-8 and the decode rules the callers apply.

#include "link/device.h"
#include "link/frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

template <std::size_t N>
Bytes bytes(const std::array<std::uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

TEST(Crc8, MatchesTheMaximCheckValues) {
  EXPECT_EQ(Crc8Table[0], 0x00);
  EXPECT_EQ(Crc8Table[1], 0x5E);
  EXPECT_EQ(Crc8Table[2], 0xBC);
  EXPECT_EQ(Crc8Table[3], 0xE2);
  const char* check = "123456789";
  EXPECT_EQ(Crc8(reinterpret_cast<const std::uint8_t*>(check), 9), 0xA1);
  EXPECT_EQ(Crc8(nullptr, 0), 0x00);
  // Every entry is the CRC of its own index, so a table from the wrong
  // polynomial or bit order shows here.
  for (int i = 0; i < 256; ++i) {
    std::uint8_t crc = static_cast<std::uint8_t>(i);
    for (int b = 0; b < 8; ++b)
      crc = (crc & 1) ? (crc >> 1) ^ 0x8C : crc >> 1;
    ASSERT_EQ(Crc8Table[i], crc) << i;
  }
}

TEST(Frames, RequestsOnTheWire) {
  struct Row {
    const char* what;
    Bytes frame;
    Bytes wire;
  };
  const Row rows[] = {
      {"identify sensor 1", bytes(makeInfoRequest(1)), {0x01, 0x05, 0xFB}},
      {"state of sensor 1", bytes(makeStateRequest(1)), {0x01, 0x04, 0xA5}},
      {"status read", bytes(makeControlRequest(1, ControlParam, KeyNone)), {0x01, 0x02, 0x23, 0, 0, 0, 0, 0xE5}},
      {"step key", bytes(makeControlRequest(1, ControlParam, KeyStep)), {0x01, 0x02, 0x23, 0x01, 0, 0, 0, 0x6A}},
      {"mode key", bytes(makeControlRequest(1, ControlParam, KeyMode)), {0x01, 0x02, 0x23, 0x02, 0, 0, 0, 0xE2}},
      {"line speed to all", bytes(makeSettingRequest(255, 1, 3)), {0xFF, 0x00, 0x01, 0x03, 0, 0, 0, 0x43}},
  };
  for (const auto& r : rows)
    EXPECT_EQ(r.frame, r.wire) << r.what;

  // Speed frames carry the code in byte 4; only the low address byte goes out.
  const auto speed = makeSpeedRequest(300, ControlParam, 4);
  EXPECT_EQ(speed[0], 44);
  EXPECT_EQ(speed[1], CmdControl);
  EXPECT_EQ(speed[2], 0x23);
  EXPECT_EQ(speed[3], 0);
  EXPECT_EQ(speed[4], 4);
  EXPECT_TRUE(frameCrcMatches(speed.data(), speed.size()));
  EXPECT_EQ(makeInfoRequest(300)[0], 44);
}

TEST(Decode, StatusReply) {
  // out = reply bytes 2..7: tag, raw, mode|speed, letter, supply, crc
  struct Row {
    std::uint8_t raw, status, letter, supply;
    StatusReading want;
  };
  const Row rows[] = {
      {120, 0x01 | (1 << 3), 3, 0, {120, 1, 1, 3, 2.5f}},
      {0, 0x02 | (2 << 3), 0, 100, {0, 2, 2, 0, 17.5f}},
      {255, 0x04 | (4 << 3), 7, 255, {255, 4, 4, 7, 40.75f}},
      // bits 6 and 7 of the status byte and bits 3..7 of the letter byte carry nothing
      {9, 0xC0 | 0x03 | (4 << 3), 0xF9, 43, {9, 3, 4, 1, static_cast<float>(43 * 0.15 + 2.5)}},
  };
  for (const auto& r : rows) {
    const unsigned char out[6] = {0, r.raw, r.status, r.letter, r.supply, 0};
    const auto got = decodeStatus(out);
    EXPECT_EQ(got.rawValue, r.want.rawValue);
    EXPECT_EQ(got.modeBits, r.want.modeBits);
    EXPECT_EQ(got.speedCode, r.want.speedCode);
    EXPECT_EQ(got.letter, r.want.letter);
    EXPECT_FLOAT_EQ(got.supplyVolts, r.want.supplyVolts) << int(r.supply);
  }
  // Formed in double, held as float: 43 -> 8.95 V lies below 9 V.
  EXPECT_LT(supplyVoltsFromRaw(43), 9.0f);
  EXPECT_EQ(supplyVoltsFromRaw(50), 10.0f);
}

TEST(Decode, LineStateAndMode) {
  struct StateRow {
    std::uint8_t code, stateByte, before, after;
  };
  const StateRow states[] = {
      {ReplyStateThird, 0, LineNorm, LineThird}, {ReplyStateNorm, 0, LineAlarm, LineNorm},
      {ReplyStateLong, 0, LineAlarm, LineNorm},  {ReplyStateLong, 4, LineNorm, LineAlarm},
      {ReplyStateLong, 2, LineAlarm, LineAlarm}, {0x00, 4, LineThird, LineThird}, // no accepted reply
  };
  for (const auto& r : states) {
    const unsigned char out[6] = {r.code, r.stateByte, 0, 0, 0, 0};
    EXPECT_EQ(decodeLineState(out, r.before), r.after) << std::hex << int(r.code) << " " << int(r.stateByte);
  }

  const int modes[8] = {ModeNone, ModeNormal, ModeAdjustment, -1, ModeThreshold, -1, -1, -1};
  for (int bits = 0; bits < 8; ++bits)
    EXPECT_EQ(decodeMode(bits, ModeAdjustment), modes[bits] < 0 ? ModeAdjustment : modes[bits]) << bits;
}

TEST(Device, StartsShowingNothing) {
  VELMTARVEK1 device(1, nullptr);
  EXPECT_EQ(device.address, 1);
  EXPECT_EQ(device.lineState, LineThird);       // not a false "norm" before the first reply
  EXPECT_EQ(device.reportedMode, ModeNone);     // the line-state display waits for a normal-mode reading
  EXPECT_EQ(device.thresholdRaw, 0);            // "no threshold read yet"
  EXPECT_EQ(device.letter, 0);
  EXPECT_EQ(device.speedCode, 0);               // selects no speed item
  EXPECT_EQ(device.supplyVolts, 0.0f);
  EXPECT_EQ(device.rawValue, 0);
  EXPECT_EQ(device.acceptedThreshold, 0);
  EXPECT_EQ(device.currentMode, ModeUnknown);
  EXPECT_EQ(device.layoutMode, ModeUnknown);
  EXPECT_EQ(device.lastMode, ModeUnknown);
  EXPECT_EQ(device.drawnThreshold, 255);
  unsigned char out[6] = {};
  EXPECT_EQ(device.QueryInfo(1, out), -1); // no port at all
  EXPECT_EQ(device.QueryState(1, out), -1);
}

} // namespace
