#pragma once
// Buttons: TButton (push button), TSpeedButton (flat-able button with a
// bitmap glyph, never takes the focus), TRadioButton.
//
// TButton: OnClick runs on a click, the space bar or Enter while it has the
// focus, and only while it is on screen and enabled; Click() runs it from
// code. A ModalResult other than mrNone closes
// the modal form it is on with that result.
// TSpeedButton: the glyph is loaded with Glyph().LoadFromFile(name); its
// bottom-left pixel's colour is transparent. A bitmap whose width is a
// multiple (2 to 4) of its height holds that many glyphs side by side (up,
// disabled, down, held); the first is drawn, and the second while disabled.
// TRadioButton: radio buttons with one parent form a group. OnClick runs
// when it becomes checked, by the user or by SetChecked(true) from code.

#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include "platform/vcl_controls.h"
#include "platform/vcl_graphics.h"

class TButton : public TControlOf<QPushButton> {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

 public:
  // `font`: the control's own font from the start (see TControl).
  TButton(QWidget* parent, const char* name, const TFont* font = nullptr);

  QString Caption() const { return QPushButton::text(); }
  void SetCaption(const QString& caption) { QPushButton::setText(caption); }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }
  bool Default() const { return QPushButton::isDefault(); }
  void SetDefault(bool isDefault) { QPushButton::setDefault(isDefault); }

  void Click() override;

 protected:
  bool ClicksFromWidget() const override { return true; }
  void FontChanged() override;

 private:
  void clicked();
  TModalResult modalResult_ = mrNone;
};

class TSpeedButton : public TControlOf<QAbstractButton> {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

 public:
  TSpeedButton(QWidget* parent, const char* name);

  QString Caption() const { return QAbstractButton::text(); }
  void SetCaption(const QString& caption);
  TBitmap& Glyph() { return glyph_; }
  const TBitmap& Glyph() const { return glyph_; }
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int count);
  bool Flat() const { return flat_; }
  void SetFlat(bool flat);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  void Click() override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool ClicksFromWidget() const override { return true; }

 private:
  void glyphChanged();
  TBitmap glyph_;
  int numGlyphs_ = 1;
  bool flat_ = false;
  bool transparent_ = true;
  bool hovered_ = false;
};

class TRadioButton : public TControlOf<QRadioButton> {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

 public:
  // `font`: the control's own font from the start (see TControl).
  TRadioButton(QWidget* parent, const char* name, const TFont* font = nullptr);

  QString Caption() const { return QRadioButton::text(); }
  void SetCaption(const QString& caption) { QRadioButton::setText(caption); }
  bool Checked() const { return QRadioButton::isChecked(); }
  void SetChecked(bool checked);

 protected:
  bool ClicksFromWidget() const override { return true; }
  void FontChanged() override;

 private:
  void toggledTo(bool checked);
};
