/*
 * Draws a bar gauge. Each setter stores its value and schedules a repaint, and the range setters
 * keep MinValue <= Progress <= MaxValue. paintEvent draws the optional border, the BackColor area,
 * a bar sized from PercentDone and then the percentage text.
 */
#include "platform/vcl_gauge.h"

#include <QPainter>
#include <algorithm>
#include <stdexcept>

TCGauge::TCGauge(QWidget* parent, const char* name) : TControlOf<QWidget>(parent, name) {}

void TCGauge::SetKind(TGaugeKind kind) {
  kind_ = kind;
  update();
}

void TCGauge::SetForeColor(TColor color) {
  if (foreColor_ == color) return;
  foreColor_ = color;
  update();
}

void TCGauge::SetBackColor(TColor color) {
  if (backColor_ == color) return;
  backColor_ = color;
  update();
}

void TCGauge::SetMinValue(int value) {
  // The range stays ordered, and Progress is pulled up into the new range.
  if (value > maxValue_) throw std::out_of_range("TCGauge: MinValue above MaxValue");
  minValue_ = value;
  progress_ = std::max(progress_, minValue_);
  update();
}

void TCGauge::SetMaxValue(int value) {
  if (value < minValue_) throw std::out_of_range("TCGauge: MaxValue below MinValue");
  maxValue_ = value;
  progress_ = std::min(progress_, maxValue_);
  update();
}

void TCGauge::SetProgress(int value) {
  value = std::clamp(value, minValue_, maxValue_);
  if (progress_ == value) return;
  progress_ = value;
  update();
}

int TCGauge::PercentDone() const {
  // Wide arithmetic: the range and the product can exceed int, as with INT_MIN..INT_MAX.
  const long long range = static_cast<long long>(maxValue_) - minValue_;
  // An empty range (MinValue == MaxValue) shows 0% rather than dividing by zero.
  if (range == 0) return 0;
  // Progress 95 over 0..190 gives 50; truncation makes 189 give 99.
  return static_cast<int>(100LL * (progress_ - minValue_) / range);
}

void TCGauge::SetShowText(bool show) {
  showText_ = show;
  update();
}

void TCGauge::SetBorderStyle(bool single) {
  border_ = single;
  update();
}

int TCGauge::FillHeight() const {
  const int inner = height() - (border_ ? 2 : 0);
  // A gauge no taller than its border fills nothing.
  if (inner <= 0) return 0;
  return static_cast<int>(static_cast<long long>(inner) * PercentDone() / 100);
}

void TCGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect inner = rect();
  if (border_) {
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    inner.adjust(1, 1, -1, -1);
  }
  p.fillRect(inner, platform::toQColor(backColor_));
  const QColor fore = platform::toQColor(foreColor_);
  switch (kind_) {
    case gkVerticalBar: {
      const int fill = FillHeight();
      if (fill > 0) {
        // The bar rises from the bottom: inner rows 1..98 with a fill of 49 start at row 99 - 49 =
        // 50.
        p.fillRect(QRect(inner.left(), inner.bottom() + 1 - fill, inner.width(), fill), fore);
      }
      break;
    }
    case gkHorizontalBar: {
      const int fill =
          static_cast<int>(static_cast<long long>(inner.width()) * PercentDone() / 100);
      if (fill > 0) p.fillRect(QRect(inner.left(), inner.top(), fill, inner.height()), fore);
      break;
    }
    // Other kinds draw only the background and the text.
    default:
      break;
  }
  if (showText_) {
    p.setFont(font());
    p.setPen(platform::toQColor(Font().Color()));
    p.drawText(inner, Qt::AlignCenter, QStringLiteral("%1%").arg(PercentDone()));
  }
}
