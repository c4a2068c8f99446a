/*
 * Buttons drawn and driven on Qt widgets. TButton turns a user click into OnClick only while the
 * button is on screen and enabled, then hands any modal result other than mrNone to its window
 * when that window is a TForm. TSpeedButton paints itself: a raised or sunk frame, a glyph cut
 * from a strip of one to four equal squares, and a caption centred beside the glyph. TRadioButton
 * fires OnClick each time it becomes checked, and lets code uncheck the checked button of its
 * group.
 */
#include "platform/vcl_buttons.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/vcl_form.h"

// ---------------------------------------------------------------- TButton

TButton::TButton(QWidget* parent, const char* name, const TFont* font) : TControlOf<QPushButton>(parent, name, font) {
  // Enter presses a focused button in any window, as on the platform.
  setAutoDefault(true);
  // A click of the user reaches only a button on screen and enabled.
  connect(this, &QPushButton::clicked, this, [this] {
    // The check covers user clicks only: Click() calls clicked() directly, so code can still click
    // a hidden or disabled button.
    if (OnScreen() && isEnabled()) clicked();
  });
}

void TButton::clicked() {
  fire(OnClick, this);
  // With mrNone the form's modal result is left alone, so a plain button never closes a modal
  // form.
  if (modalResult_ != mrNone) {
    if (auto* form = dynamic_cast<TForm*>(window())) form->SetModalResult(modalResult_);
  }
}

void TButton::Click() { clicked(); }

void TButton::FontChanged() { update(); }

// ----------------------------------------------------------- TSpeedButton

TSpeedButton::TSpeedButton(QWidget* parent, const char* name)
    : TControlOf<QAbstractButton>(parent, name) {
  // A speed button never takes the focus.
  setFocusPolicy(Qt::NoFocus);
  glyph_.setOnChange([this] { glyphChanged(); });
  connect(this, &QAbstractButton::clicked, this, [this] { fire(OnClick, this); });
}

void TSpeedButton::SetCaption(const QString& caption) {
  setText(caption);
  update();
}

void TSpeedButton::glyphChanged() {
  // A strip of equal squares holds that many glyphs, as the platform reads it.
  const int w = glyph_.Width();
  const int h = glyph_.Height();
  // For example, a 64×16 strip gives 4 glyphs, an 80×16 strip gives 5, which is out of range, so
  // 1, and a 50×16 strip does not divide evenly and keeps the count it had.
  if (h > 0 && w % h == 0) {
    const int count = w / h;
    numGlyphs_ = (count >= 1 && count <= 4) ? count : 1;
  }
  update();
}

void TSpeedButton::SetNumGlyphs(int count) {
  numGlyphs_ = count < 1 ? 1 : (count > 4 ? 4 : count);
  update();
}

void TSpeedButton::SetFlat(bool flat) {
  flat_ = flat;
  update();
}

void TSpeedButton::SetTransparent(bool transparent) {
  transparent_ = transparent;
  update();
}

void TSpeedButton::Click() { fire(OnClick, this); }

QSize TSpeedButton::sizeHint() const { return {23, 22}; }

void TSpeedButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  TControlOf<QAbstractButton>::enterEvent(event);
}

void TSpeedButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  TControlOf<QAbstractButton>::leaveEvent(event);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool down = isDown();
  // A button both flat and transparent skips the fill, so its parent shows through.
  if (!transparent_ || !flat_) p.fillRect(rect(), platform::toQColor(Color()));
  if (!flat_ || hovered_ || down) {
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const QColor light = platform::toQColor(clBtnHighlight);
    const QColor dark = platform::toQColor(clBtnShadow);
    // Up, the top and left edges are light and the others dark; pressed, the pens swap and the
    // button looks sunk.
    p.setPen(down ? dark : light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(down ? light : dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
  const QPoint offset = down ? QPoint(1, 1) : QPoint(0, 0);
  const QString caption = platform::stripAccelerators(text());
  int glyphWidth = 0;
  if (!glyph_.Empty()) {
    const QPixmap strip = glyph_.transparentPixmap();
    const int w = glyph_.Width() / numGlyphs_;
    // With several glyphs a disabled button shows the second one; a lone glyph is dimmed to 40%
    // opacity instead.
    const int index = (!isEnabled() && numGlyphs_ > 1) ? 1 : 0;
    const QPixmap glyph = strip.copy(index * w, 0, w, glyph_.Height());
    glyphWidth = w;
    const int spacing = caption.isEmpty() ? 0 : 4;
    const int textW = caption.isEmpty() ? 0 : platform::textWidth(Font(), caption);
    // The glyph, gap and caption are centred as one block: width 60, glyph 16, gap 4 and text 20
    // give x = (60 − 40) / 2 = 10.
    const int x = (width() - (w + spacing + textW)) / 2;
    const int y = (height() - glyph.height()) / 2;
    if (!isEnabled() && numGlyphs_ == 1) p.setOpacity(0.4);
    p.drawPixmap(QPoint(x, y) + offset, glyph);
    p.setOpacity(1.0);
    if (!caption.isEmpty()) {
      p.setFont(font());
      p.setPen(platform::toQColor(isEnabled() ? Font().Color() : clGrayText));
      p.drawText(QRect(x + w + spacing, 0, textW + 1, height()).translated(offset),
                 Qt::AlignVCenter | Qt::AlignLeft, caption);
    }
    return;
  }
  (void)glyphWidth;
  if (!caption.isEmpty()) {
    p.setFont(font());
    p.setPen(platform::toQColor(isEnabled() ? Font().Color() : clGrayText));
    p.drawText(rect().translated(offset), Qt::AlignCenter, caption);
  }
}

// ----------------------------------------------------------- TRadioButton

TRadioButton::TRadioButton(QWidget* parent, const char* name, const TFont* font)
    : TControlOf<QRadioButton>(parent, name, font) {
  connect(this, &QRadioButton::toggled, this, [this](bool checked) { toggledTo(checked); });
}

void TRadioButton::SetChecked(bool checked) {
  if (!checked && isChecked() && autoExclusive()) {
    // Qt keeps one button of a group checked; the platform lets code clear it.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
    return;
  }
  setChecked(checked);
}

// Qt also sends toggled(false) to the button its group unchecks, and only the checked one fires
// OnClick. SetChecked(true) on a button already checked sends no toggled, so it fires nothing.
void TRadioButton::toggledTo(bool checked) {
  // Becoming checked is the radio button's click, from the user or from code.
  if (checked) fire(OnClick, this);
}

void TRadioButton::FontChanged() { update(); }
