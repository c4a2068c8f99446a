#pragma once
// Centring a label on the shape it stands on. The shape of the header sits
// right of the two header buttons, so its own Left and Top count: halves
// of the difference alone would centre the word on the panel's left part.

#include "platform/vcl_controls.h"

namespace ui {

// `control` and `on` share one parent; the halves are integer halves.
inline void centreOn(TControl* control, const TControl* on) {
  control->SetLeft(on->Left() + (on->Width() - control->Width()) / 2);
}

inline void centreOnBoth(TControl* control, const TControl* on) {
  control->SetTop(on->Top() + (on->Height() - control->Height()) / 2);
  centreOn(control, on);
}

// `control` on its parent itself, `width` pixels wide from the parent's
// left edge (a panel's width, a form's).
inline void centreAcross(TControl* control, int width) { control->SetLeft((width - control->Width()) / 2); }

}  // namespace ui
