#include "platform/input_gate.h"

#include <QThread>

#include <utility>

namespace platform {

namespace {

// How far `stamp` lies after `from` on the window system's clock, taken
// modulo 2^32 so that the 32-bit wrap of the X server's milliseconds falls
// out; negative when before.
std::int64_t after(std::uint64_t stamp, std::uint64_t from) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(stamp - from));
}

// A stretch older than half the stamps' range could no longer be told
// from one a wrap later.
constexpr std::int64_t kSpanLife = std::int64_t{1} << 31;

}  // namespace

InputGate::Clocks InputGate::systemClocks() {
  return {
      [] { return steadyMs(); },
      [] { return threadExchanges; },
      [] { return QThread::currentThread()->loopLevel(); },
  };
}

InputGate::InputGate(Clocks clocks) : clocks_(std::move(clocks)) {}

bool InputGate::isInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

bool InputGate::mayDrop(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress ||
         type == QEvent::Wheel;
}

bool InputGate::given(std::uint64_t stamp, const Span& span, std::int64_t now) const {
  if (span.length < 0 || now - span.recordedAt >= kSpanLife) return false;
  const std::int64_t at = after(stamp, span.from);
  return at >= 0 && at < span.length;
}

bool InputGate::heldNow(std::uint64_t stamp, std::int64_t now) const {
  for (const Span& span : spans_)
    if (given(stamp, span, now)) return true;
  if (!delivering_ || !open_) return false;
  // A handler that still runs and delivers what is queued (its modal box's
  // loop, the search's end): held up to its last exchange, and with a
  // modal box, up to its last one before the box, not through those of the
  // timers that tick in the box's loop.
  const std::int64_t at = after(stamp, open_->stamp);
  if (nestedLoop_) return ownExchanges_ && at >= 0 && at <= openTo_ - open_->at;
  const ExchangeMark exchanges = clocks_.exchanges();
  return exchanges.count != openCount_ && at >= 0 && at <= exchanges.lastEndMs - open_->at;
}

bool InputGate::drops(QEvent::Type type, std::uint64_t stamp) {
  const std::int64_t now = clocks_.now();
  const bool inHold = stamp != 0 && heldNow(stamp, now);
  if (stamp != 0 && !inHold && holdDepth_ == 0) free_ = Reference{stamp, now};
  return mayDrop(type) && (inHold || holdDepth_ > 0);
}

void InputGate::noteEvent() {
  if (!delivering_ || nestedLoop_ || clocks_.loopLevel() <= openLevel_) return;
  nestedLoop_ = true;
  const ExchangeMark exchanges = clocks_.exchanges();
  ownExchanges_ = exchanges.count != openCount_;
  openTo_ = exchanges.lastEndMs;
}

void InputGate::record(Span span) {
  spans_[next_] = span;
  next_ = (next_ + 1) % kSpans;
}

InputGate::Delivery::Delivery(InputGate& gate, std::uint64_t stamp) : gate_(gate), outer_(!gate.delivering_) {
  if (!outer_) return;
  const std::int64_t now = gate_.clocks_.now();
  gate_.delivering_ = true;
  gate_.nestedLoop_ = false;
  // An event without a stamp is placed from the last one given while the
  // window was free.
  if (stamp != 0)
    gate_.open_ = Reference{stamp, now};
  else if (gate_.free_)
    gate_.open_ = Reference{gate_.free_->stampAt(now), now};
  else
    gate_.open_.reset();
  gate_.openCount_ = gate_.clocks_.exchanges().count;
  gate_.openLevel_ = gate_.clocks_.loopLevel();
}

InputGate::Delivery::~Delivery() {
  if (!outer_) return;
  gate_.delivering_ = false;
  if (gate_.clocks_.exchanges().count == gate_.openCount_ || !gate_.open_) return;
  const std::int64_t now = gate_.clocks_.now();
  gate_.record({gate_.open_->stamp, now - gate_.open_->at, now});
}

void InputGate::beginHold() {
  if (holdDepth_++ != 0) return;
  holdFrom_ = clocks_.now();
  holdRef_ = free_;
}

void InputGate::endHold() {
  if (--holdDepth_ != 0 || !holdRef_) return;
  const std::int64_t now = clocks_.now();
  record({holdRef_->stampAt(holdFrom_), now - holdFrom_, now});
}

}  // namespace platform
