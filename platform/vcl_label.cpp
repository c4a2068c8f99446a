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

TLabel::~TLabel() {
  if (!boundsPending_) return;
  auto& labels = waiting();
  labels.erase(std::remove(labels.begin(), labels.end(), this), labels.end());
}

void TLabel::SettleBounds() { AdjustBounds(); }

TLabel::TLabel(QWidget* parent, const char* name, const TFont* font) : TControlOf<QWidget>(parent, name, font) {
  // Labels never take the focus or the keyboard.
  setFocusPolicy(Qt::NoFocus);
  AdjustBounds();
}

void TLabel::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  // Only a caption waits: measuring it later, with everything else as it
  // stands now, gives what measuring it now would (a right-justified label
  // keeps its right edge either way). Before a width was given the wrap
  // width is the label's last measured one, so such a label measures now.
  if (deferDepth > 0 && autoSize_ && wrapWidth_ >= 0) {
    if (!boundsPending_) waiting().push_back(this);
    boundsPending_ = true;
  } else {
    AdjustBounds();
  }
  update();
}

void TLabel::SetAutoSize(bool autoSize) {
  settle();
  if (autoSize_ == autoSize) return;
  autoSize_ = autoSize;
  AdjustBounds();
}

void TLabel::SetWordWrap(bool wordWrap) {
  settle();
  if (wordWrap_ == wordWrap) return;
  wordWrap_ = wordWrap;
  AdjustBounds();
  update();
}

void TLabel::SetAlignment(TAlignment alignment) {
  settle();
  if (alignment_ == alignment) return;
  alignment_ = alignment;
  AdjustBounds();
  update();
}

void TLabel::SetLayout(TTextLayout layout) {
  settle();
  if (layout_ == layout) return;
  layout_ = layout;
  AdjustBounds();
  update();
}

void TLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  update();
}

void TLabel::AdjustBounds() {
  if (boundsPending_) {
    boundsPending_ = false;
    auto& labels = waiting();
    labels.erase(std::remove(labels.begin(), labels.end(), this), labels.end());
  }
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
  if (!adjusting_) settle();
  if (!adjusting_) wrapWidth_ = bounds.width();
  TControlOf<QWidget>::ApplyBounds(bounds);
}

void TLabel::resizeEvent(QResizeEvent* event) {
  // A width set through Qt directly (the layout pass) counts as given too;
  // Qt's late delivery of the measured size to a hidden label does not.
  if (!adjusting_ && width() != autoWidth_) wrapWidth_ = width();
  TControlOf<QWidget>::resizeEvent(event);
}

void TLabel::FontChanged() {
  AdjustBounds();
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
