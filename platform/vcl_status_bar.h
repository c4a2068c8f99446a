#pragma once
// TStatusBar: a row of text panels of fixed widths, left to right; the last
// panel reaches the right edge. Aligned to the bottom of its parent by
// default, 19 pixels high. OnClick (from TControl) runs on a click anywhere
// on the bar.

#include <QString>
#include <QWidget>
#include <vector>

#include "platform/vcl_controls.h"

class TStatusBar : public TControlOf<QWidget> {
  Q_OBJECT

 public:
  TStatusBar(QWidget* parent, const char* name);

  // Appends a panel; returns its index.
  int AddPanel(int width, const QString& text = QString());
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  int PanelWidth(int index) const;
  void SetPanelWidth(int index, int width);
  // Empty for an index without a panel.
  QString PanelText(int index) const;
  // Ignores an index without a panel.
  Q_INVOKABLE void setPanelText(int index, const QString& text);
  // The panel's area on the bar.
  QRect PanelRect(int index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Panel {
    int width;
    QString text;
  };
  std::vector<Panel> panels_;
};
