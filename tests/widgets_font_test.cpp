// The system sans: the family that stands in for a design face this machine
// does not have.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include "platform/vcl_font.h"

namespace {

TEST(SystemSans, IsTheFamilyQtGivesSansSerif) {
  // Ours first: Qt's own answer loads fonts that ours must not rely on.
  const QString ours = platform::systemSansFamily();
  const QString qts = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
  EXPECT_FALSE(ours.isEmpty());
  EXPECT_TRUE(QFontDatabase::hasFamily(ours)) << ours.toStdString();
  EXPECT_EQ(ours.toStdString(), qts.toStdString());
  // A face this machine lacks draws in it.
  const QFont missing = platform::toQFont(TFont(QStringLiteral("No Such Face Anywhere"), -13));
  EXPECT_EQ(QFontInfo(missing).family().toStdString(), qts.toStdString());
}

}  // namespace
