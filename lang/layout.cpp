/*
 * Runs the layout pass on a real main window through WidgetLayoutForm.
 */
#include "lang/layout.h"

#include "lang/layout_form.h"
#include "lang/layout_qt.h"

void ApplyLayout(int code, QWidget* form)
{
  if (!form) return;
  lang::WidgetLayoutForm view(*form);
  lang::applyLayout(code, view);
}
