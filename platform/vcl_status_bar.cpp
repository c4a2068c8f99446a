/*
 * Draws a bar of text panels kept as width and text pairs in a vector, left to right. Each setter
 * changes one entry and asks for a repaint. PanelRect turns an index into the panel's area by
 * adding up the widths before it, and both the partial repaint in setPanelText and paintEvent use
 * it. Every panel accessor treats an index outside 0..PanelCount()-1 as no panel.
 */
#include "platform/vcl_status_bar.h"

#include <QPainter>

TStatusBar::TStatusBar(QWidget* parent, const char* name) : TControlOf<QWidget>(parent, name) {
  // The bar is 19 pixels high and starts as wide as its parent, or 0 wide without one.
  SetBounds(0, 0, parent ? parent->width() : 0, 19);
  SetAlign(alBottom);
}

int TStatusBar::AddPanel(int width, const QString& text) {
  panels_.push_back({width, text});
  update();
  // The new panel is always the last one, so its index is the count less one.
  return PanelCount() - 1;
}

int TStatusBar::PanelWidth(int index) const {
  if (index < 0 || index >= PanelCount()) return 0;
  return panels_[static_cast<size_t>(index)].width;
}

void TStatusBar::SetPanelWidth(int index, int width) {
  if (index < 0 || index >= PanelCount()) return;
  panels_[static_cast<size_t>(index)].width = width;
  update();
}

QString TStatusBar::PanelText(int index) const {
  if (index < 0 || index >= PanelCount()) return {};
  return panels_[static_cast<size_t>(index)].text;
}

void TStatusBar::setPanelText(int index, const QString& text) {
  if (index < 0 || index >= PanelCount()) return;
  Panel& panel = panels_[static_cast<size_t>(index)];
  // An unchanged text returns before any repaint, and a changed one repaints only that panel's own
  // area rather than the whole bar.
  if (panel.text == text) return;
  panel.text = text;
  update(PanelRect(index));
}

QRect TStatusBar::PanelRect(int index) const {
  if (index < 0 || index >= PanelCount()) return {};
  int left = 0;
  // Example: with widths 50 and 80, panel 1 starts at 50; as the last panel its right edge is the
  // bar's width, so on a 300-pixel bar it spans 250 pixels.
  for (int i = 0; i < index; ++i) left += panels_[static_cast<size_t>(i)].width;
  // The last panel reaches the right edge.
  const int right =
      index == PanelCount() - 1 ? width() : left + panels_[static_cast<size_t>(index)].width;
  // A last panel that starts beyond the bar's right edge gets width 0 rather than a negative one.
  return QRect(left, 0, std::max(right - left, 0), height());
}

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), platform::toQColor(Color()));
  p.setFont(font());
  const QColor dark = platform::toQColor(clBtnShadow);
  const QColor light = platform::toQColor(clBtnHighlight);
  const QColor text = platform::toQColor(Font().Color());
  for (int i = 0; i < PanelCount(); ++i) {
    // Each panel is a sunken box 2 pixels in from the bar's top edge.
    const QRect r = PanelRect(i).adjusted(0, 2, -2, -1);
    // A panel of zero width, such as one pushed past the right edge, is not drawn.
    if (r.width() <= 0) continue;
    p.setPen(dark);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(light);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(text);
    p.drawText(r.adjusted(3, 1, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               panels_[static_cast<size_t>(i)].text);
  }
}
