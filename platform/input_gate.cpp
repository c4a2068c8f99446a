#include "platform/input_gate.h"

#include <QThread>

#include <algorithm>
#include <cstdlib>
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

// The stretch over which the most prompt delivery is kept: two of them
// span at least this long of recent input.
constexpr std::int64_t kStretchMs = 10'000;
// The longest wait an opening event is taken to have had. The readings
// that hold the thread last well under a second, a disturbed one about a
// second; beyond this a difference tells of another clock, not a wait.
constexpr std::int64_t kMaxLateMs = 3'000;
// What the thread does between an exchange's end and the delivery of the
// input that waited behind it (the reading's displays and repaints).
constexpr std::int64_t kSettleMs = 50;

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

std::int64_t InputGate::laterThan(const Reference& e, const Reference& base) {
  return (e.at - base.at) - after(e.stamp, base.stamp);
}

const InputGate::Reference* InputGate::promptest() const {
  const Reference* best = nullptr;
  for (const auto& slot : prompt_)
    if (slot && (best == nullptr || laterThan(*slot, *best) < 0)) best = &*slot;
  return best;
}

void InputGate::forgetOldReadings(std::int64_t now) {
  for (auto& slot : prompt_)
    if (slot && now - slot->at >= kSpanLife) slot.reset();
  if (doubt_ && now - doubt_->at >= kSpanLife) doubt_.reset();
}

std::int64_t InputGate::lateOf(std::uint64_t stamp, std::int64_t now, bool free) {
  if (stamp == 0) return 0;
  forgetOldReadings(now);
  // Input the thread delivers within moments of its last exchange may have
  // waited behind it; input delivered later came at once.
  const ExchangeMark exchanges = clocks_.exchanges();
  const bool behindTalk = exchanges.count != 0 && now - exchanges.lastEndMs < kSettleMs;
  const Reference e{stamp, now};
  if (now - stretchFrom_ >= kStretchMs) {
    // A stretch without prompt input forgets nothing: nothing newer would
    // take its place.
    if (prompt_[0]) prompt_[1] = std::exchange(prompt_[0], std::nullopt);
    stretchFrom_ = now;
  }
  const Reference* best = promptest();
  const std::int64_t late = best != nullptr ? laterThan(e, *best) : 0;
  if (!behindTalk && free) {
    if (late >= -kMaxLateMs) {
      if (!prompt_[0] || laterThan(e, *prompt_[0]) < 0) prompt_[0] = e;
      doubt_.reset();
    } else if (doubt_ && std::abs(laterThan(e, *doubt_)) <= kMaxLateMs) {
      // Two in a row on a clock far ahead of the one known: it jumped.
      prompt_[0] = laterThan(e, *doubt_) < 0 ? e : *doubt_;
      prompt_[1].reset();
      doubt_.reset();
    } else {
      // One event far ahead may be stamped on another clock.
      doubt_ = e;
    }
  }
  if (!behindTalk || late <= 0) return 0;
  return std::min(late, kMaxLateMs);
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
  if (nestedLoop_) return ownExchanges_ && at >= 0 && at <= after(open_->stampAt(openTo_), open_->stamp);
  const ExchangeMark exchanges = clocks_.exchanges();
  return exchanges.count != openCount_ && at >= 0 && at <= after(open_->stampAt(exchanges.lastEndMs), open_->stamp);
}

bool InputGate::drops(QEvent::Type type, std::uint64_t stamp) {
  const std::int64_t now = clocks_.now();
  const bool inHold = stamp != 0 && heldNow(stamp, now);
  const bool free = !inHold && holdDepth_ == 0;
  lastLate_ = lateOf(stamp, now, free);
  lastStamp_ = stamp;
  if (stamp != 0 && free) free_ = Reference{stamp, now, lastLate_};
  return mayDrop(type) && (inHold || holdDepth_ > 0);
}

bool InputGate::dropsSecondClick(const Key& key, std::int64_t intervalMs) {
  const bool clicking = key.key == Qt::Key_Return || key.key == Qt::Key_Enter || key.key == Qt::Key_Space;
  if (!clicking || !key.onButton) return false;
  if (key.type != QEvent::KeyPress && key.type != QEvent::KeyRelease) return false;
  // Either side: events of one moment may come stamped a little out of
  // order.
  const bool soon = key.stamp != 0 && clickKeyAt_ && std::abs(after(key.stamp, *clickKeyAt_)) < intervalMs;
  clickKeyAt_ = key.stamp != 0 ? std::optional<std::uint64_t>(key.stamp) : std::nullopt;
  return key.type == QEvent::KeyPress && (key.autoRepeat || soon);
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
    gate_.open_ = Reference{stamp, now, stamp == gate_.lastStamp_ ? gate_.lastLate_ : 0};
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
  gate_.record({gate_.open_->stamp, after(gate_.open_->stampAt(now), gate_.open_->stamp), now});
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
