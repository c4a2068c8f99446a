#pragma once
// TCGauge: the bar gauge of the original samples. The window uses it as a
// vertical bar (Kind gkVerticalBar) rising from the bottom in ForeColor over
// BackColor, with a 1-pixel black border (BorderStyle on), and without its
// percentage text (ShowText off).
//
// Progress is held within MinValue..MaxValue (SetProgress(-5) gives MinValue,
// SetProgress(500) with MaxValue 190 gives 190); a new range moves Progress
// into it. The bar fills whole percents as the original does:
// PercentDone = trunc(100 * (Progress - MinValue) / (MaxValue - MinValue)),
// fill height = trunc(inner height * PercentDone / 100).
// The range starts at 0..100, as the component's does; the window sets 190.

#include <QWidget>

#include "platform/vcl_controls.h"

class TCGauge : public TControlOf<QWidget> {
  Q_OBJECT

 public:
  TCGauge(QWidget* parent, const char* name);

  TGaugeKind Kind() const { return kind_; }
  void SetKind(TGaugeKind kind);
  TColor ForeColor() const { return foreColor_; }
  void SetForeColor(TColor color);
  TColor BackColor() const { return backColor_; }
  void SetBackColor(TColor color);
  int MinValue() const { return minValue_; }
  // Raises std::out_of_range for a minimum above MaxValue.
  void SetMinValue(int value);
  int MaxValue() const { return maxValue_; }
  // Raises std::out_of_range for a maximum below MinValue.
  void SetMaxValue(int value);
  int Progress() const { return progress_; }
  void SetProgress(int value);
  void AddProgress(int delta) { SetProgress(progress_ + delta); }
  int PercentDone() const;
  bool ShowText() const { return showText_; }
  void SetShowText(bool show);
  bool BorderStyle() const { return border_; }  // true: bsSingle
  void SetBorderStyle(bool single);

  // Height in pixels of the filled part of a vertical bar.
  int FillHeight() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TGaugeKind kind_ = gkHorizontalBar;
  TColor foreColor_ = clBlack;
  TColor backColor_ = clWhite;
  int minValue_ = 0;
  int maxValue_ = 100;
  int progress_ = 0;
  bool showText_ = true;
  bool border_ = true;
};
