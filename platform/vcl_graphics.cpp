/*
 * Wraps Qt images and pens in the platform's graphics objects: each setter stores a new value and
 * runs the owner's change callback only when the value really differs. Pictures and bitmaps load
 * through loadImage, which throws EFOpenError before the stored image is replaced, so a failed
 * load keeps the old picture. TCanvas records each LineTo as a segment holding a copy of the pen's
 * colour, width and style, and replay draws the list in order, so later segments paint over
 * earlier ones.
 */
#include "platform/vcl_graphics.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPen>
#include <algorithm>

EFOpenError::EFOpenError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace platform {
// Only the separators change; a relative name stays relative, so QFileInfo and QImageReader
// resolve it against the working directory.
QString localPath(const QString& name) {
  QString path = name;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return path;
}
}  // namespace platform

namespace {
QImage loadImage(const QString& fileName) {
  const QString path = platform::localPath(fileName);
  // isFile is false both for a missing path and for a directory, so either gives the "No such
  // file" message rather than a decoder error.
  if (!QFileInfo(path).isFile()) {
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". No such file or directory")
                          .arg(QFileInfo(path).absoluteFilePath()));
  }
  QImageReader reader(path);
  QImage image = reader.read();
  if (image.isNull()) {
    throw EFOpenError(QStringLiteral("Cannot read the picture \"%1\": %2")
                          .arg(QFileInfo(path).absoluteFilePath(), reader.errorString()));
  }
  return image;
}
}  // namespace

// ------------------------------------------------------------------ TPen
void TPen::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  changed();
}

void TPen::SetWidth(int width) {
  // A negative width is stored as 0, and toQPen still draws a width of 0 as one pixel.
  if (width < 0) width = 0;
  if (width_ == width) return;
  width_ = width;
  changed();
}

void TPen::SetStyle(TPenStyle style) {
  if (style_ == style) return;
  style_ = style;
  changed();
}

QPen TPen::toQPen() const {
  if (style_ == psClear) return QPen(Qt::NoPen);
  QPen pen(platform::toQColor(color_));
  pen.setWidth(std::max(width_, 1));
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  // The platform draws styled lines only with 1-pixel pens; a wider dotted
  // or dashed pen draws a solid line, and the window was designed so.
  if (width_ <= 1) {
    switch (style_) {
      case psDash:
        pen.setStyle(Qt::DashLine);
        break;
      case psDot:
        pen.setStyle(Qt::DotLine);
        break;
      case psDashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
      case psDashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
      default:
        break;
    }
  }
  return pen;
}

// ---------------------------------------------------------------- TBrush
void TBrush::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  if (onChange_) onChange_();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style_ == style) return;
  style_ = style;
  if (onChange_) onChange_();
}

// -------------------------------------------------------------- TPicture
void TPicture::LoadFromFile(const QString& fileName) {
  image_ = loadImage(fileName);
  if (onChange_) onChange_();
}

void TPicture::Clear() {
  image_ = QImage();
  if (onChange_) onChange_();
}

// --------------------------------------------------------------- TBitmap
void TBitmap::LoadFromFile(const QString& fileName) {
  image_ = loadImage(fileName);
  if (onChange_) onChange_();
}

QPixmap TBitmap::transparentPixmap() const {
  if (image_.isNull()) return {};
  QImage image = image_.convertToFormat(QImage::Format_ARGB32);
  // The key is the bottom-left pixel's RGB with the alpha byte masked off; every pixel with that
  // RGB becomes 0, which is fully transparent.
  const QRgb key = image.pixel(0, image.height() - 1) & 0x00FFFFFF;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((line[x] & 0x00FFFFFF) == key) line[x] = 0;
    }
  }
  return QPixmap::fromImage(image);
}

// --------------------------------------------------------------- TCanvas
void TCanvas::MoveTo(int x, int y) { penPos_ = QPoint(x, y); }

void TCanvas::LineTo(int x, int y) {
  const QLine line(penPos_, QPoint(x, y));
  penPos_ = QPoint(x, y);
  // The same line drawn again with the same pen moves to the top instead of
  // piling up: a display that redraws its line on every reading keeps one.
  const auto same = std::find_if(segments_.begin(), segments_.end(),
                                 [&](const Segment& s) { return s.line == line && s.pen == pen_; });
  // Erasing and then appending moves a repeated line to the end: with segments A and B, drawing A
  // again leaves the list as B, A.
  if (same != segments_.end()) segments_.erase(same);
  // The copy is built through the setters on a fresh pen, so the segment keeps the colour, width
  // and style but no change callback.
  TPen copy;
  copy.SetColor(pen_.Color());
  copy.SetWidth(pen_.Width());
  copy.SetStyle(pen_.Style());
  segments_.push_back({line, copy});
  if (onChange_) onChange_();
}

void TCanvas::Clear() {
  segments_.clear();
  if (onChange_) onChange_();
}

void TCanvas::replay(QPainter& painter) const {
  for (const Segment& s : segments_) {
    painter.setPen(s.pen.toQPen());
    // The platform's LineTo leaves out the end point; the flat cap does too.
    painter.drawLine(s.line);
  }
}
