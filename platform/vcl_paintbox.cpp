#include "platform/vcl_paintbox.h"

#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent, const char* name) : TControlOf<QWidget>(parent, name) {
  // What lies under the paint box shows through where nothing is drawn.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  canvas_.setOnChange([this] { update(); });
}

void TPaintBox::paintEvent(QPaintEvent*) {
  {
    QPainter p(this);
    canvas_.replay(p);
  }
  fire(OnPaint, this);
}

void TPaintBox::RepaintNow() {
  // A repaint of the paint box itself erases what was drawn on it.
  canvas_.Clear();
  repaint();
}
