#pragma once
// Request frames as the simulated line logs them, for comparing with what
// the tool sent, and the tool's port opened on a simulated line.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "link/frames.h"
#include "link/serial_port.h"
#include "simulated_line.h"

namespace test_frames {

using Frame = std::vector<std::uint8_t>;

inline Frame identifyFrame(int number) {
  const auto f = makeInfoRequest(static_cast<std::uint16_t>(number));
  return {f.begin(), f.end()};
}
inline Frame controlFrame(int number, std::uint8_t key) {
  const auto f = makeControlRequest(static_cast<std::uint16_t>(number), ControlParam, key);
  return {f.begin(), f.end()};
}
inline Frame stateFrame(int number) {
  const auto f = makeStateRequest(static_cast<std::uint16_t>(number));
  return {f.begin(), f.end()};
}

inline Frame speedFrame(int number, std::uint8_t code) {
  const auto f = makeSpeedRequest(static_cast<std::uint16_t>(number), ControlParam, code);
  return {f.begin(), f.end()};
}
inline Frame settingFrame(int number, std::uint8_t selector, std::uint8_t value) {
  const auto f = makeSettingRequest(static_cast<std::uint16_t>(number), selector, value);
  return {f.begin(), f.end()};
}

inline std::vector<Frame> framesOf(const sim::SimulatedLine& line) {
  std::vector<Frame> out;
  for (const auto& f : line.frames()) out.push_back(f.bytes);
  return out;
}

// Opens the tool's port on `line` as a manual connection leaves it: COM 3,
// 9600 baud, a 150 ms time-out.
inline void openPortOn(const sim::SimulatedLine& line) {
  PortSettings s;
  s.portName = line.slavePath().c_str();
  s.portNumber = 3;
  s.baudIndex = 3;
  s.timeoutMs = 150;
  ThePortSettings = s;
  ThePort->Configure(s);
  EXPECT_EQ(ThePort->Open(), 0);
}

}  // namespace test_frames
