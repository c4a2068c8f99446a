/*
 * Draws a panel's face, bevels and caption, and a bevel control's lines, in the 3-D highlight and
 * shadow colours. Any change to a panel's bevels or border width calls Realign, because AlignRect
 * gives aligned children the area inside those same insets, and then repaints. paintEvent walks
 * one rectangle inward: the outer bevel rings, then the border width, then the inner bevel rings,
 * and draws the caption in what is left.
 */
#include "platform/vcl_panel.h"

#include <QPainter>

namespace {
// One bevel ring of the platform's 3-D frame: light top-left, dark
// bottom-right for a raised cut, the other way round for a lowered one.
void drawBevel(QPainter& p, QRect& r, TBevelCut cut, int width) {
  if (cut == bvNone) return;
  const QColor light = platform::toQColor(clBtnHighlight);
  const QColor dark = platform::toQColor(clBtnShadow);
  QColor topLeft = light;
  QColor bottomRight = dark;
  if (cut == bvLowered) std::swap(topLeft, bottomRight);
  // Each pass draws one ring and shrinks r by a pixel on every side. bvSpace still shrinks r
  // without drawing, matching the inset AlignRect counts for it. Because r is a reference, the
  // caller's next step starts inside the ring.
  for (int i = 0; i < width; ++i) {
    if (cut != bvSpace) {
      p.setPen(topLeft);
      p.drawLine(r.left(), r.top(), r.right(), r.top());
      p.drawLine(r.left(), r.top(), r.left(), r.bottom());
      p.setPen(bottomRight);
      p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
      p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    }
    r.adjust(1, 1, -1, -1);
  }
}
}  // namespace

TPanel::TPanel(QWidget* parent, const char* name) : TControlOf<QWidget>(parent, name) {
  SetColor(clBtnFace);
  SetParentColor(true);
  setAutoFillBackground(false);
}

void TPanel::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  update();
}

void TPanel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  update();
}

void TPanel::SetBevelOuter(TBevelCut cut) {
  bevelOuter_ = cut;
  bordersChanged();
}

void TPanel::SetBevelInner(TBevelCut cut) {
  bevelInner_ = cut;
  bordersChanged();
}

void TPanel::SetBevelWidth(int width) {
  // A bevel width below 1 becomes 1 and a negative border width becomes 0, so the insets never
  // turn negative.
  bevelWidth_ = width < 1 ? 1 : width;
  bordersChanged();
}

void TPanel::SetBorderWidth(int width) {
  borderWidth_ = width < 0 ? 0 : width;
  bordersChanged();
}

void TPanel::SetShowCaption(bool show) {
  showCaption_ = show;
  update();
}

void TPanel::bordersChanged() {
  Realign();
  update();
}

QRect TPanel::AlignRect() const {
  int inset = borderWidth_;
  // Example: BorderWidth 3, BevelWidth 2, a raised BevelOuter and a lowered BevelInner give an
  // inset of 7 on each side.
  if (bevelOuter_ != bvNone) inset += bevelWidth_;
  if (bevelInner_ != bvNone) inset += bevelWidth_;
  return rect().adjusted(inset, inset, -inset, -inset);
}

void TPanel::ColorChanged() { update(); }

void TPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), platform::toQColor(Color()));
  QRect r = rect().adjusted(0, 0, -1, -1);
  drawBevel(p, r, bevelOuter_, bevelWidth_);
  // The border gap lies between the outer and inner bevels.
  r.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
  drawBevel(p, r, bevelInner_, bevelWidth_);
  const QString text = platform::stripAccelerators(caption_);
  if (showCaption_ && !text.isEmpty()) {
    p.setFont(font());
    p.setPen(platform::toQColor(isEnabled() ? Font().Color() : clGrayText));
    Qt::Alignment a = Qt::AlignVCenter;
    a |= alignment_ == taCenter ? Qt::AlignHCenter
                                : (alignment_ == taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
    // The text is centred vertically within the rectangle inside both bevels and the border.
    p.drawText(r, int(a), text);
  }
}

// ----------------------------------------------------------------- TBevel

TBevel::TBevel(QWidget* parent, const char* name) : TControlOf<QWidget>(parent, name) {
  // Clearing the attribute explicitly keeps the bevel receiving mouse events.
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void TBevel::SetShape(TBevelShape shape) {
  shape_ = shape;
  update();
}

void TBevel::SetStyle(TBevelStyle style) {
  style_ = style;
  update();
}

void TBevel::paintEvent(QPaintEvent*) {
  if (shape_ == bsSpacer) return;
  QPainter p(this);
  QColor first = platform::toQColor(clBtnShadow);
  QColor second = platform::toQColor(clBtnHighlight);
  // A lowered bevel draws shadow first (top or left) and highlight second; a raised one swaps the
  // two.
  if (style_ == bsRaised) std::swap(first, second);
  const int w = width();
  const int h = height();
  auto line = [&](const QColor& c, int x1, int y1, int x2, int y2) {
    p.setPen(c);
    p.drawLine(x1, y1, x2, y2);
  };
  switch (shape_) {
    case bsBox:
      line(first, 0, 0, w - 1, 0);
      line(first, 0, 0, 0, h - 1);
      line(second, 0, h - 1, w - 1, h - 1);
      line(second, w - 1, 0, w - 1, h - 1);
      break;
    case bsFrame:
      p.setPen(first);
      // Two outlines offset by one pixel, shadow and then highlight, form the frame's double line.
      p.drawRect(0, 0, w - 2, h - 2);
      p.setPen(second);
      p.drawRect(1, 1, w - 2, h - 2);
      break;
    case bsTopLine:
      line(first, 0, 0, w - 1, 0);
      line(second, 0, 1, w - 1, 1);
      break;
    case bsBottomLine:
      // The two lines sit against the bottom edge, on rows h-2 and h-1.
      line(first, 0, h - 2, w - 1, h - 2);
      line(second, 0, h - 1, w - 1, h - 1);
      break;
    case bsLeftLine:
      line(first, 0, 0, 0, h - 1);
      line(second, 1, 0, 1, h - 1);
      break;
    case bsRightLine:
      line(first, w - 2, 0, w - 2, h - 1);
      line(second, w - 1, 0, w - 1, h - 1);
      break;
    case bsSpacer:
      break;
  }
}
