#pragma once
// Frames on the sensor line and their CRC-8.
//
// Requests are 3 bytes (number, command, CRC) or 8 bytes (number, command,
// five parameters, CRC). Replies are 8 bytes (a byte that only the CRC
// covers, 0x40 + command, five payload bytes, CRC), except the line-state
// reply, which is 3 bytes for 0x44 and 0x4A and 8 bytes for 0x45. The CRC
// is the Dallas/Maxim 1-Wire CRC-8 of every byte before it.

#include <array>
#include <cstddef>
#include <cstdint>

// Commands (request byte 1).
inline constexpr std::uint8_t CmdSetting = 0x00; // WriteSetting
inline constexpr std::uint8_t CmdControl = 0x02; // SendControl, SendSpeed
inline constexpr std::uint8_t CmdState = 0x04;   // QueryState
inline constexpr std::uint8_t CmdInfo = 0x05;    // QueryInfo

// Reply codes (reply byte 1).
inline constexpr std::uint8_t ReplySetting = 0x40;
inline constexpr std::uint8_t ReplyControl = 0x42;
inline constexpr std::uint8_t ReplyStateNorm = 0x44;  // 3 bytes
inline constexpr std::uint8_t ReplyStateLong = 0x45;  // 8 bytes; payload byte 2: 0 norm, 4 alarm
inline constexpr std::uint8_t ReplyInfo = 0x46;
inline constexpr std::uint8_t ReplyStateThird = 0x4A; // 3 bytes

// Parameter byte 2 of every control frame.
inline constexpr std::uint8_t ControlParam = 0x23;

// Address 255 reaches every sensor on the line.
inline constexpr std::uint8_t BroadcastAddress = 0xFF;

inline constexpr std::size_t ShortFrameSize = 3;
inline constexpr std::size_t LongFrameSize = 8;

// Entry i is the CRC-8 of the single byte i.
extern const std::array<std::uint8_t, 256> Crc8Table;

// CRC-8/MAXIM over `size` bytes (reflected polynomial 0x8C, initial 0).
std::uint8_t Crc8(const std::uint8_t* data, std::size_t size);

// True when the last byte of the frame is the CRC-8 of the bytes before it.
bool frameCrcMatches(const std::uint8_t* frame, std::size_t size);

using ShortFrame = std::array<std::uint8_t, ShortFrameSize>;
using LongFrame = std::array<std::uint8_t, LongFrameSize>;
using FramePayload = std::array<std::uint8_t, 5>;

// Byte 0 is the low byte of the address.
ShortFrame makeShortFrame(std::uint16_t address, std::uint8_t command);
LongFrame makeLongFrame(std::uint16_t address, std::uint8_t command, const FramePayload& payload);

// The request frames the exchanges send.
ShortFrame makeInfoRequest(std::uint16_t address);
ShortFrame makeStateRequest(std::uint16_t address);
LongFrame makeControlRequest(std::uint16_t address, std::uint8_t p1, std::uint8_t key);
LongFrame makeSpeedRequest(std::uint16_t address, std::uint8_t p1, std::uint8_t speedCode);
LongFrame makeSettingRequest(std::uint16_t address, std::uint8_t selector, std::uint8_t value);
