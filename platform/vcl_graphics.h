#pragma once
// Pens, brushes, pictures and the paint-box canvas.
//
// File names may use '\' as the path separator; relative names are resolved
// against the working directory when they are loaded.

#include <QImage>
#include <QLine>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/vcl_types.h"

class QPainter;

// The exception a picture loader raises for a missing or unreadable file.
class EFOpenError : public std::runtime_error {
 public:
  explicit EFOpenError(const QString& message);
};

namespace platform {
// `name` with '\' turned into '/'.
QString localPath(const QString& name);
}  // namespace platform

class TPen {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int Width() const { return width_; }
  void SetWidth(int width);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style);

  // The Qt pen that draws like this one: as on the original platform, a
  // dash or dot style applies only to pens 1 pixel wide; wider pens draw
  // solid.
  QPen toQPen() const;

  bool operator==(const TPen& other) const {
    return color_ == other.color_ && width_ == other.width_ && style_ == other.style_;
  }

  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  void changed() {
    if (onChange_) onChange_();
  }
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  std::function<void()> onChange_;
};

class TBrush {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);

  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  std::function<void()> onChange_;
};

// A picture loaded from a file (PNG, BMP; whatever Qt reads). LoadFromFile
// raises EFOpenError when the file is missing or cannot be decoded, and then
// keeps the picture it had.
class TPicture {
 public:
  void LoadFromFile(const QString& fileName);
  void Clear();
  bool Empty() const { return image_.isNull(); }
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  const QImage& image() const { return image_; }

  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  QImage image_;
  std::function<void()> onChange_;
};

// A bitmap glyph of a speed button: as on the original platform, the colour
// of its bottom-left pixel is transparent.
class TBitmap {
 public:
  void LoadFromFile(const QString& fileName);  // EFOpenError on failure
  bool Empty() const { return image_.isNull(); }
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  const QImage& image() const { return image_; }
  // The picture with its transparent colour cut out.
  QPixmap transparentPixmap() const;

  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  QImage image_;
  std::function<void()> onChange_;
};

// The canvas of a paint box. What is drawn on it outside a paint is kept and
// drawn again on every paint, until the paint box's own Repaint (or Clear)
// erases it. A segment drawn again with the same pen is kept once.
class TCanvas {
 public:
  TPen& Pen() { return pen_; }
  const TPen& Pen() const { return pen_; }
  TBrush& Brush() { return brush_; }

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  QPoint PenPos() const { return penPos_; }

  // Forgets every kept drawing.
  void Clear();

  struct Segment {
    QLine line;
    TPen pen;
  };
  const std::vector<Segment>& segments() const { return segments_; }

  // Draws the kept segments (called by the paint box).
  void replay(QPainter& painter) const;
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  TPen pen_;
  TBrush brush_;
  QPoint penPos_;
  std::vector<Segment> segments_;
  std::function<void()> onChange_;
};
