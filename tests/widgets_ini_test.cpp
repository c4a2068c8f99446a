// The settings file reader and writer: what reads as the default, what a
// write keeps, and how a failed write is reported.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ini_file.h"

namespace {

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path() const { return dir.filePath("Settings.ini"); }
  void write(const QByteArray& content) const {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QByteArray read() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QTemporaryDir dir;
};

TEST_F(IniTest, ReadIntegerTable) {
  struct Case {
    const char* content;
    int expected;
  };
  const Case cases[] = {
      {"[General]\r\nLanguage=1\r\n", 1},
      {"[general]\r\nlanguage=3\r\n", 3},  // names match without regard to case
      {"[ General ]\nLanguage = 12 \n", 12},
      {"[General]\r\nLanguage=-1\r\n", -1},
      {"[General]\r\nLanguage=13\r\n", 13},
      {"[General]\r\nLanguage=abc\r\n", 7},  // not a whole number: the default
      {"[General]\r\nLanguage=1.5\r\n", 7},
      {"[General]\r\nLanguage=12abc\r\n", 7},
      {"[General]\r\nLanguage=\r\n", 7},
      {"[General]\r\nLanguage=0x0B\r\n", 11},
      {"[General]\r\nOther=1\r\n", 7},                   // key missing
      {"[Other]\r\nLanguage=1\r\n", 7},                  // section missing
      {"Language=1\r\n[General]\r\n", 7},                // outside the section
      {"[General]\r\n;Language=2\r\n", 7},               // a comment
      {"[General]\r\nLanguage=2\r\nLanguage=4\r\n", 2},  // the first counts
      {"[General]\r\n[Next]\r\nLanguage=5\r\n", 7},
      {"\xEF\xBB\xBF[General]\nLanguage=6\n", 6},  // a byte-order mark
  };
  for (const Case& c : cases) {
    write(c.content);
    EXPECT_EQ(TIniFile(path()).ReadInteger("General", "Language", 7), c.expected) << c.content;
  }
}

TEST_F(IniTest, ReadingCreatesNothingAndAMissingFileGivesDefaults) {
  TIniFile ini(path());
  EXPECT_EQ(ini.ReadInteger("General", "Language", 0), 0);
  EXPECT_EQ(ini.ReadString("General", "WebPage", "none"), "none");
  EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniTest, WriteKeepsEveryOtherLine) {
  write(
      "; made by hand\r\n[Window]\r\nLeft=10\r\n\r\n[General]\r\nWebPage=https://x\r\n"
      "LANGUAGE=2\r\n\r\n[Last]\r\nA=1\r\n");
  TIniFile(path()).WriteInteger("General", "Language", 8);
  EXPECT_EQ(read(),
            "; made by hand\r\n[Window]\r\nLeft=10\r\n\r\n[General]\r\nWebPage=https://x\r\n"
            "LANGUAGE=8\r\n\r\n[Last]\r\nA=1\r\n");
  // A new key goes at the end of its section, a new section at the end.
  TIniFile(path()).WriteString("Window", "Top", "5");
  TIniFile(path()).WriteInteger("Extra", "N", -3);
  EXPECT_EQ(read(),
            "; made by hand\r\n[Window]\r\nLeft=10\r\nTop=5\r\n\r\n[General]\r\n"
            "WebPage=https://x\r\nLANGUAGE=8\r\n\r\n[Last]\r\nA=1\r\n\r\n[Extra]\r\nN=-3\r\n");
  EXPECT_EQ(TIniFile(path()).ReadInteger("extra", "n", 0), -3);
}

TEST_F(IniTest, FirstWriteCreatesTheFile) {
  TIniFile ini(path());
  ini.WriteInteger("General", "Language", 1);
  EXPECT_EQ(read(), "[General]\r\nLanguage=1\r\n");
  EXPECT_EQ(ini.ReadInteger("General", "Language", 0), 1);
}

TEST_F(IniTest, UnixLineEndsStayUnix) {
  write("[General]\nLanguage=1\n");
  TIniFile(path()).WriteInteger("General", "Language", 4);
  EXPECT_EQ(read(), "[General]\nLanguage=4\n");
}

TEST_F(IniTest, FailedWriteRaisesUnableToWrite) {
  const QString missing = dir.filePath("no/such/folder/Settings.ini");
  TIniFile ini(missing);
  try {
    ini.WriteInteger("General", "Language", 1);
    FAIL() << "no error";
  } catch (const EIniFileError& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), "Unable to write to " + missing);
  }
  // A folder where the file should be: no user can write that.
  ASSERT_TRUE(QDir(dir.path()).mkdir("Settings.ini"));
  EXPECT_THROW(TIniFile(path()).WriteInteger("General", "Language", 1), EIniFileError);
}

TEST_F(IniTest, FailedWriteToAReadOnlyFileKeepsIt) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  write("[General]\r\nLanguage=1\r\n");
  QFile::setPermissions(path(), QFile::ReadOwner);
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_THROW(TIniFile(path()).WriteInteger("General", "Language", 2), EIniFileError);
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(read(), "[General]\r\nLanguage=1\r\n");
}

}  // namespace
