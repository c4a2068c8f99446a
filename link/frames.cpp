/*
 * Builds the request frames the exchanges send and checks replies with a table-driven CRC-8. The
 * table is computed once at start-up, Crc8 folds each byte through it, and every frame builder
 * writes the CRC of all earlier bytes into the last byte.
 */
#include "link/frames.h"

namespace {

// Each entry is the result of eight shift-and-xor steps on its index, so Crc8 needs one lookup per
// byte instead of eight steps.
constexpr std::array<std::uint8_t, 256> makeCrc8Table() {
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    std::uint8_t crc = static_cast<std::uint8_t>(i);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1) ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8C) : static_cast<std::uint8_t>(crc >> 1);
    table[static_cast<std::size_t>(i)] = crc;
  }
  return table;
}

} // namespace

const std::array<std::uint8_t, 256> Crc8Table = makeCrc8Table();

std::uint8_t Crc8(const std::uint8_t* data, std::size_t size) {
  std::uint8_t crc = 0;
  for (std::size_t i = 0; i < size; ++i)
    crc = Crc8Table[crc ^ data[i]];
  return crc;
}

bool frameCrcMatches(const std::uint8_t* frame, std::size_t size) {
  // The size check comes first, so size - 1 cannot wrap, and a frame shorter than two bytes never
  // matches.
  return size >= 2 && Crc8(frame, size - 1) == frame[size - 1];
}

ShortFrame makeShortFrame(std::uint16_t address, std::uint8_t command) {
  ShortFrame f{static_cast<std::uint8_t>(address & 0xFF), command, 0};
  // Only the first two bytes are covered, so the placeholder 0 in the CRC slot does not affect the
  // result.
  f[2] = Crc8(f.data(), 2);
  return f;
}

LongFrame makeLongFrame(std::uint16_t address, std::uint8_t command, const FramePayload& payload) {
  LongFrame f{static_cast<std::uint8_t>(address & 0xFF), command, payload[0], payload[1], payload[2], payload[3], payload[4], 0};
  f[7] = Crc8(f.data(), 7);
  return f;
}

ShortFrame makeInfoRequest(std::uint16_t address) { return makeShortFrame(address, CmdInfo); }

ShortFrame makeStateRequest(std::uint16_t address) { return makeShortFrame(address, CmdState); }

LongFrame makeControlRequest(std::uint16_t address, std::uint8_t p1, std::uint8_t key) {
  return makeLongFrame(address, CmdControl, {p1, key, 0, 0, 0});
}

LongFrame makeSpeedRequest(std::uint16_t address, std::uint8_t p1, std::uint8_t speedCode) {
  // The key slot stays 0 (no key), so the sensor receives a plain control frame with the speed
  // code in the third parameter.
  return makeLongFrame(address, CmdControl, {p1, 0, speedCode, 0, 0});
}

LongFrame makeSettingRequest(std::uint16_t address, std::uint8_t selector, std::uint8_t value) {
  return makeLongFrame(address, CmdSetting, {selector, value, 0, 0, 0});
}
