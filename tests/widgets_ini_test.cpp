// The settings file reader and writer: what reads as the default, what a
// write keeps, how a failed write is reported, and what a FIFO, a huge file
// or a link under the name does.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "fifo_guard.h"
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

// Something other than a small regular file under the name: reading never
// blocks and gives the defaults; a write leaves a regular file in the
// folder, or fails and leaves what is there; nothing outside is written.
TEST_F(IniTest, OnlyASmallRegularFileIsReadAndOnlyARegularFileWritten) {
  QTemporaryDir outside;
  const QString target = outside.filePath("target.ini");
  const auto link = [&](const QString& to) {
    ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(path()).constData()), 0);
  };
  const auto huge = [&] {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\r\nLanguage=3\r\n");
    ASSERT_TRUE(f.resize(100 << 20));
  };
  struct Row {
    const char* name;
    std::function<void()> make;
    int read;            // ReadInteger("General", "Language", 7)
    bool writeSucceeds;  // WriteInteger 5: a regular file with Language=5
  };
  const Row rows[] = {
      {"FIFO", [&] { ASSERT_TRUE(test_support::makeFifo(path())); }, 7, true},
      {"dangling link", [&] { link(target); }, 7, true},
      {"link to a FIFO", [&] { ASSERT_TRUE(test_support::makeFifo(target)); link(target); }, 7, true},
      {"link to a settings file",
       [&] {
         QFile f(target);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("[General]\r\nLanguage=2\r\n");
         f.close();
         link(target);
       },
       2, true},
      {"100 MB file", huge, 7, false},
      // 23 bytes of settings, a comment line and its line end.
      {"1 MiB and a byte", [&] {
         write("[General]\r\nLanguage=3\r\n" + QByteArray((1 << 20) - 24, ';') + "\r\n");
       }, 7, false},
      {"just 1 MiB", [&] {
         write("[General]\r\nLanguage=3\r\n" + QByteArray((1 << 20) - 25, ';') + "\r\n");
       }, 3, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QFile::remove(path());
    QFile::remove(target);
    row.make();
    const QFileInfo before(path());
    const qint64 sizeBefore = before.isSymLink() ? -1 : before.size();
    {
      test_support::FifoGuard guard(QFileInfo(path()).isSymLink() ? target : path());
      EXPECT_EQ(TIniFile(path()).ReadInteger("General", "Language", 7), row.read);
      EXPECT_FALSE(guard.blocked()) << "the read blocked";
    }
    {
      test_support::FifoGuard guard(QFileInfo(path()).isSymLink() ? target : path());
      bool threw = false;
      try {
        TIniFile(path()).WriteInteger("General", "Language", 5);
      } catch (const EIniFileError&) {
        threw = true;
      }
      EXPECT_FALSE(guard.blocked()) << "the write blocked";
      EXPECT_EQ(threw, !row.writeSucceeds);
    }
    const QFileInfo after(path());
    if (row.writeSucceeds) {
      EXPECT_TRUE(after.isFile() && !after.isSymLink());
      EXPECT_EQ(TIniFile(path()).ReadInteger("General", "Language", 7), 5);
    } else {
      EXPECT_EQ(after.size(), sizeBefore) << "a file that could not be read is left as it was";
    }
    // Whatever stood outside is as it was: no file made, none changed.
    if (row.read == 2) {
      EXPECT_EQ(TIniFile(target).ReadInteger("General", "Language", 7), 2);
    } else {
      const QFileInfo t(target);
      EXPECT_TRUE(!t.exists() || !t.isFile()) << "written outside the folder";
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 1)
        << "nothing but the settings file is left in the folder";
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(),
              QFileInfo::exists(target) || QFileInfo(target).isSymLink() ? 1 : 0);
  }
}

}  // namespace
