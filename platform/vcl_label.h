#pragma once
// TLabel: a caption drawn in the label's font.
//
// AutoSize (on by default): setting the caption, the font or WordWrap gives
// the label the size of its text (platform::measureCaption); with WordWrap
// the text wraps at the width last given to the label from outside (its
// designed width), and the label takes the height and the widest line's
// width of the wrapped text. So the order in which a form sets a label's
// bounds, font, WordWrap and caption does not matter, as it does not when
// the platform loads a form. A label set to
// taRightJustify keeps its right edge. Setting a bound directly (SetWidth,
// or Qt's resize) is kept until the next caption or font change.
//
// Line breaks: "\r\n", "\n\r", a lone "\r" and a lone "\n" each break once.
// An empty caption measures as one blank. "&&" shows as "&"; a single "&"
// is a mnemonic mark and is not shown.
//
// What is drawn is what was measured: the same lines, glyph places and
// styles (platform::shapeLine), an italic's slant included.
//
// While a DeferredMeasuring scope lives (every form is made in one), a
// label's measuring (at its making, at a new caption, font or property)
// waits until its size is read, it is shown or painted, or the scope ends:
// the window's design captions, replaced by the language's before anybody
// looks, are then never measured, nor a label whose bounds are set whole
// before. The size that results is the one measuring at once gives, read
// through the label (Width(), BoundsRect(), ...); QWidget::geometry() of a
// label that waits is its size before.
//
// The label paints no background unless Transparent is off and a colour of
// its own was set, so a label over a shape shows the shape's colour.

#include <QPainter>
#include <QString>
#include <QWidget>

#include "platform/vcl_controls.h"

class TLabel : public TControlOf<QWidget> {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

 public:
  // `font`: the control's own font from the start (see TControl).
  TLabel(QWidget* parent, const char* name, const TFont* font = nullptr);
  ~TLabel() override;

  // Puts off the measuring of new captions until it is needed (see above);
  // the outermost scope's end measures what is still waiting.
  class DeferredMeasuring {
   public:
    DeferredMeasuring();
    ~DeferredMeasuring();
    DeferredMeasuring(const DeferredMeasuring&) = delete;
    DeferredMeasuring& operator=(const DeferredMeasuring&) = delete;
  };
  // How many labels wait for their measuring.
  static int WaitingCount();

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  // Measures the caption again (what AutoSize does on each change); inside
  // a DeferredMeasuring scope that may wait, as every change's does.
  void AdjustBounds();

  // Draws the caption as the label paints it, in the label's coordinates;
  // nothing clips it to the label (tests look at where its ink falls).
  void paintCaption(QPainter& painter) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void ApplyBounds(const QRect& bounds) override;
  void FontChanged() override;
  void ColorChanged() override;
  void SettleBounds() override;

 private:
  QString caption_;
  bool autoSize_ = true;
  bool wordWrap_ = false;
  bool transparent_ = true;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  int wrapWidth_ = -1;  // the width given from outside; -1 until one is
  int autoWidth_ = -1;  // the width the last measurement gave
  bool adjusting_ = false;

  bool mayWait(bool autoSize, bool wordWrap) const;
  void remeasure();
  void measureNow();
  void dropWaiting();
};
