#pragma once
// The input gate: what the window system queued while a handler held the
// user-interface thread talking to the sensor is not replayed once the
// handler returns. Qt delivers such input late, onto a screen the handler
// has changed meanwhile (the second click of a double click on the button
// that now says Done, a Space for the button that has the focus now).
//
// What holds the window: a handler run for the installer's own input (a
// click, a key, a pick from a list) that talked to the sensor on this
// thread, from the moment that input was given until the handler returns.
// Every such handler is run from an input event's delivery, and the link
// marks every exchange (platform/exchange_mark.h), so the application's
// notify() sees them all. The timers' readings (the wizard's steps, the
// identify request) do not hold it: they change neither the screen nor the
// sensor's mode under the pointer, and at 1200 baud they take nearly all
// the time of the adjustment step, whose Next would then never be taken. A
// sequence that a click starts through a timer (the automatic search)
// holds it itself (TApplication::Held), for as long as it runs.
//
// Only presses, double clicks, key presses and the wheel given in that time
// are dropped: a release without its press does nothing, and a button held
// down across the busy time is released properly.
//
// Each event is judged by its own time stamp on the window system's clock,
// against the stamp of the event that opened the hold, and only ever by
// the difference of two stamps taken modulo 2^32: the X server's stamps are
// 32-bit milliseconds that wrap after 49.7 days, and nothing ties the
// window system's clock to this machine's. How long the hold lasted is
// measured on this machine's steady clock, from the opening event's
// delivery to the handler's return, and laid onto the window system's clock
// from the opening event's stamp. So a wrap, a constant offset, stamps that
// fall behind their delivery or one event stamped on another clock cannot
// move later judgements: a stray stamp at worst misjudges itself, or the
// one hold it opens. An opening event that was itself delivered late
// (given while a timer's reading ran) shortens the hold on the window
// system's clock by that delay: what was given in the hold's last moments,
// as long as that, is taken.
//
// A sequence held without an opening event (Held) is laid onto the window
// system's clock from the last event given while the window was free.

#include <cstdint>
#include <functional>
#include <optional>

#include <QEvent>

#include "platform/exchange_mark.h"

namespace platform {

class InputGate {
 public:
  // What the gate reads of this machine. Tests give it clocks of their own.
  struct Clocks {
    // Milliseconds on a steady clock.
    std::function<std::int64_t()> now;
    // This thread's talk with the sensor, its ends on `now`'s clock.
    std::function<ExchangeMark()> exchanges;
    // How deep this thread runs in event loops (a modal box adds one).
    std::function<int()> loopLevel;
  };
  // The steady clock, the user-interface thread's exchange mark and its
  // event loops: the gate of the application.
  static Clocks systemClocks();

  explicit InputGate(Clocks clocks = systemClocks());

  // Input of the window system, the events the gate judges.
  static bool isInput(QEvent::Type type);
  // What may be dropped: presses, double clicks, key presses, the wheel.
  static bool mayDrop(QEvent::Type type);

  // True when an input event of `type` with window-system stamp `stamp`
  // (0: none) is to be dropped because it was given while the window was
  // held. Call once for each input event the window system delivers.
  bool drops(QEvent::Type type, std::uint64_t stamp);

  // Call for every event while an input event is delivered: the first one
  // that a nested loop delivers marks where its handler's own talk with
  // the sensor stopped.
  void noteEvent();

  // The outermost delivery of an input event, and the handlers it runs:
  // held from the event's stamp when they talked to the sensor.
  class Delivery {
   public:
    Delivery(InputGate& gate, std::uint64_t stamp);
    ~Delivery();
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

   private:
    InputGate& gate_;
    bool outer_;
  };

  // Holds the window from the outermost beginHold to its endHold, with or
  // without exchanges: input delivered meanwhile is dropped, and so is what
  // was given meanwhile and is delivered later.
  void beginHold();
  void endHold();

 private:
  // A stretch of the window system's clock: `length` ms from stamp `from`.
  struct Span {
    std::uint64_t from = 0;
    std::int64_t length = -1;  // none
    std::int64_t recordedAt = 0;
  };
  // A stamp and when it was delivered, on the steady clock: lays a steady
  // time onto the window system's clock.
  struct Reference {
    std::uint64_t stamp = 0;
    std::int64_t at = 0;
    std::uint64_t stampAt(std::int64_t time) const { return stamp + static_cast<std::uint64_t>(time - at); }
  };

  bool given(std::uint64_t stamp, const Span& span, std::int64_t now) const;
  bool heldNow(std::uint64_t stamp, std::int64_t now) const;
  void record(Span span);

  Clocks clocks_;
  static constexpr int kSpans = 8;
  Span spans_[kSpans];
  int next_ = 0;
  // The last event given while the window was free.
  std::optional<Reference> free_;

  int holdDepth_ = 0;
  std::optional<Reference> holdRef_;
  std::int64_t holdFrom_ = 0;

  bool delivering_ = false;
  std::optional<Reference> open_;  // the opening event, when stamped
  std::uint64_t openCount_ = 0;
  int openLevel_ = 0;
  bool nestedLoop_ = false;
  bool ownExchanges_ = false;
  std::int64_t openTo_ = 0;
};

}  // namespace platform
