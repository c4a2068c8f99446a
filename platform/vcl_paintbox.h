#pragma once
// TPaintBox: a transparent area to draw on. Lines drawn on its Canvas()
// (MoveTo/LineTo with the canvas's pen) are kept and drawn again on every
// paint, the window's Repaint included; the paint box's own Repaint (or
// Refresh) erases them, as a repaint of the paint box does on the original
// platform. OnPaint, when set, runs on every paint after the kept lines.

#include <QWidget>

#include "platform/vcl_controls.h"
#include "platform/vcl_graphics.h"

class TPaintBox : public TControlOf<QWidget> {
  Q_OBJECT

 public:
  TPaintBox(QWidget* parent, const char* name);

  TCanvas& Canvas() { return canvas_; }
  const TCanvas& Canvas() const { return canvas_; }

  TNotifyEvent OnPaint;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void RepaintNow() override;

 private:
  TCanvas canvas_;
};
