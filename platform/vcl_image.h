#pragma once
// TImage: shows a picture loaded with Picture().LoadFromFile(name) (PNG with
// its transparency, BMP, ...). A missing or unreadable file raises
// EFOpenError and leaves the picture as it was.
// AutoSize: the image takes the picture's size on each load. Stretch: the
// picture fills the bounds; Proportional keeps its aspect inside them;
// Center centres an unstretched picture. Without a picture it paints
// nothing and still takes clicks.

#include <QWidget>

#include "platform/vcl_controls.h"
#include "platform/vcl_graphics.h"

class TImage : public TControlOf<QWidget> {
  Q_OBJECT

 public:
  TImage(QWidget* parent, const char* name);

  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch);
  bool Proportional() const { return proportional_; }
  void SetProportional(bool proportional);
  bool Center() const { return center_; }
  void SetCenter(bool center);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void pictureChanged();
  TPicture picture_;
  bool autoSize_ = false;
  bool stretch_ = false;
  bool proportional_ = false;
  bool center_ = false;
  bool transparent_ = false;
};
