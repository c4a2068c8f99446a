#pragma once
// A point in time that a wait must not pass: made once, then asked how much
// time is left, so loops do no clock arithmetic of their own.

#include <algorithm>
#include <chrono>
#include <ctime>

namespace platform {

class Deadline {
public:
  using Clock = std::chrono::steady_clock;

  Deadline(Clock::time_point start, Clock::time_point end) : start_(start), end_(end) {}

  static Deadline after(std::chrono::nanoseconds span) {
    const auto now = Clock::now();
    return Deadline(now, now + std::max(span, std::chrono::nanoseconds::zero()));
  }
  static Deadline afterMs(long long ms) { return after(std::chrono::milliseconds(ms)); }

  Clock::time_point start() const { return start_; }
  Clock::time_point end() const { return end_; }

  bool expired() const { return Clock::now() >= end_; }

  std::chrono::nanoseconds remaining() const {
    return std::max(std::chrono::nanoseconds::zero(),
                    std::chrono::duration_cast<std::chrono::nanoseconds>(end_ - Clock::now()));
  }

  timespec remainingTimespec() const {
    const auto ns = remaining().count();
    timespec ts;
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    return ts;
  }

  // The earlier of the two, keeping this one's start.
  Deadline earlier(const Deadline& other) const {
    return Deadline(start_, std::min(end_, other.end_));
  }

private:
  Clock::time_point start_;
  Clock::time_point end_;
};

} // namespace platform
