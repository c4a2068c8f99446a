#pragma once
// Text to integer as the window's handlers convert port names and sensor
// numbers: a text that is no whole number raises EConvertError, which no
// handler catches; the application's guard shows its message in the error
// box and the handler ends there.

#include <QString>

#include <stdexcept>

class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const QString& message);
};

// Leading blanks, an optional sign and decimal digits, nothing after them,
// within the int range ("  5" is 5, "-3" is -3). Anything else, the empty
// text included, raises EConvertError("'<text>' is not a valid integer
// value").
int StrToInt(const QString& text);
