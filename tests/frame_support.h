#pragma once
// Request frames as the simulated line logs them, for comparing with what
// the tool sent.

#include <cstdint>
#include <vector>

#include "link/frames.h"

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

}  // namespace test_frames
