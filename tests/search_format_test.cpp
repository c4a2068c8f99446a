// The one-decimal format every "0.0" value goes through, and the text to
// integer conversion of port names and sensor numbers.

#include <gtest/gtest.h>

#include <QLocale>

#include <climits>

#include "link/device.h"
#include "ui/convert.h"
#include "ui/format.h"

namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

struct FormatRow {
  const char* what;
  float value;
  const char* english;
  const char* german;
};

// Supply voltages come from a byte: raw * 0.15 + 2.5 held as a float, so
// several of them lie on or near a tie.
const FormatRow kFormatRows[] = {
    {"supply byte 0", supplyVoltsFromRaw(0), "2.5", "2,5"},
    {"supply byte 1: the float lies above the tie", supplyVoltsFromRaw(1), "2.7", "2,7"},
    {"supply byte 5: an exact tie goes away from zero", supplyVoltsFromRaw(5), "3.3", "3,3"},
    {"supply byte 7: the float lies below the tie", supplyVoltsFromRaw(7), "3.5", "3,5"},
    {"supply byte 9", supplyVoltsFromRaw(9), "3.8", "3,8"},
    {"supply byte 100", supplyVoltsFromRaw(100), "17.5", "17,5"},
    {"supply byte 255", supplyVoltsFromRaw(255), "40.8", "40,8"},
    {"threshold raw 104", 104 * (3.0f / 190.0f), "1.6", "1,6"},
    {"threshold raw 105", 105 * (3.0f / 190.0f), "1.7", "1,7"},
    {"full scale", 190 * (3.0f / 190.0f), "3.0", "3,0"},
    {"0.25 up", 0.25f, "0.3", "0,3"},
    {"-0.25 away from zero", -0.25f, "-0.3", "-0,3"},
    {"a small negative shows no minus", -0.04f, "0.0", "0,0"},
    {"0.05 as a float lies above the tie", 0.05f, "0.1", "0,1"},
};

// Each row is checked under both fixed locales, so the rounding and the separator are tested apart
// from the machine's locale; SCOPED_TRACE adds the row's description to any failure.
TEST(OneDecimalFormat, RoundsTheFloatHalvesAwayFromZeroWithTheLocaleSeparator) {
  for (const auto& row : kFormatRows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(ui::formatOneDecimal(row.value, kEnglish), QString::fromLatin1(row.english));
    EXPECT_EQ(ui::formatOneDecimal(row.value, kGerman), QString::fromLatin1(row.german));
  }
}

TEST(OneDecimalFormat, TenthsOfTheScaleLevels) {
  EXPECT_EQ(ui::roundToTenths(2.45f), 25);  // 2.4500000477
  EXPECT_EQ(ui::roundToTenths(2.35f), 23);  // 2.3499999046
  EXPECT_EQ(ui::roundToTenths(0.0f), 0);
  EXPECT_EQ(ui::roundToTenths(1e30f), INT_MAX);
  EXPECT_EQ(ui::roundToTenths(-1e30f), INT_MIN);
}

// The locale override is process-wide state shared by every formatting call. Resetting it to
// nullopt at the end leaves no override behind for later tests in the same run.
TEST(OneDecimalFormat, UsesTheUserLocaleUnlessOverridden) {
  ui::setFormatLocale(kGerman);
  EXPECT_EQ(ui::formatOneDecimal(17.5f), QStringLiteral("17,5"));
  ui::setFormatLocale(kEnglish);
  EXPECT_EQ(ui::formatOneDecimal(17.5f), QStringLiteral("17.5"));
  ui::setFormatLocale(std::nullopt);
  EXPECT_EQ(ui::formatLocale(), QLocale::system());
  // With no override, the separator is the system locale's, so the expected text is built from it
  // rather than fixed.
  EXPECT_EQ(ui::formatOneDecimal(17.5f),
            QStringLiteral("17") + QLocale::system().decimalPoint() + QStringLiteral("5"));
}

// Leading spaces, a sign and leading zeros are accepted, as are both ends of the int range.
TEST(StrToInt, ConvertsWholeNumbers) {
  const std::pair<const char*, int> rows[] = {
      {"5", 5},     {"  5", 5},           {"31", 31},           {"+7", 7},
      {"-3", -3},   {"007", 7},           {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
  };
  for (const auto& [text, value] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(StrToInt(QString::fromLatin1(text)), value);
  }
}

// Trailing spaces, a decimal point, hex, and one past either int bound are all rejected.
TEST(StrToInt, RaisesTheConversionErrorForAnythingElse) {
  const char* rows[] = {"", " ", "-", "x", "5x", "3 ", "1.5", "0x10", "2147483648", "-2147483649",
                        "99999999999999999999"};
  for (const char* text : rows) {
    SCOPED_TRACE(text);
    try {
      StrToInt(QString::fromLatin1(text));
      // This is reached only when StrToInt returns instead of throwing.
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      // The message quotes the input exactly as given, so empty input yields ''.
      EXPECT_EQ(QString::fromUtf8(e.what()),
                QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(text)));
    }
  }
  // Digits of other scripts are no decimal digits here.
  EXPECT_THROW(StrToInt(QString::fromUtf8("\u0665")), EConvertError);
}

}  // namespace
