#include "ui/format.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace ui {

namespace {
std::optional<QLocale>& localeOverride() {
  static std::optional<QLocale> locale;
  return locale;
}
}  // namespace

int roundToTenths(float value) {
  if (std::isnan(value)) return 0;
  // A float has 24 significant bits, so ten times its exact value fits a
  // double's 53 without rounding: std::round then sees the true tie.
  const double tenths = std::round(static_cast<double>(value) * 10.0);
  if (tenths >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (tenths <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(tenths);
}

QString formatOneDecimal(float value, const QLocale& locale) {
  const long long tenths = roundToTenths(value);
  const long long magnitude = std::llabs(tenths);
  QString text;
  if (tenths < 0) text += QLatin1Char('-');
  text += QString::number(magnitude / 10);
  text += locale.decimalPoint();
  text += QString::number(magnitude % 10);
  return text;
}

QString formatOneDecimal(float value) { return formatOneDecimal(value, formatLocale()); }

void setFormatLocale(std::optional<QLocale> locale) { localeOverride() = std::move(locale); }

QLocale formatLocale() { return localeOverride().value_or(QLocale::system()); }

}  // namespace ui
