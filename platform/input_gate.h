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
// from the opening event's stamp and its wait (below). So a wrap, a constant
// offset or one event stamped on another clock cannot move later
// judgements: a stray stamp at worst misjudges itself, or the one hold it
// opens. Stamps that fall behind their delivery from some moment on make
// the holds opened right after a reading longer by that much, until the
// measure of the wait has forgotten the clock before.
//
// An opening event may itself have waited in the queue while a timer's
// reading held the thread (at 1200 baud the wizard's readings take 140 to
// 350 ms), and the hold must reach on the window system's clock as far as
// the handler's return, not that wait less. The wait is the event's
// delivery time minus its stamp, against the least such difference of
// recent input that came at once: delivered outside any hold and not
// within moments of an exchange on this thread. That least difference is
// kept for two stretches of ten seconds that begin with input, so a jump of
// the window system's clock is forgotten after about twenty seconds of
// prompt input, and a pause of the installer forgets nothing. Only input
// delivered right after an exchange counts as late, by at most a few
// seconds. One event that looks far more prompt than that (a stamp on
// another clock) does not change the least difference; two in a row (the
// clock jumped ahead) replace it.
//
// A sequence held without an opening event (Held) is laid onto the window
// system's clock from the last event given while the window was free.
//
// Those references are forgotten as the spans are: a reading older than
// half the stamps' range would measure the next input by a difference the
// wrap has turned around (a monitor left alone for 25 days would take every
// click for one delivered three seconds late).
//
// The keyboard's second click. The first click by a key may change what
// the focused button does, or bring a screen whose own button takes the
// focus, without talking to the sensor at all, so the hold above does not
// stop a second one. A press of Return, Enter or Space that reaches a button
// (the focus of the window it is given to) clicks it: Return and Enter on
// the press, Space on its release. So, as the second click of a double
// click is dropped, such a press on a button acts only when no press or
// release of those keys on a button came within the double-click interval
// before it, whichever button had the focus then and whichever window it
// was on: a press that finds a new screen's button is exactly the fault.
// Measured from releases as well: Space clicks there, and a key held down
// sends the window system's repeats as releases and presses, which Qt marks
// as repeats only when it finds the pair together in its queue. A press
// marked as a repeat never acts. Measured on the stamps' clock, as the
// mouse's interval is; unstamped keys are not measured. A press later than
// that acts as always, so a pace at which the installer reads each screen
// is not slowed.

#include <cstdint>
#include <functional>
#include <optional>

#include <QEvent>

#include "platform/exchange_mark.h"

namespace platform {

// The user-interface thread's alone (TApplication::notify and Held see to
// that): it is not safe to share.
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

  // A key press or release that the window system delivers to a window:
  // true when the press is to be dropped as a second click of a button by
  // the keyboard (above). `onButton`: the window's focus is a button. Call
  // for each key event the window system delivers, whatever drops() said;
  // releases are never dropped.
  struct Key {
    QEvent::Type type;
    int key;
    bool autoRepeat;
    std::uint64_t stamp;
    bool onButton;
  };
  bool dropsSecondClick(const Key& key, std::int64_t intervalMs);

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
  // A stamp, when it was delivered on the steady clock and how long it had
  // waited before: lays a steady time onto the window system's clock.
  struct Reference {
    std::uint64_t stamp = 0;
    std::int64_t at = 0;
    std::int64_t lateMs = 0;
    std::uint64_t stampAt(std::int64_t time) const {
      return stamp + static_cast<std::uint64_t>(time - at + lateMs);
    }
  };
  // How much longer than `base` the event `e` took from its stamp to its
  // delivery; negative when it came more promptly.
  static std::int64_t laterThan(const Reference& e, const Reference& base);
  // The wait of an event delivered at `now` with `stamp` (see above), and
  // what it teaches about prompt delivery.
  // `free`: given while no hold ran, so it may teach what prompt is.
  std::int64_t lateOf(std::uint64_t stamp, std::int64_t now, bool free);
  const Reference* promptest() const;
  // Forgets the readings old enough for the wrap to turn their measure.
  void forgetOldReadings(std::int64_t now);

  bool given(std::uint64_t stamp, const Span& span, std::int64_t now) const;
  bool heldNow(std::uint64_t stamp, std::int64_t now) const;
  void record(Span span);

  Clocks clocks_;
  static constexpr int kSpans = 8;
  Span spans_[kSpans];
  int next_ = 0;
  // The last event given while the window was free.
  std::optional<Reference> free_;
  // The most promptly delivered event of the running stretch and of the
  // one before it, and when the running one began.
  std::optional<Reference> prompt_[2];
  std::int64_t stretchFrom_ = 0;
  // A prompt event far more prompt than those: another clock, or a jump.
  std::optional<Reference> doubt_;
  // The wait of the last input event judged, and its stamp.
  std::int64_t lastLate_ = 0;
  std::uint64_t lastStamp_ = 0;

  // The last press or release of a key that clicks, given to a button.
  std::optional<std::uint64_t> clickKeyAt_;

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
