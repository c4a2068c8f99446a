#include "link/line_quiet.h"

#include "link/serial_port.h"
#include "platform/deadline.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int BitsPerByte = 10; // start bit, 8 data bits, stop bit
// The silence that ends a frame: about three bytes' time ends a frame on a
// serial bus; four leave room for a sender's pause between its bytes.
constexpr int QuietBytes = 4;
// A USB serial adapter holds what it receives and hands it on in bursts, a
// common one every 16 ms: the bytes of one frame may come that far apart
// however fast the line. With room for the bus's frames, no byte for this
// long, whatever the rate, is no pause inside a burst.
constexpr int AdapterHoldMs = 20;
// What the system's delivery (the scheduler) adds before a byte that has
// been handed on can be read.
constexpr int DeliveryMs = 5;
// A request to the whole line may bring a reply from each of a few sensors
// after the first; the wait makes room for that many long frames.
constexpr int FramesAfter = 4;
constexpr int LongFrameBytes = 8;

int wireMs(int bytes, int baud) {
  const long long bits = static_cast<long long>(bytes) * BitsPerByte;
  return static_cast<int>((bits * 1000 + baud - 1) / baud);
}

} // namespace

QuietWait quietWaitFor(int baud, int timeoutMs) {
  const int rate = baud > 0 ? baud : BaudRates[0];
  QuietWait wait;
  wait.gapMs = std::max(wireMs(QuietBytes, rate), AdapterHoldMs) + DeliveryMs;
  wait.limitMs = std::max(timeoutMs, 0) + wireMs(FramesAfter * LongFrameBytes, rate) + wait.gapMs;
  return wait;
}

void letLineGoQuiet(SerialPort& port) {
  const int index = port.baudIndex;
  const int baud = index >= 0 && index < BaudRateCount ? BaudRates[index] : BaudRates[0];
  const QuietWait wait = quietWaitFor(baud, port.timeoutMs);
  const platform::Deadline limit = platform::Deadline::afterMs(wait.limitMs);
  unsigned char dropped[64];
  while (!limit.expired()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit.remaining()).count();
    const int within = static_cast<int>(std::min<long long>(wait.gapMs, left));
    int got = 0;
    if (port.ReadWithin(dropped, static_cast<int>(sizeof dropped), got, wait.gapMs, within) != 0 || got == 0)
      return;
  }
}

int lateReplyListenMs(int baud, int timeoutMs) {
  const int rate = baud > 0 ? baud : BaudRates[0];
  // A reply's read waits its time-out and a millisecond a byte.
  const int ownWait = std::max(timeoutMs, 0) + LongFrameBytes;
  return std::max(ownWait, LongestReplyWaitMs) + wireMs(LongFrameBytes, rate) + DeliveryMs;
}

bool heardWithin(SerialPort& port, int ms) {
  unsigned char first = 0;
  int got = 0;
  if (port.ReadWithin(&first, 1, got, ms, ms) != 0 || got == 0)
    return false;
  letLineGoQuiet(port);
  return true;
}
