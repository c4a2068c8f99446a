/*
 * Keeps min, max and position in fields and pushes all three into the QProgressBar through apply,
 * with the bar's text hidden.
 */
#include "platform/vcl_progress.h"

#include <algorithm>

TProgressBar::TProgressBar(QWidget* parent, const char* name)
    : TControlOf<QProgressBar>(parent, name) {
  setTextVisible(false);
  apply();
}

void TProgressBar::SetMin(int min) {
  min_ = min;
  // Raising min above max drags max along with it: min 50 with max 10 gives the range 50..50.
  if (max_ < min_) max_ = min_;
  apply();
}

void TProgressBar::SetMax(int max) {
  max_ = max;
  if (min_ > max_) min_ = max_;
  apply();
}

void TProgressBar::SetPosition(int position) {
  position_ = position;
  apply();
}

void TProgressBar::apply() {
  // The platform's bar holds its position within the range.
  position_ = std::clamp(position_, min_, max_);
  setRange(min_, max_);
  setValue(position_);
}
