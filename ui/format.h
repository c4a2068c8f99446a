#pragma once
// The one way the window writes a measured value with one decimal (supply
// voltage, signal level, threshold): rounded on the single-precision value
// as held, halves away from zero (3.25 gives 3.3, 0.25 gives 0.3), with
// the user's decimal separator and ASCII digits.

#include <QLocale>
#include <QString>

#include <optional>

namespace ui {

// `value` in tenths, rounded halves away from zero on its exact value
// (2.65f is 2.6500000954, so 27). Values beyond the int range are held at
// its ends; NaN gives 0.
int roundToTenths(float value);

// `value` with one decimal ("17.5", "0.3", "-1.2"; never "-0.0") and the
// decimal separator of `locale`.
QString formatOneDecimal(float value, const QLocale& locale);

// The same with the user's locale (QLocale::system() unless overridden).
QString formatOneDecimal(float value);

// The locale formatOneDecimal(value) uses; tests set one, nullopt restores
// the user's.
void setFormatLocale(std::optional<QLocale> locale);
QLocale formatLocale();

}  // namespace ui
