#include "platform/vcl_label.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {
// The labels whose measuring waits, and how many scopes put it off. Widgets
// live on the GUI thread only.
int deferDepth = 0;
std::vector<TLabel*>& waiting() {
  static std::vector<TLabel*> labels;
  return labels;
}
}  // namespace

TLabel::DeferredMeasuring::DeferredMeasuring() { ++deferDepth; }

TLabel::DeferredMeasuring::~DeferredMeasuring() {
  if (--deferDepth > 0) return;
  // Measuring one label can settle no other, but take the list first all
  // the same: a label leaves it as it is measured.
  std::vector<TLabel*> labels;
  labels.swap(waiting());
  for (TLabel* label : labels) label->settle();
}

int TLabel::WaitingCount() { return static_cast<int>(waiting().size()); }

TLabel::~TLabel() { dropWaiting(); }

void TLabel::SettleBounds() { measureNow(); }

TLabel::TLabel(QWidget* parent, const char* name, const TFont* font) : TControlOf<QWidget>(parent, name, font) {
  // Labels never take the focus or the keyboard.
  setFocusPolicy(Qt::NoFocus);
  remeasure();
}

bool TLabel::mayWait(bool autoSize, bool wordWrap) const {
  // Inside a scope, and only while the result would not depend on a
  // measurement in between: a wrapped label that was given no width wraps
  // at its last measured width.
  return deferDepth > 0 && autoSize && (!wordWrap || wrapWidth_ >= 0);
}

void TLabel::remeasure() {
  if (!mayWait(autoSize_, wordWrap_)) {
    measureNow();
    return;
  }
  if (!boundsPending_) waiting().push_back(this);
  boundsPending_ = true;
}

void TLabel::dropWaiting() {
  if (!boundsPending_) return;
  boundsPending_ = false;
  auto& labels = waiting();
  labels.erase(std::remove(labels.begin(), labels.end(), this), labels.end());
}

// Each change below measures the label again, as the platform does. A
// measurement that waits is done later with the label as it stands then,
// which gives what measuring at every change gives: the size is the last
// measurement's, the left edge stays, or a right-justified label's right
// edge stays. What would differ is settled before the change: turning
// AutoSize off keeps the size measured last, a change to or from
// taRightJustify moves the edge that stays, and a wrapped label with no
// width given wraps at the measured one.

void TLabel::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  if (boundsPending_ && !mayWait(autoSize_, wordWrap_)) settle();
  caption_ = caption;
  remeasure();
  update();
}

void TLabel::SetAutoSize(bool autoSize) {
  if (autoSize_ == autoSize) return;
  if (boundsPending_ && !mayWait(autoSize, wordWrap_)) settle();
  autoSize_ = autoSize;
  remeasure();
}

void TLabel::SetWordWrap(bool wordWrap) {
  if (wordWrap_ == wordWrap) return;
  if (boundsPending_ && !mayWait(autoSize_, wordWrap)) settle();
  wordWrap_ = wordWrap;
  remeasure();
  update();
}

void TLabel::SetAlignment(TAlignment alignment) {
  if (alignment_ == alignment) return;
  const bool edgeMoves = (alignment_ == taRightJustify) != (alignment == taRightJustify);
  if (boundsPending_ && (edgeMoves || !mayWait(autoSize_, wordWrap_))) settle();
  alignment_ = alignment;
  remeasure();
  update();
}

void TLabel::SetLayout(TTextLayout layout) {
  if (layout_ == layout) return;
  if (boundsPending_ && !mayWait(autoSize_, wordWrap_)) settle();
  layout_ = layout;
  remeasure();
  update();
}

void TLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  update();
}

void TLabel::AdjustBounds() { remeasure(); }

void TLabel::measureNow() {
  dropWaiting();
  if (!autoSize_) return;
  const int wrapWidth = wrapWidth_ >= 0 ? wrapWidth_ : Width();
  const QSize size = platform::measureCaption(Font(), caption_, wordWrap_, wrapWidth);
  int left = Left();
  // A right-justified label grows to the left.
  if (alignment_ == taRightJustify) left += Width() - size.width();
  adjusting_ = true;
  autoWidth_ = size.width();
  SetBounds(left, Top(), size.width(), size.height());
  adjusting_ = false;
}

void TLabel::ApplyBounds(const QRect& bounds) {
  if (!adjusting_) {
    // Bounds given from outside replace all that the waiting measurement
    // would set (its size and a right-justified label's left edge), so it
    // is not needed any more.
    dropWaiting();
    wrapWidth_ = bounds.width();
  }
  TControlOf<QWidget>::ApplyBounds(bounds);
}

void TLabel::resizeEvent(QResizeEvent* event) {
  // A width set through Qt directly counts as given too; Qt's late delivery
  // of the measured size to a hidden label does not, nor the size of a
  // label whose measuring still waits (it comes as the label is shown).
  if (!adjusting_ && !boundsPending_ && width() != autoWidth_) wrapWidth_ = width();
  TControlOf<QWidget>::resizeEvent(event);
}

void TLabel::FontChanged() {
  // The font has changed already, so nothing can be settled before; a
  // label that waits may wait on (see remeasure's rule), and the single
  // measurement with the new font is the one that counts.
  remeasure();
  update();
}

void TLabel::ColorChanged() { update(); }

void TLabel::paintEvent(QPaintEvent*) {
  settle();
  QPainter p(this);
  if (!transparent_ && !ParentColor()) p.fillRect(rect(), platform::toQColor(Color()));
  paintCaption(p);
}

void TLabel::paintCaption(QPainter& p) const {
  settle();
  const QString text = platform::stripAccelerators(caption_);
  if (text.isEmpty()) return;
  // The lines, their shapes and places are the ones measureCaption sized
  // the label by, so the text drawn fits the box that the measurement made.
  const platform::CaptionLayout caption = platform::layoutCaption(Font(), text, wordWrap_, width());
  int y = caption.top;
  if (layout_ == tlCenter) y += (height() - caption.size.height()) / 2;
  if (layout_ == tlBottom) y += height() - caption.size.height();
  p.setPen(isEnabled() ? platform::toQColor(Font().Color()) : platform::toQColor(clGrayText));
  for (const platform::TextLine& line : caption.lines) {
    int x = 0;
    if (alignment_ == taCenter) x = (width() - line.width()) / 2;
    if (alignment_ == taRightJustify) x = width() - line.width();
    platform::drawTextLine(p, line, QPointF(x - line.left(), y + caption.ascent));
    y += caption.lineHeight;
  }
}
