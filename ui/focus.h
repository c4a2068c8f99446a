#pragma once
// Where the keyboard goes when a screen changes: to the control the
// installer is to use next. The controls of the screen left behind have
// passed the focus on as they hid (see TControl), often to no control at
// all, so every screen names its own.

#include <QWidget>

#include "platform/vcl_controls.h"

namespace ui {

// The focus goes to `next`, when it is on screen and enabled.
inline void focusOn(TControl* next) {
  if (next->OnScreen() && next->Enabled()) next->SetFocus();
}

// As focusOn, unless the focus already stands on a control on screen: a
// screen laid out again by a reading does not take the keyboard from the
// control the installer is in.
inline void focusOnUnlessOnScreen(TControl* next) {
  const QWidget* focus = next->Widget()->window()->focusWidget();
  if (focus != nullptr && focus->isVisibleTo(focus->window()) && focus->isEnabled()) return;
  focusOn(next);
}

}  // namespace ui
