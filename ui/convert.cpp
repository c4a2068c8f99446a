/*
 * Parses leading blanks, one optional sign and then only digits, up to the end. Digits accumulate
 * in a long long, the sign is applied last and the int range is checked once; any other text
 * throws EConvertError naming the text.
 */
#include "ui/convert.h"

#include <climits>

EConvertError::EConvertError(const QString& message)
    : std::runtime_error(message.toUtf8().toStdString()) {}

int StrToInt(const QString& text) {
  const auto fail = [&text]() -> int {
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  };
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  if (i == n) return fail();
  long long value = 0;
  for (; i < n; ++i) {
    const QChar c = text[i];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return fail();
    value = value * 10 + (c.unicode() - '0');
    // INT_MAX + 1 may pass here so that "-2147483648" survives until the negation, and a long
    // digit run fails before the long long could overflow.
    if (value > static_cast<long long>(INT_MAX) + 1) return fail();
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return fail();
  return static_cast<int>(value);
}
