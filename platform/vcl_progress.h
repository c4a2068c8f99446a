#pragma once
// TProgressBar: Min, Max and Position; a position outside the range is held
// at its nearest end (Qt would ignore it), and a new range moves the position
// into it. No text is shown.

#include <QProgressBar>

#include "platform/vcl_controls.h"

class TProgressBar : public TControlOf<QProgressBar> {
  Q_OBJECT

 public:
  TProgressBar(QWidget* parent, const char* name);

  int Min() const { return min_; }
  void SetMin(int min);
  int Max() const { return max_; }
  void SetMax(int max);
  int Position() const { return position_; }
  void SetPosition(int position);
  int Step() const { return step_; }
  void SetStep(int step) { step_ = step; }
  void StepIt() { SetPosition(position_ + step_); }
  void StepBy(int delta) { SetPosition(position_ + delta); }

 private:
  void apply();
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int step_ = 10;
};
