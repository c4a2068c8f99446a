/*
 * Shows a TPicture on a widget. The constructor hooks the picture's change callback to
 * pictureChanged, which resizes the widget to the picture when AutoSize is on and then schedules a
 * repaint. paintEvent picks the target rectangle from Stretch, Proportional and Center.
 */
#include "platform/vcl_image.h"

#include <QPainter>

TImage::TImage(QWidget* parent, const char* name) : TControlOf<QWidget>(parent, name) {
  setAutoFillBackground(false);
  picture_.setOnChange([this] { pictureChanged(); });
}

void TImage::pictureChanged() {
  if (autoSize_ && !picture_.Empty()) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  update();
}

void TImage::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  pictureChanged();
}

void TImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  update();
}

void TImage::SetProportional(bool proportional) {
  proportional_ = proportional;
  update();
}

void TImage::SetCenter(bool center) {
  center_ = center;
  update();
}

void TImage::SetTransparent(bool transparent) {
  transparent_ = transparent;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.Empty()) return;
  QPainter p(this);
  const QImage& image = picture_.image();
  QRect target(0, 0, image.width(), image.height());
  // Proportional alone scales only a picture larger than the widget: a 200x100 picture in a
  // 100x100 image becomes 100x50, drawn about 25 pixels down when centred.
  if (stretch_ || (proportional_ && (image.width() > width() || image.height() > height()))) {
    target = rect();
    if (proportional_) {
      QSize s = image.size();
      s.scale(size(), Qt::KeepAspectRatio);
      target = QRect(QPoint(0, 0), s);
      if (center_) target.moveCenter(rect().center());
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
  } else if (center_) {
    target.moveCenter(rect().center());
  }
  p.drawImage(target, image);
}
