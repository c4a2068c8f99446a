#pragma once
// The layout pass's view of a real Qt form: controls are the form's
// descendants found by object name, bounds are their geometry in the
// parent's coordinates, and the window's outer size comes from the platform.

#include "lang/layout_form.h"

#include <QHash>
#include <QString>

class QWidget;

namespace lang {

class WidgetLayoutForm final : public LayoutForm {
public:
  explicit WidgetLayoutForm(QWidget& form);

  int bound(std::string_view control, Bound which) const override;
  void setBound(std::string_view control, Bound which, int value) override;
  int neededWidth(std::string_view control) const override;
  int outerWidth() const override;
  int outerHeight() const override;

private:
  QWidget* find(std::string_view control) const;

  QWidget& form_;
  QHash<QString, QWidget*> byName_;
};

}  // namespace lang
