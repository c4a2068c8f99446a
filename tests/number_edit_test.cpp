// The number edits of both places while the prompt is open: the confirm
// button follows the text, numbers above 31 become 31, and only digits get
// in, typed or pasted; and the prompt's number on the line of its word.

#include <QClipboard>
#include <QGuiApplication>

#include <functional>

#include "lang/language.h"
#include "number_support.h"
#include "platform/vcl_font.h"
#include "search_support.h"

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
    EXPECT_EQ(p.label->Caption(), QStringLiteral("Sensor current number\u00A05. Enter new number"));
    EXPECT_EQ(p.label->Font().Size(), 10);
    EXPECT_EQ(p.label->Width(), 150);
    EXPECT_EQ(p.label->Left(), p.wizard ? 30 : 18);
  }
  EXPECT_EQ(window_->lbAddr2->Top(), 35);
}

// The prompt names the number in hand after a word ("number 27. Enter new
// number"); wrapped in its box, the number stays on that word's line in
// every language, or it reads as an item of a list.
class NumberPrompt : public search_test::SearchWindow {};

TEST_F(NumberPrompt, TheNumberStaysOnTheLineOfTheWordBeforeIt) {
  for (int code = 0; code < lang::kLanguageCount; ++code) {
    SCOPED_TRACE(code);
    start(code);
    TheDevice->address = 27;
    TfrmMain& m = *window_;
    for (const auto& [label, startButton] : {std::pair<TLabel*, TButton*>{m.lbAddr2, m.btChangeAddr},
                                             std::pair<TLabel*, TButton*>{m.lbStepAddr2, m.btStepChangeAddr}}) {
      SCOPED_TRACE(label->Name().toStdString());
      startButton->Click();
      const QString caption = label->Caption();
      const qsizetype at = caption.indexOf(QStringLiteral("27"));
      ASSERT_GE(at, 0) << caption.toStdString();
      // simplified() takes a no-break space for a blank too.
      const QStringList before = caption.left(at).simplified().split(u' ', Qt::SkipEmptyParts);
      // A set without the prompt's words (the short Russian one) has no
      // word to keep the number with.
      if (before.isEmpty()) continue;
      const QStringList lines = platform::layoutLines(label->Font(), caption, label->WordWrap(), label->Width());
      const auto line = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains("27"); });
      ASSERT_NE(line, lines.end());
      const QString lead = line->left(line->indexOf(QStringLiteral("27")));
      EXPECT_TRUE(lead.simplified().endsWith(before.last())) << lines.join(QStringLiteral(" | ")).toStdString();
    }
  }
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
    // Keys reach only an edit on screen.
    if (!p.wizard) window_->ShowMonitorPanels();
    if (p.wizard) showWizardNumberStep();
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
