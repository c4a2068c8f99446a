#pragma once
// TShape: a rectangle (or rounded rectangle, ellipse) filled with its brush
// and outlined with its pen, drawn as the original platform does: the
// outline lies inside the bounds, Pen.Width / 2 in from the edge.
// Shape().Brush().SetColor(clGreen) repaints it.

#include <QWidget>

#include "platform/vcl_controls.h"
#include "platform/vcl_graphics.h"

class TShape : public TControlOf<QWidget> {
  Q_OBJECT

 public:
  TShape(QWidget* parent, const char* name);

  TBrush& Brush() { return brush_; }
  const TBrush& Brush() const { return brush_; }
  TPen& Pen() { return pen_; }
  const TPen& Pen() const { return pen_; }
  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType shape);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TBrush brush_;
  TPen pen_;
  TShapeType shape_ = stRectangle;
};
