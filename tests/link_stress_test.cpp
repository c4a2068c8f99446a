// Two threads share one port, as the polling thread and the user-interface
// thread do: every exchange must get the reply to its own request.

#include "link/device.h"
#include "link/frames.h"
#include "link_support.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

using namespace std::chrono_literals;

TEST(ExchangeLock, EachThreadGetsItsOwnReplies) {
  sim::SensorConfig polled;
  polled.number = 1;
  polled.model = 16;
  polled.signalRaw = 111;
  polled.lineState = 0;
  sim::SensorConfig other;
  other.number = 2;
  other.model = 35;
  other.signalRaw = 222;
  // A short delay before each reply widens the window in which an unguarded
  // request of the other thread would purge or steal it.
  sim::SimulatedLine line({polled, other}, {.replyDelay = 300us, .tagReplies = true});
  SerialPort port;
  ASSERT_TRUE(openOn(port, line, 200, 3));
  VELMTARVEK1 device(1, &port);

  constexpr int Rounds = 150;
  struct Seen {
    std::vector<unsigned> tags;
    int failures = 0;
    int foreign = 0;
  };
  Seen pollSeen, uiSeen;

  // The polling thread's pattern: line state, then status; the values go
  // into the shared device object as the real poll stores them.
  std::thread poller([&] {
    for (int i = 0; i < Rounds; ++i) {
      std::array<unsigned char, 6> out{};
      if (device.QueryState(1, out.data()) != 0 || out[0] != ReplyStateNorm)
        ++pollSeen.failures;
      device.lineState = decodeLineState(out.data(), device.lineState);
      out.fill(0);
      if (device.SendControl(1, ControlParam, KeyNone, out.data()) != 0) {
        ++pollSeen.failures;
        continue;
      }
      const auto r = decodeStatus(out.data());
      if (r.rawValue != 111)
        ++pollSeen.foreign;
      pollSeen.tags.push_back(out[0]);
      device.rawValue = r.rawValue;
      device.reportedMode = decodeMode(r.modeBits, device.reportedMode);
      device.supplyVolts = r.supplyVolts;
    }
  });
  // The user-interface thread's: identify requests and status reads of
  // another number, reading what the poller stored.
  std::thread ui([&] {
    for (int i = 0; i < Rounds; ++i) {
      std::array<unsigned char, 6> out{};
      if (device.QueryInfo(2, out.data()) != 0) {
        ++uiSeen.failures;
      } else {
        if (out[1] != 35)
          ++uiSeen.foreign;
        uiSeen.tags.push_back(out[0]);
      }
      if (device.SendControl(2, ControlParam, KeyNone, out.data()) != 0)
        ++uiSeen.failures;
      else if (decodeStatus(out.data()).rawValue != 222)
        ++uiSeen.foreign;
      device.thresholdRaw = static_cast<std::uint8_t>(device.rawValue.load());
      (void)device.lineState.load();
    }
  });
  poller.join();
  ui.join();

  EXPECT_EQ(pollSeen.failures, 0);
  EXPECT_EQ(uiSeen.failures, 0);
  EXPECT_EQ(pollSeen.foreign, 0);
  EXPECT_EQ(uiSeen.foreign, 0);
  // Every request reached the line whole, and no reply was taken twice.
  EXPECT_EQ(line.frames().size(), static_cast<std::size_t>(Rounds * 4));
  // A tag is the line's request count when the reply was made, so two
  // exchanges in a row never see the same one.
  for (const auto* seen : {&pollSeen, &uiSeen})
    for (std::size_t i = 1; i < seen->tags.size(); ++i)
      EXPECT_NE(seen->tags[i], seen->tags[i - 1]) << "a reply read twice";
  EXPECT_EQ(device.rawValue, 111);
}
