// The number edits of both places while the prompt is open: the confirm
// button follows the text, numbers above 31 become 31, and only digits get
// in, typed or pasted.

#include <QClipboard>
#include <QGuiApplication>

#include <functional>

#include "number_support.h"

namespace number_test {
namespace {

TEST_F(NumberWindow, OpeningThePromptEmptiesTheEditAndAsksForTheNewNumber) {
  serve({5}, 5);
  showWizardNumberStep();
  for (const Place& p : {settings(), wizard()}) {
    SCOPED_TRACE(p.name);
    p.start->Click();
    EXPECT_TRUE(p.confirm->Visible());
    EXPECT_TRUE(p.cancel->Visible());
    EXPECT_FALSE(p.start->Visible());
    EXPECT_FALSE(p.confirm->Enabled());
    EXPECT_TRUE(p.edit->Enabled());
    EXPECT_EQ(p.edit->Text(), "");
    EXPECT_EQ(p.label->Caption(), "Sensor current number 5. Enter new number");
    EXPECT_EQ(p.label->Font().Size(), 10);
    EXPECT_EQ(p.label->Width(), 150);
    EXPECT_EQ(p.label->Left(), p.wizard ? 30 : 18);
  }
  EXPECT_EQ(window_->lbAddr2->Top(), 35);
}

TEST_F(NumberWindow, TheEditTakesDigitsUpTo31) {
  serve({5}, 5);
  showWizardNumberStep();
  struct Row {
    const char* what;
    std::function<void(TEdit*)> act;
    const char* text;
    bool confirmOn;
  };
  const auto typed = [](const char* keys) { return [keys](TEdit* ed) { QTest::keyClicks(ed, keys); }; };
  const auto pasted = [](const char* clip) {
    return [clip](TEdit* ed) {
      QGuiApplication::clipboard()->setText(QString::fromLatin1(clip));
      ed->paste();
    };
  };
  const Row rows[] = {
      {"nothing typed", [](TEdit*) {}, "", false},
      {"4", typed("4"), "4", true},
      {"4 then 5", typed("45"), "31", true},
      {"3 then 2", typed("32"), "31", true},
      {"007", typed("007"), "007", true},
      {"31", typed("31"), "31", true},
      {"many digits", typed("99999999999999"), "31", true},
      {"4, then everything rubbed out", [](TEdit* ed) {
         QTest::keyClicks(ed, "4");
         QTest::keyClick(ed, Qt::Key_Backspace);
       }, "", false},
      {"a typed letter", typed("4a"), "4", true},
      {"a typed sign", typed("-4"), "4", true},
      {"pasted digits", pasted("12"), "12", true},
      {"pasted letters", pasted("ab"), "", false},
      {"pasted digits and letters", pasted("1a"), "", false},
      {"letters pasted after a digit", [pasted](TEdit* ed) {
         QTest::keyClicks(ed, "4");
         pasted("x7")(ed);
       }, "4", true},
      {"a text with letters set by code", [](TEdit* ed) { ed->SetText("1a"); }, "1a", false},
  };
  for (const Place& p : {settings(), wizard()}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(p.name) + ": " + row.what);
      p.start->Click();
      row.act(p.edit);
      EXPECT_EQ(p.edit->Text(), QString::fromLatin1(row.text));
      EXPECT_EQ(p.confirm->Enabled(), row.confirmOn);
      p.cancel->Click();
    }
  }
}

TEST_F(NumberWindow, TheSettingsKeyFilterLetsDigitsAndBackspaceThrough) {
  TfrmMain& m = *window_;
  for (const QChar key : {QChar('0'), QChar('9'), QChar(8)}) {
    QChar k = key;
    m.edAddrKeyPress(m.edAddr, k);
    EXPECT_EQ(k, key);
  }
  for (const QChar key : {QChar('a'), QChar('-'), QChar(' '), QChar(0x16), QChar(0x0660)}) {
    QChar k = key;
    m.edAddrKeyPress(m.edAddr, k);
    EXPECT_TRUE(k.isNull()) << int(key.unicode());
  }
}

}  // namespace
}  // namespace number_test
