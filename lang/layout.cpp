#include "lang/layout.h"

#include "lang/layout_form.h"
#include "lang/layout_qt.h"

void ApplyLayout(int code, QWidget* form) { ApplyLayout(code, form, lang::LayoutPart::All); }

void ApplyLayout(int code, QWidget* form, lang::LayoutPart part, std::optional<QSize> outer)
{
  if (!form) return;
  lang::WidgetLayoutForm view(*form, outer);
  lang::applyLayout(code, view, part);
}
