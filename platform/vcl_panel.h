#pragma once
// TPanel: a container with a face colour, bevels and a caption drawn in its
// middle. Its aligned children share the panel less its border and bevels
// (BorderWidth, then BevelWidth for each of BevelOuter and BevelInner that
// is not bvNone), as on the original platform.
// TBevel: a line or box drawn in the 3-D colours.

#include <QString>
#include <QWidget>

#include "platform/vcl_controls.h"

class TPanel : public TControlOf<QWidget> {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

 public:
  TPanel(QWidget* parent, const char* name);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut cut);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut cut);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int width);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool show);

  QRect AlignRect() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void ColorChanged() override;

 private:
  void bordersChanged();
  QString caption_;
  TAlignment alignment_ = taCenter;
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  bool showCaption_ = true;
};

class TBevel : public TControlOf<QWidget> {
  Q_OBJECT

 public:
  TBevel(QWidget* parent, const char* name);

  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape shape);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle style);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};
