#include "platform/vcl_shape.h"

#include <QPainter>
#include <algorithm>

TShape::TShape(QWidget* parent, const char* name) : TControlOf<QWidget>(parent, name) {
  brush_.setOnChange([this] { update(); });
  pen_.setOnChange([this] { update(); });
}

void TShape::SetShape(TShapeType shape) {
  shape_ = shape;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The outline lies inside the bounds, as the platform draws it.
  const int pw = pen_.Style() == psClear ? 0 : pen_.Width();
  const int x = pw / 2;
  int w = width() - pw + 1;
  int h = height() - pw + 1;
  if (pw == 0) {
    --w;
    --h;
  }
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    const int side = std::min(w, h);
    w = h = side;
  }
  // Qt draws a rectangle's outline one pixel beyond its width; the platform
  // fills up to, not including, the right and bottom edge.
  const QRect r(x, x, std::max(w - 1, 0), std::max(h - 1, 0));
  p.setBrush(brush_.Style() == bsClear ? QBrush(Qt::NoBrush)
                                       : QBrush(platform::toQColor(brush_.Color())));
  p.setPen(pw == 0 ? QPen(Qt::NoPen) : pen_.toQPen());
  if (pw == 0) {
    // Without a pen the filled area is the full rectangle.
    if (shape_ == stEllipse || shape_ == stCircle) {
      p.drawEllipse(QRect(x, x, w + 1, h + 1));
    } else {
      p.fillRect(QRect(x, x, w + 1, h + 1), p.brush());
    }
    return;
  }
  switch (shape_) {
    case stRoundRect:
    case stRoundSquare: {
      const int radius = std::min(w, h) / 4;
      p.setRenderHint(QPainter::Antialiasing);
      p.drawRoundedRect(r, radius, radius);
      break;
    }
    case stEllipse:
    case stCircle:
      p.setRenderHint(QPainter::Antialiasing);
      p.drawEllipse(r);
      break;
    default:
      p.drawRect(r);
      break;
  }
}
