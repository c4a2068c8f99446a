#include "lang/layout_qt.h"

#include "platform/screen.h"
#include "platform/vcl_combo.h"
#include "platform/vcl_controls.h"

#include <QWidget>
#include <QtGlobal>

namespace lang {

namespace {

int part(const QRect& r, Bound which)
{
  switch (which) {
    case Bound::Left: return r.x();
    case Bound::Top: return r.y();
    case Bound::Width: return r.width();
    case Bound::Height: return r.height();
  }
  return 0;
}

}  // namespace

WidgetLayoutForm::WidgetLayoutForm(QWidget& form)
    : form_(form)
{
  // One lookup table per pass instead of a tree walk for each of the few
  // hundred reads; the first widget of a name wins, as findChild would.
  const auto children = form.findChildren<QWidget*>();
  for (QWidget* w : children) {
    const QString name = w->objectName();
    if (!name.isEmpty() && !byName_.contains(name)) byName_.insert(name, w);
  }
}

QWidget* WidgetLayoutForm::find(std::string_view control) const
{
  const QString name = QString::fromUtf8(control.data(), qsizetype(control.size()));
  QWidget* w = byName_.value(name, nullptr);
  // A window without one of the controls is a build fault, not a user's
  // problem: say so once per lookup and leave everything else in place.
  if (!w) qWarning("layout pass: the main window has no control %s", qPrintable(name));
  return w;
}

int WidgetLayoutForm::bound(std::string_view control, Bound which) const
{
  QWidget* w = find(control);
  if (!w) return 0;
  if (const TControl* c = TControl::of(w)) {
    switch (which) {
      case Bound::Left: return c->Left();
      case Bound::Top: return c->Top();
      case Bound::Width: return c->Width();
      case Bound::Height: return c->Height();
    }
  }
  return part(w->geometry(), which);
}

void WidgetLayoutForm::setBound(std::string_view control, Bound which, int value)
{
  QWidget* w = find(control);
  if (!w) return;
  // The controls' own setters, so that a control's reaction to a new size
  // (aligning its children, a combo box keeping its font's height) happens
  // as it would for any other code that moves it.
  if (TControl* c = TControl::of(w)) {
    switch (which) {
      case Bound::Left: c->SetLeft(value); break;
      case Bound::Top: c->SetTop(value); break;
      case Bound::Width: c->SetWidth(value); break;
      case Bound::Height: c->SetHeight(value); break;
    }
    return;
  }
  switch (which) {
    case Bound::Left: w->move(value, w->y()); break;
    case Bound::Top: w->move(w->x(), value); break;
    case Bound::Width: w->resize(value, w->height()); break;
    case Bound::Height: w->resize(w->width(), value); break;
  }
}

int WidgetLayoutForm::neededWidth(std::string_view control) const
{
  QWidget* w = find(control);
  if (const auto* combo = qobject_cast<const TComboBox*>(w)) return combo->ItemsWidth();
  return bound(control, Bound::Width);
}

int WidgetLayoutForm::outerWidth() const { return platform::outerSize(form_).width(); }

int WidgetLayoutForm::outerHeight() const { return platform::outerSize(form_).height(); }

}  // namespace lang
