// Invariants of the thirteen language tables: which targets each names, the
// texts that must agree, the entries kept in English, clean UTF-16, and the
// shapes of the texts that the layout pass relies on.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lang/language.h"
#include "lang/tables.h"
#include "lang/targets.h"

namespace {

using lang::Target;
using T = lang::Target;
using Text = std::u16string;

// Indexed by language code 0 to 12. These give the parameterized test names and the labels in
// failure messages.
constexpr const char* kCodeNames[lang::kLanguageCount] = {
    "English", "Russian", "German",   "French",   "Spanish", "RussianShort", "Czech",
    "Korean",  "Serbian", "Swedish",  "Croatian", "Italian", "Chinese"};

// Every code except 5 and 7, whose tables name only some of the targets.
const std::vector<int> kFullCodes = {0, 1, 2, 3, 4, 6, 8, 9, 10, 11, 12};
const std::vector<int> kAllCodes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The parameter must lie in 0 to 12, or the array is read out of range.
std::string codeName(const testing::TestParamInfo<int>& info) {
  return kCodeNames[info.param];
}

// The window caption and status panel 4 get fixed wording in failure messages. Every other target
// uses its targetName.
std::string nameOf(Target t) {
  if (t == T::WindowCaption) return "window caption";
  if (t == T::StatusPanel4) return "status panel 4";
  return std::string(lang::targetName(t));
}

// emplace keeps the first entry if a target appears twice. NamesNoTargetTwice is the test that
// catches such duplicates.
std::map<Target, Text> textsOf(int code) {
  std::map<Target, Text> m;
  for (const lang::Entry& e : lang::languageTable(code)) m.emplace(e.target, Text(e.text));
  return m;
}

// Returns the first entry for the target, or nullopt when the table does not name it, which lets
// the tests skip or fail as each needs.
std::optional<Text> textOf(int code, Target t) {
  for (const lang::Entry& e : lang::languageTable(code)) {
    if (e.target == t) return Text(e.text);
  }
  return std::nullopt;
}

// Builds every target index from 0 to kTargetCount - 1, then removes the omitted ones. An empty
// list gives all targets.
std::set<Target> allTargetsBut(std::initializer_list<Target> omitted) {
  std::set<Target> s;
  for (int i = 0; i < lang::kTargetCount; ++i) s.insert(static_cast<Target>(i));
  for (Target t : omitted) s.erase(t);
  return s;
}

// Lines as a label shows them: "\r\n", "\n\r", and a lone "\n" or "\r" each
// end one line.
int lineCount(const Text& s) {
  // Each break adds one line, and a following break char of the other kind is taken as part of the
  // same break. Examples: "a\r\nb" gives 2, "a\n\nb" gives 3, "a\n\r\n\rb" gives 3, and the empty
  // string gives 1.
  int lines = 1;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != u'\r' && s[i] != u'\n') continue;
    ++lines;
    if (i + 1 < s.size() && (s[i + 1] == u'\r' || s[i + 1] == u'\n') && s[i + 1] != s[i]) ++i;
  }
  return lines;
}

bool contains(const Text& s, std::u16string_view part) {
  return s.find(part) != Text::npos;
}

// Both bounds are inclusive.
bool hasCharIn(const Text& s, char16_t lo, char16_t hi) {
  return std::any_of(s.begin(), s.end(), [=](char16_t c) { return c >= lo && c <= hi; });
}

// The search panel's eight targets. Every full table other than 0 and 1 keeps them in English, and
// the Korean set copies them from code 0.
const std::set<Target> kSearchGroup = {T::lbSelect,       T::rbAuto,         T::rbManual,
                                       T::btSelectNext,   T::lbManualCOM,    T::lbManualNumber,
                                       T::btManualNext,   T::lbNotFound};

const std::set<Target> kModelSlots = {T::MsgModel10, T::MsgModel16, T::MsgModel17, T::MsgModel18,
                                      T::MsgModel19, T::MsgModel21, T::MsgModel22, T::MsgModel23,
                                      T::MsgModel31, T::MsgModel37, T::MsgModel36, T::MsgModel35,
                                      T::MsgModel34, T::MsgModel33};

// The 37 entries that the Chinese table translates; every other stays English.
const std::set<Target> kChineseTranslated = {
    T::WindowCaption, T::sLabel1,        T::lbAddress,     T::lbAddress2,     T::MsgChooseNumber,
    T::MsgOneSensor,  T::lbStepAddress,  T::lbStepAddress2, T::lbRxPower,     T::lbRxPower2,
    T::lbStepRxPower, T::lbLetter,       T::lbLetter2,     T::lbStepLetter,   T::lbStepLetter2,
    T::sLabel7,       T::lbUst,          T::lbStepUst,     T::lbTres,         T::lbStepTres,
    T::lbSpeed,       T::lbSpeed2,       T::lbStepSpeed,   T::lbStepSpeed2,   T::lbWaitTres,
    T::lbCountDevice, T::MsgAdjustHint,  T::lbUst2,        T::lbStepUst2,     T::MsgThresholdHint,
    T::lbTres2,       T::lbStepTres2,    T::btContinue,    T::lbSelect,       T::rbAuto,
    T::rbManual,      T::btSelectNext};

// Entries that a full table other than 0 and 1 gives with the English text
// of code 0.
std::set<Target> keptInEnglish(int code) {
  // For Chinese, every target not in the translated list stays English. lbStepRxPower2 is also
  // left out of the set.
  if (code == 12) {
    std::set<Target> s = allTargetsBut({T::lbStepRxPower2});
    for (Target t : kChineseTranslated) s.erase(t);
    return s;
  }
  // Example for code 2: the search group, the 14 model slots, the two third speed captions,
  // MsgNorm, MsgAlarm and MsgAlarmAlarm.
  std::set<Target> s = kSearchGroup;
  s.insert(kModelSlots.begin(), kModelSlots.end());
  s.insert({T::lbSpeed3, T::lbStepSpeed3});
  static const std::map<int, std::set<Target>> further = {
      {2, {T::MsgNorm, T::MsgAlarm, T::MsgAlarmAlarm}},
      {3, {T::MsgOk}},
      {4, {T::sLabel7, T::MsgWizardCaption}},
      {6, {}},
      {8, {T::MsgAlarm, T::MsgAlarmAlarm, T::MsgWizardCaption}},
      {9, {T::MsgOk, T::MsgAlarm, T::MsgFound, T::MsgAlarmAlarm, T::MsgWizardCaption}},
      {10, {T::MsgOk, T::MsgAlarm, T::MsgAlarmAlarm, T::MsgSignalHighZone, T::MsgWizardCaption,
            T::MsgNext, T::MsgDone, T::MsgToThresholdMode, T::btNextStep, T::btBack,
            T::btEndSetting, T::btContinue}},
      {11, {T::MsgNorm, T::MsgOk, T::MsgWizardCaption, T::MsgStepSetNumber}},
  };
  // at() throws for any code not listed, so this applies only to the translated full tables, not
  // to 0, 1, 5 or 7.
  const auto& more = further.at(code);
  s.insert(more.begin(), more.end());
  return s;
}

// Entries whose text is fixed for each table and so not a translation.
const std::set<Target> kFixedEntries = {T::WindowCaption, T::StatusPanel4, T::MsgCompany};

// ---------------------------------------------------------------------------
// Every table

class EveryTable : public testing::TestWithParam<int> {};
// One instance per code, 0 to 12, each named through kCodeNames.
INSTANTIATE_TEST_SUITE_P(Lang, EveryTable, testing::ValuesIn(kAllCodes), codeName);

TEST_P(EveryTable, NamesNoTargetTwice) {
  std::set<Target> seen;
  for (const lang::Entry& e : lang::languageTable(GetParam())) {
    EXPECT_TRUE(seen.insert(e.target).second) << nameOf(e.target) << " twice";
  }
}

// Checks for a leftover backslash, a U+FFFD, text not in NFC form, unpaired surrogates, and
// control characters other than CR and LF.
TEST_P(EveryTable, TextsAreCleanUtf16) {
  for (const auto& [target, text] : textsOf(GetParam())) {
    SCOPED_TRACE(nameOf(target));
    EXPECT_FALSE(contains(text, u"\\")) << "an escape left in the text";
    EXPECT_FALSE(contains(text, u"\uFFFD")) << "a replacement character";
    // Decomposed accents look the same but change lengths and line widths.
    const QString q = QString::fromStdU16String(text);
    EXPECT_EQ(q.normalized(QString::NormalizationForm_C), q) << "not in composed form";
    // Walks the text by code units. A high surrogate must be followed by a low one, which is then
    // skipped, and a low surrogate on its own is rejected.
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c >= 0xD800 && c <= 0xDBFF) {
        ASSERT_TRUE(i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            << "unpaired high surrogate at " << i;
        ++i;
      } else {
        ASSERT_FALSE(c >= 0xDC00 && c <= 0xDFFF) << "unpaired low surrogate at " << i;
        // Tab and every other code unit below 0x20 fail, except "\r" and "\n".
        ASSERT_TRUE(c >= 0x20 || c == u'\r' || c == u'\n') << "control character at " << i;
      }
    }
  }
}

// The two number captions: the French and Spanish ones are the longest and
// get a taller box; everything else fits the common one.
TEST_P(EveryTable, NumberHintFitsItsBox) {
  // Sizes are counted in UTF-16 code units. A table that does not name the caption is skipped
  // rather than failed.
  const auto text = textOf(GetParam(), T::lbAddress2);
  if (!text) GTEST_SKIP() << "not named";
  if (GetParam() == 3) {
    EXPECT_EQ(text->size(), 69u);
  } else if (GetParam() == 4) {
    EXPECT_EQ(text->size(), 65u);
  } else {
    EXPECT_LE(text->size(), 59u);
  }
}

TEST_P(EveryTable, NumberCaptionLines) {
  const int code = GetParam();
  if (const auto text = textOf(code, T::lbAddress)) {
    // The Korean and Chinese number captions must be single lines, and the others must break at
    // least once.
    if (code == 7 || code == 12) {
      EXPECT_EQ(lineCount(*text), 1) << "lbAddress";
    } else {
      EXPECT_GE(lineCount(*text), 2) << "lbAddress";
    }
  }
  if (code == 12) {
    // A missing entry counts as one line here through value_or.
    EXPECT_EQ(lineCount(textOf(code, T::lbStepAddress).value_or(u"")), 1);
  }
}

TEST_P(EveryTable, SupplyRangeLines) {
  const int code = GetParam();
  const auto text = textOf(code, T::lbRxPower2);
  if (!text) GTEST_SKIP() << "not named";
  // Code 5 is in neither set, so only its presence, not its line count, is checked.
  static const std::set<int> withBreak = {0, 9, 10, 11, 4, 8};
  static const std::set<int> oneLine = {1, 6, 2, 3, 7, 12};
  if (withBreak.count(code)) {
    EXPECT_GE(lineCount(*text), 2);
  }
  if (oneLine.count(code)) {
    EXPECT_EQ(lineCount(*text), 1);
  }
}

TEST_P(EveryTable, SupplyCaptionLines) {
  const int code = GetParam();
  const auto monitor = textOf(code, T::lbRxPower);
  const auto wizard = textOf(code, T::lbStepRxPower);
  // Three lines only where the box has them: the German monitor caption's
  // 57 px and the quoted Russian texts (codes 1 and 5); the wizard's box is
  // 38 px high in every language, two lines.
  if (monitor) {
    if (code == 1 || code == 2 || code == 5) {
      EXPECT_EQ(lineCount(*monitor), 3);
    } else {
      EXPECT_LE(lineCount(*monitor), 2);
    }
  }
  // The Russian wizard caption is left unbounded here.
  if (wizard && code != 1) {
    EXPECT_LE(lineCount(*wizard), 2);
  }
  if (monitor && wizard) {
    // Italian words the wizard's caption differently and German fits it
    // into two lines; everywhere else the two captions are one text.
    if (code == 2 || code == 11) {
      EXPECT_NE(*monitor, *wizard);
    } else {
      EXPECT_EQ(*monitor, *wizard);
    }
  }
}

TEST_P(EveryTable, ThresholdCaptionLines) {
  const int code = GetParam();
  const auto text = textOf(code, T::lbTres);
  if (!text) GTEST_SKIP() << "not named";
  // Korean and Chinese need exactly one line, and every other table exactly two.
  EXPECT_EQ(lineCount(*text), (code == 7 || code == 12) ? 1 : 2);
}

// A unit never starts a line of a wrapped text: it is held to its number
// by a no-break space ("0,1...4 m/s", "30 В").
TEST_P(EveryTable, UnitsStayWithTheirNumbers) {
  static const QRegularExpression looseUnit(QStringLiteral("\\d (m/s|V|В|м/с)(?!\\w)"));
  for (const auto& [target, text] : textsOf(GetParam())) {
    const QString q = QString::fromStdU16String(text);
    const QRegularExpressionMatch m = looseUnit.match(q);
    EXPECT_FALSE(m.hasMatch()) << nameOf(target) << ": \"" << m.captured().toStdString() << "\"";
  }
}

// ---------------------------------------------------------------------------
// Full tables

class FullTable : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Lang, FullTable, testing::ValuesIn(kFullCodes), codeName);

// Every target must be named, and no target outside the list may appear.
TEST_P(FullTable, NamesEveryTarget) {
  std::set<Target> named;
  for (const lang::Entry& e : lang::languageTable(GetParam())) named.insert(e.target);
  const std::set<Target> want = allTargetsBut({});
  // Pins the number of targets, so adding a target makes this fail until the tables and tests are
  // reviewed.
  ASSERT_EQ(want.size(), 139u);
  for (Target t : want) EXPECT_TRUE(named.count(t)) << nameOf(t) << " missing";
  for (Target t : named) EXPECT_TRUE(want.count(t)) << nameOf(t) << " not expected";
}

// In each group, every member must carry the same text as the first. A group member missing from
// the table stops the test.
TEST_P(FullTable, TwinsCarryOneText) {
  const std::vector<std::vector<Target>> twins = {
      {T::lbStepLetter, T::lbLetter},
      {T::lbStepLetter2, T::lbLetter2},
      {T::lbStepUst, T::lbUst},
      {T::lbStepTres, T::lbTres},
      {T::lbStepSpeed, T::lbSpeed},
      {T::lbStepSpeed2, T::lbSpeed2},
      {T::lbStepSpeed3, T::lbSpeed3},
      {T::lbStepAddr, T::lbAddr},
      {T::btStepChangeAddr, T::btChangeAddr},
      {T::btStepOk, T::btOk},
      {T::btStepCancel, T::btCancel},
      {T::lbUst2, T::lbStepUst2, T::MsgAdjustHint},
      {T::lbTres2, T::lbStepTres2, T::MsgThresholdHint},
      {T::lbAddr2, T::lbStepAddr2, T::MsgCurrentNumberLabel},
      {T::btNextStep, T::MsgNext},
      {T::btEndSetting, T::MsgDone},
      {T::StatusPanel4, T::MsgCompany},
      {T::lbAddress2, T::MsgChooseNumber},
  };
  const auto texts = textsOf(GetParam());
  for (const auto& group : twins) {
    ASSERT_TRUE(texts.count(group[0])) << nameOf(group[0]);
    for (Target t : group) {
      ASSERT_TRUE(texts.count(t)) << nameOf(t);
      EXPECT_EQ(texts.at(t), texts.at(group[0])) << nameOf(t) << " differs from " << nameOf(group[0]);
    }
  }
}

// In a full table, lbStepRxPower2 is always empty and lbTresholLevel is empty in codes 4, 10 and
// 11. Any other empty text is a failure.
TEST_P(FullTable, EmptiesOnlyWhatItMust) {
  const int code = GetParam();
  const bool noLevelCaption = code == 4 || code == 10 || code == 11;
  for (const auto& [target, text] : textsOf(code)) {
    const bool mustBeEmpty =
        target == T::lbStepRxPower2 || (target == T::lbTresholLevel && noLevelCaption);
    EXPECT_EQ(text.empty(), mustBeEmpty) << nameOf(target);
  }
}

TEST_P(FullTable, CaptionAndCompanyLine) {
  struct Row {
    const char16_t* caption;
    const char16_t* company;
  };
  static const std::map<int, Row> rows = {
      {0, {u"Настройка  v2.70", u"OOO Nordweil"}},
      {1, {u"Настройка извещателей Талвир v2.71", u"OOO \"ЛОРЕНТА\""}},
      {2, {u"Config Velmora series v2.70", u"OOO Nordweil"}},
      {3, {u"Config Velmora series v2.70", u"OOO Nordweil"}},
      {4, {u"Config Velmora series v2.70", u"OOO Nordweil"}},
      {6, {u"Config Velmora series v2.70", u"\"Nordweil\" s.r.o."}},
      {8, {u"Config Velmora series v2.70", u"OOO Nordweil"}},
      {9, {u"Config Velmora series v2.70", u"OOO Nordweil"}},
      {10, {u"Config Velmora series v2.70", u"OOO Nordweil"}},
      {11, {u"Config Velmora series v2.70", u"OOO Nordweil"}},
      {12, {u"微波 对射传感器配置v2.69", u"OOO Nordweil"}},
  };
  // at() throws for any code not in kFullCodes. A missing entry gives nullopt, which never equals
  // the expected text.
  const Row& row = rows.at(GetParam());
  EXPECT_EQ(textOf(GetParam(), T::WindowCaption), Text(row.caption));
  EXPECT_EQ(textOf(GetParam(), T::MsgCompany), Text(row.company));
}

// The full tables other than English and Russian, whose texts are partly
// translations of the English ones.
class TranslatedTable : public testing::TestWithParam<int> {};
// Codes 2 to 12 except 5 and 7.
INSTANTIATE_TEST_SUITE_P(Lang, TranslatedTable, testing::Values(2, 3, 4, 6, 8, 9, 10, 11, 12),
                         codeName);

TEST_P(TranslatedTable, KeepsItsEnglishEntriesAndTranslatesTheRest) {
  const int code = GetParam();
  const auto english = textsOf(0);
  const auto texts = textsOf(code);
  const std::set<Target> kept = keptInEnglish(code);
  for (const auto& [target, text] : texts) {
    // Fixed entries and empty texts carry no translation and are skipped. Every full table names
    // every target, so english.at finds each one.
    if (kFixedEntries.count(target) || text.empty()) continue;
    if (kept.count(target)) {
      EXPECT_EQ(text, english.at(target)) << nameOf(target) << " should stay English";
    } else {
      EXPECT_NE(text, english.at(target)) << nameOf(target) << " is not translated";
    }
  }
}

TEST_P(FullTable, ModelNames) {
  const auto texts = textsOf(GetParam());
  const std::vector<std::pair<Target, Target>> pairs = {{T::MsgModel37, T::MsgModel10},
                                                        {T::MsgModel36, T::MsgModel16},
                                                        {T::MsgModel35, T::MsgModel17},
                                                        {T::MsgModel34, T::MsgModel18},
                                                        {T::MsgModel33, T::MsgModel19}};
  // Each later model (37 to 33) is paired with an earlier one (10 to 19).
  for (const auto& [late, early] : pairs) {
    // Only the Russian table has a list of its own for the models 37 to 33.
    if (GetParam() == 1) {
      EXPECT_NE(texts.at(late), texts.at(early)) << nameOf(late);
    } else {
      EXPECT_EQ(texts.at(late), texts.at(early)) << nameOf(late);
    }
  }
}

TEST_P(FullTable, LowZoneIsAWarningNotTheTuningAdvice) {
  const auto texts = textsOf(GetParam());
  // The low-zone message must not reuse the tuning advice text.
  EXPECT_NE(texts.at(T::MsgSignalLowZone), texts.at(T::MsgSignalTuneToMax));
}

// ---------------------------------------------------------------------------
// The short Russian set and the older Korean set

TEST(ShortSet, NamesTheCaptionFourteenLabelsTheFinishNoticeAndTheLineWords) {
  // Exactly these 18 targets, each with a non-empty text.
  const std::set<Target> want = {T::WindowCaption, T::sLabel1,   T::lbAddress, T::lbAddress2,
                                 T::lbRxPower,     T::lbRxPower2, T::lbLetter, T::lbLetter2,
                                 T::sLabel7,       T::lbUst,     T::lbTres,    T::lbSpeed,
                                 T::lbSpeed2,      T::lbWaitTres, T::lbCountDevice, T::MsgNotBackToNormal,
                                 T::MsgLinkError,  T::MsgLineUnknown};
  std::set<Target> named;
  for (const auto& [target, text] : textsOf(5)) {
    named.insert(target);
    EXPECT_FALSE(text.empty()) << nameOf(target);
  }
  EXPECT_EQ(named, want);
}

TEST(KoreanSet, NamesItsSixtyFiveEntries) {
  std::set<Target> want = {
      T::WindowCaption, T::sLabel1,      T::lbAddress,   T::lbAddress2,     T::lbRxPower,
      T::lbRxPower2,    T::lbLetter,     T::lbLetter2,   T::sLabel7,        T::lbUst,
      T::lbUst2,        T::lbTres,       T::lbTres2,     T::lbSpeed,        T::lbSpeed2,
      T::lbWaitTres,    T::lbCountDevice, T::sLabel3,    T::sLabel2,        T::sButton1,
      T::btNext,        T::btCloseSetting, T::lbAddr,    T::lbAddr2,        T::btChangeAddr,
      T::btOk,          T::btCancel,     T::btStepCancel, T::StatusPanel4, T::MsgNotBackToNormal,
      T::MsgLineUnknown};
  want.insert(kSearchGroup.begin(), kSearchGroup.end());
  // Adds every target whose enum value lies from MsgLinkError to MsgEmptyValue, so this depends on
  // the declaration order of Target.
  for (int i = static_cast<int>(T::MsgLinkError); i <= static_cast<int>(T::MsgEmptyValue); ++i) {
    want.insert(static_cast<Target>(i));
  }
  // Guards the range above: a target added or moved inside it changes the count and stops the
  // test.
  ASSERT_EQ(want.size(), 65u);
  std::set<Target> named;
  for (const auto& [target, text] : textsOf(7)) {
    named.insert(target);
    EXPECT_FALSE(text.empty()) << nameOf(target);
  }
  EXPECT_EQ(named, want);
}

TEST(KoreanSet, KoreanExceptItsEnglishEntries) {
  const std::map<Target, Text> english = {
      {T::WindowCaption, u"Config QVX series v2.68"},
      {T::StatusPanel4, u"Quenta Co.,Ltd"},
      {T::MsgCompany, u"Quenta Co.,Ltd"},
      {T::lbLetter, u"Letter"},
      {T::lbWaitTres, u"Changing the threshold..."},
      {T::lbCountDevice, u"Found : 0"},
      {T::MsgNorm, u"Normal"},
      {T::MsgOk, u"OK"},
      {T::MsgAlarm, u"Alarm"},
      {T::MsgFound, u"Found : "},
      {T::MsgAlarmAlarm, u"Alarm! Alarm!"},
      {T::MsgEnterNewNumber, u". Introduce the new number"},
      {T::btOk, u"Confirm"},
      {T::btCancel, u"Cancel"},
      {T::btStepCancel, u"Cancel"},
      {T::MsgLinkError, u"Communication error"},
  };
  const auto code0 = textsOf(0);
  for (const auto& [target, text] : textsOf(7)) {
    if (english.count(target)) {
      EXPECT_EQ(text, english.at(target)) << nameOf(target);
    } else if (kSearchGroup.count(target)) {
      EXPECT_EQ(text, code0.at(target)) << nameOf(target);
    } else {
      // Any other entry must contain at least one precomposed Hangul syllable (U+AC00 to U+D7A3).
      EXPECT_TRUE(hasCharIn(text, 0xAC00, 0xD7A3)) << nameOf(target) << " has no Korean";
    }
  }
}

TEST(ChineseSet, TranslatedEntriesAreChinese) {
  for (const auto& [target, text] : textsOf(12)) {
    if (kChineseTranslated.count(target)) {
      // Each translated entry needs at least one code unit in the CJK Unified Ideographs block
      // (U+4E00 to U+9FFF).
      EXPECT_TRUE(hasCharIn(text, 0x4E00, 0x9FFF)) << nameOf(target) << " has no Chinese";
    }
  }
}

// The fence is one word in the Italian texts; the Czech and Croatian speed
// captions place the sensor on the top of the fence.
TEST(FenceWording, ItalianCzechAndCroatian) {
  for (Target t : {T::lbSpeed2, T::lbStepSpeed2, T::MsgSpeedHint}) {
    const Text it = textOf(11, t).value_or(u"");
    EXPECT_TRUE(contains(it, u"recinzione")) << nameOf(t);
    EXPECT_FALSE(contains(it, u"recinto")) << nameOf(t);
  }
  for (Target t : {T::lbSpeed2, T::lbStepSpeed2}) {
    EXPECT_TRUE(contains(textOf(6, t).value_or(u""), u"na horní hraně plotu")) << nameOf(t);
    EXPECT_TRUE(contains(textOf(10, t).value_or(u""), u"na vrhu ograde")) << nameOf(t);
  }
}

TEST(SerbianSet, WrittenInLatinScript) {
  for (const auto& [target, text] : textsOf(8)) {
    // No code unit may lie in the basic Cyrillic block, U+0400 to U+04FF.
    EXPECT_FALSE(hasCharIn(text, 0x0400, 0x04FF)) << nameOf(target) << " has Cyrillic letters";
  }
}

// ---------------------------------------------------------------------------
// Code units where a slip is easy and invisible

TEST(ExactCodeUnits, EnglishCaptionHasTwoBlanks) {
  EXPECT_EQ(textOf(0, T::WindowCaption),
            Text(u"\u041D\u0430\u0441\u0442\u0440\u043E\u0439\u043A\u0430\u0020\u0020v2.70"));
}

TEST(ExactCodeUnits, BreakOrderAsWritten) {
  struct Case {
    int code;
    Target target;
    std::u16string_view has;
    std::u16string_view hasNot;
  };
  const Case cases[] = {
      {0, T::lbAddress, u"\r\n", u"\n\r"},   {0, T::lbAddr2, u"\n\r", u"\r\n"},
      {0, T::lbRxPower2, u"\n\r", u"\r\n"},  {0, T::lbSpeed2, u"\r\n", u"\n\r"},
      {0, T::MsgBackNext, u"\n\r", u"\r\n"}, {1, T::lbAddress, u"\n\r", u"\r\n"},
      {1, T::lbRxPower, u"\r\n", u"\n\r"},   {1, T::lbUst, u"\n\r", u"\r\n"},
      {1, T::lbSpeed2, u"\n\r", u"\r\n"},    {5, T::lbAddress, u"\r\n", u"\n\r"},
  };
  // Each case requires one break order and forbids the other. Both count as one line, so only the
  // code units tell them apart.
  for (const Case& c : cases) {
    const Text text = textOf(c.code, c.target).value_or(u"");
    EXPECT_TRUE(contains(text, c.has)) << kCodeNames[c.code] << " " << nameOf(c.target);
    EXPECT_FALSE(contains(text, c.hasNot)) << kCodeNames[c.code] << " " << nameOf(c.target);
  }
  // Closing lines start with the break that parts them from the text before.
  EXPECT_EQ(textOf(1, T::MsgClickNext).value_or(u"").substr(0, 2), u"\n\r");
}

TEST(ExactCodeUnits, LookAlikeLetters) {
  // The second word of the signal caption starts with a Latin "c".
  EXPECT_EQ(textOf(1, T::lbUst), Text(u"Уровень входного\n\r\u0063игнала"));
  EXPECT_EQ(textOf(1, T::lbStepUst), textOf(1, T::lbUst));
  EXPECT_TRUE(contains(textOf(5, T::lbUst).value_or(u""), u" \u0063игнала"));
  // Cyrillic port letters and OK; Latin OOO and ON.
  EXPECT_TRUE(contains(textOf(1, T::lbManualCOM).value_or(u""), u"\u0421\u041E\u041C-"));
  EXPECT_TRUE(contains(textOf(1, T::MsgSetupComplete).value_or(u""), u" \u041E\u041A "));
  EXPECT_EQ(textOf(1, T::MsgCompany).value_or(u"").substr(0, 4), u"OOO ");
  EXPECT_TRUE(contains(textOf(1, T::MsgLetterHintFix).value_or(u""), u"\u00ABON\u00BB"));
}

TEST(ExactCodeUnits, EllipsisAndDashes) {
  // Code 0 uses the single ellipsis character U+2026, while code 1 uses three full stops.
  EXPECT_EQ(textOf(0, T::lbWaitTres), Text(u"Threshold setting\u2026"));
  EXPECT_EQ(textOf(1, T::lbWaitTres), Text(u"Установка порога..."));
  const Text speed = textOf(0, T::lbSpeed2).value_or(u"");
  // The two dashes differ: a hyphen followed by two spaces, and an en dash U+2013 followed by one
  // space.
  EXPECT_TRUE(contains(speed, u"m/s -  installation"));
  EXPECT_TRUE(contains(speed, u"m/s \u2013 zone"));
}

}  // namespace
