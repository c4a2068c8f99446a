#include "lang/layout.h"

#include "lang/layout_form.h"
#include "lang/layout_qt.h"

#include <utility>

void ApplyLayout(int code, QWidget* form) { ApplyLayout(code, form, lang::LayoutPart::All); }

void ApplyLayout(int code, QWidget* form, lang::LayoutPart part, std::optional<lang::EarlierBounds> earlier)
{
  if (!form) return;
  lang::WidgetLayoutForm view(*form, std::move(earlier));
  lang::applyLayout(code, view, part);
}
