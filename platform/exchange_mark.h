#pragma once
// What the calling thread has said to a sensor: the link marks the end of
// each of its exchanges here, and the window's input gate (input_gate.cpp,
// called from vcl_application.cpp) reads the mark of the user-interface
// thread to tell whether a handler held the window talking to the sensor,
// and until when.
// Plain C++, so the link layer takes it without Qt.

#include <chrono>
#include <cstdint>

namespace platform {

// Milliseconds on the steady clock, the clock every mark is taken on.
inline std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct ExchangeMark {
  std::uint64_t count = 0;    // exchanges ended on this thread
  std::int64_t lastEndMs = 0; // steadyMs() at the end of the last one
};

inline thread_local ExchangeMark threadExchanges;

// Marks the end of an exchange when it leaves scope, whichever way it
// ends (a reply, a time-out, a port that did not write).
class ExchangeNote {
public:
  ExchangeNote() = default;
  ~ExchangeNote() {
    ++threadExchanges.count;
    threadExchanges.lastEndMs = steadyMs();
  }
  ExchangeNote(const ExchangeNote&) = delete;
  ExchangeNote& operator=(const ExchangeNote&) = delete;
};

} // namespace platform
