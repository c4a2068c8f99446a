// SetLanguage on a small stand-in of the main window (the 58 named controls
// with a Caption property, auto-sizing like the real labels, and a status bar
// with setPanelText), the message slots, the bounded language lookup, the
// model table and the design captions.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <array>
#include <climits>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lang/design_captions.h"
#include "lang/language.h"
#include "lang/model_table.h"
#include "lang/slots.h"
#include "lang/tables.h"
#include "lang/targets.h"

namespace {

using lang::Target;
using T = lang::Target;

// Declares Caption as a Qt property, so the text can be read and written by that name through the
// meta-object system as well as through the two accessors.
class CaptionLabel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ caption WRITE setCaption)

 public:
  using QWidget::QWidget;
  QString caption() const { return caption_; }
  // Keeps the text exactly as given, but sizes the label from a copy in which "\r\n", "\n\r" and a
  // lone "\r" each become one "\n". "\r\n" and "\n\r" must be replaced before the lone "\r": for
  // "a\r\nb" this order yields "a\nb", two lines, while replacing the lone "\r" first would yield
  // "a\n\nb", three lines.
  void setCaption(const QString& text) {
    caption_ = text;
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1String("\n\r"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Flags 0 means no word wrap, so the label takes the size of its explicit lines only, and it
    // grows or shrinks with every new caption.
    resize(fontMetrics().boundingRect(QRect(), 0, shown).size());
  }

 private:
  // Holds the break characters unchanged, so tests compare the exact code units that were applied
  // rather than the normalised copy used for sizing.
  QString caption_;
};

// Q_INVOKABLE makes setPanelText callable by name through QMetaObject::invokeMethod, with no
// compile-time dependency on this type.
class StatusBarStub : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  // at() throws std::out_of_range for an index outside 0 to 4, so a call to a panel that does not
  // exist fails the test instead of writing past the vector.
  Q_INVOKABLE void setPanelText(int index, const QString& text) { panels.at(index) = text; }
  // There are five panels, all empty at the start. The tests only read panel 4.
  std::vector<QString> panels = std::vector<QString>(5);
};

// The window as the main window issue builds it: controls addressed by their
// object names, each starting with its design caption.
struct FakeForm {
  // The form is the parent of every label and of the status bar, so Qt deletes them together with
  // the FakeForm.
  QWidget form;
  // Non-owning pointers keyed by object name. The map order also fixes the order of captions in a
  // Snapshot.
  std::map<std::string, CaptionLabel*> controls;
  StatusBarStub* statusBar = nullptr;

  // Creates one label per control target, from kFirstControl up to kFirstControl + kControlCount -
  // 1. Each label gets the object name from targetName and its design caption, and the window gets
  // the design title.
  FakeForm() {
    form.setWindowTitle(lang::designWindowCaption());
    for (int i = lang::kFirstControl; i < lang::kFirstControl + lang::kControlCount; ++i) {
      const std::string name(lang::targetName(static_cast<Target>(i)));
      auto* label = new CaptionLabel(&form);
      label->setObjectName(QString::fromStdString(name));
      label->setCaption(lang::designCaption(name));
      controls[name] = label;
    }
    // The stub's panels are not given design text, so panel 4 starts empty.
    statusBar = new StatusBarStub(&form);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
  }

  // at() throws if the target has no control in the map.
  QString caption(Target t) const { return controls.at(std::string(lang::targetName(t)))->caption(); }
};

// The message slots are globals that outlive each FakeForm and each test. Without this reset, a
// language applied in one test would show up in the next.
void clearSlots() {
  for (int i = lang::kFirstSlot; i < lang::kFirstSlot + lang::kSlotCount; ++i) {
    *lang::slotFor(static_cast<Target>(i)) = QString();
  }
}

// Everything SetLanguage can touch.
struct Snapshot {
  QString title;
  std::map<std::string, QString> captions;
  QString panel4;
  std::vector<QString> messages;
  // The defaulted comparison checks the title, every caption, panel 4 and every slot, member by
  // member.
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const FakeForm& f) {
  // Captions and messages are filled below, so the aggregate leaves them empty here.
  Snapshot s{f.form.windowTitle(), {}, f.statusBar->panels[4], {}};
  for (const auto& [name, label] : f.controls) s.captions[name] = label->caption();
  // Messages are stored in slot order, so index i is the target kFirstSlot + i.
  for (int i = lang::kFirstSlot; i < lang::kFirstSlot + lang::kSlotCount; ++i) {
    s.messages.push_back(*lang::slotFor(static_cast<Target>(i)));
  }
  return s;
}

// Applies the codes in the order given to a fresh form with cleared slots. The global slots keep
// the result after this returns, and later tests read them directly.
Snapshot applied(std::initializer_list<int> codes) {
  clearSlots();
  FakeForm f;
  for (int code : codes) SetLanguage(code, &f.form);
  return snapshot(f);
}

// Declared first so that, run as one process, it sees the slots before any
// language has been applied.
TEST(MessageSlots, EmptyBeforeAnyLanguage) {
  // Passes only if no earlier test in the same process has filled a slot.
  for (int i = lang::kFirstSlot; i < lang::kFirstSlot + lang::kSlotCount; ++i) {
    EXPECT_TRUE(lang::slotFor(static_cast<Target>(i))->isEmpty())
        << lang::targetName(static_cast<Target>(i));
  }
}

// For every target, slotFor must be non-null exactly when isSlot is true, and no two targets may
// share one string.
TEST(MessageSlots, EachSlotTargetHasItsOwnString) {
  std::set<const QString*> seen;
  for (int i = 0; i < lang::kTargetCount; ++i) {
    const QString* slot = lang::slotFor(static_cast<Target>(i));
    EXPECT_EQ(slot != nullptr, lang::isSlot(static_cast<Target>(i)));
    if (slot) {
      EXPECT_TRUE(seen.insert(slot).second);
    }
  }
  // The slot for a target is the address of the global of that name, so a write through slotFor is
  // visible in MsgNorm itself.
  EXPECT_EQ(lang::slotFor(T::MsgNorm), &MsgNorm);
  EXPECT_EQ(lang::slotFor(T::MsgThresholdChanging), &MsgThresholdChanging);
}

TEST(LanguageRow, AnyCodeOutsideTheTablesGetsTheShortSet) {
  // An identity row table makes perLanguage return the row index it picked. Codes 0 to 12 map to
  // themselves, and any other code maps to row 5: for example -1 gives 5 and 13 gives 5.
  const std::array<int, lang::kLanguageCount> rows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::pair<int, int> cases[] = {{0, 0},    {12, 12},     {7, 7},      {5, 5},
                                       {-1, 5},   {13, 5},      {255, 5},    {INT_MIN, 5},
                                       {INT_MAX, 5}};
  for (const auto& [code, row] : cases) EXPECT_EQ(lang::perLanguage(rows, code), row) << code;
}

TEST(SetLanguage, PutsEveryEntryOnItsTargetAndLeavesTheRest) {
  for (int code = 0; code < lang::kLanguageCount; ++code) {
    SCOPED_TRACE(code);
    clearSlots();
    FakeForm f;
    // Captured before SetLanguage, so an unnamed panel 4 can be checked as left alone.
    const QString designPanel4 = f.statusBar->panels[4];
    SetLanguage(code, &f.form);
    std::set<Target> named;
    // First pass: every entry of the code's table must be found on its window title, panel,
    // control caption or slot.
    for (const lang::Entry& e : lang::languageTable(code)) {
      named.insert(e.target);
      const QString text = QString::fromUtf16(e.text);
      if (e.target == T::WindowCaption) {
        EXPECT_EQ(f.form.windowTitle(), text);
      } else if (e.target == T::StatusPanel4) {
        EXPECT_EQ(f.statusBar->panels[4], text);
      } else if (lang::isControl(e.target)) {
        EXPECT_EQ(f.caption(e.target), text) << lang::targetName(e.target);
      } else {
        EXPECT_EQ(*lang::slotFor(e.target), text) << lang::targetName(e.target);
      }
    }
    // Second pass: a target the table does not name keeps its design caption or design title,
    // keeps its earlier panel text, or leaves its slot empty.
    for (int i = 0; i < lang::kTargetCount; ++i) {
      const auto t = static_cast<Target>(i);
      if (named.count(t)) continue;
      if (t == T::WindowCaption) {
        EXPECT_EQ(f.form.windowTitle(), lang::designWindowCaption());
      }
      if (t == T::StatusPanel4) {
        EXPECT_EQ(f.statusBar->panels[4], designPanel4);
      }
      if (lang::isControl(t)) {
        EXPECT_EQ(f.caption(t), lang::designCaption(lang::targetName(t))) << lang::targetName(t);
      }
      if (lang::isSlot(t)) {
        EXPECT_TRUE(lang::slotFor(t)->isEmpty()) << lang::targetName(t);
      }
    }
  }
}

TEST(SetLanguage, CodesWithoutATableApplyTheShortSet) {
  const Snapshot shortSet = applied({5});
  EXPECT_EQ(shortSet.title, QStringLiteral("Настройка извещателей Талвир v2.70"));
  // It names no slot but the finish's notice, the lost link and the third
  // line state's word, which every code has.
  for (std::size_t i = 0; i < shortSet.messages.size(); ++i) {
    const auto target = static_cast<Target>(lang::kFirstSlot + static_cast<int>(i));
    // A slot is empty exactly when it is not one of the three that the short set names.
    EXPECT_EQ(shortSet.messages[i].isEmpty(),
              target != T::MsgNotBackToNormal && target != T::MsgLinkError && target != T::MsgLineUnknown)
        << lang::targetName(target);
  }
  // Both ends of the int range and the codes just outside 0 to 12 must give the same state as code
  // 5.
  for (int code : {-1, 13, 255, INT_MIN, INT_MAX}) {
    EXPECT_TRUE(applied({code}) == shortSet) << code;
  }
}

TEST(SetLanguage, ApplyingTwiceEqualsApplyingOnce) {
  for (int code = 0; code < lang::kLanguageCount; ++code) {
    // Each run starts from cleared slots and a fresh form, so a second application must not add,
    // append or drop anything.
    EXPECT_TRUE(applied({code, code}) == applied({code})) << code;
  }
}

TEST(SetLanguage, UnnamedTargetsKeepWhatTheyHad) {
  clearSlots();
  FakeForm f;
  // Code 0 first fills every target, and code 5 then overwrites only the 18 it names.
  SetLanguage(0, &f.form);
  SetLanguage(5, &f.form);
  // The short set names neither the search panel nor any slot.
  EXPECT_EQ(f.caption(T::lbSelect), QStringLiteral("Choose the method of searching the sensors"));
  EXPECT_EQ(MsgNorm, QStringLiteral("Norm"));
  EXPECT_EQ(f.statusBar->panels[4], QStringLiteral("OOO Nordweil"));
  // sLabel1 is named by code 5, so it carries the short set's text, not code 0's.
  EXPECT_EQ(f.caption(T::sLabel1), QStringLiteral("Сведения об извещателе"));
}

TEST(SetLanguage, ChooseNumberFollowsTheNumberHint) {
  // Every code except 5 and 7, whose tables do not name MsgChooseNumber.
  for (int code : {0, 1, 2, 3, 4, 6, 8, 9, 10, 11, 12}) {
    clearSlots();
    FakeForm f;
    SetLanguage(code, &f.form);
    EXPECT_EQ(MsgChooseNumber, f.caption(T::lbAddress2)) << code;
    EXPECT_FALSE(MsgChooseNumber.isEmpty()) << code;
  }
}

// A lost link is never told by grey bars alone: every code has words for
// it, the older Korean set its own.
TEST(SetLanguage, EveryCodeHasALostLinkText) {
  // The range -1 to 13 also covers one code on each side of the tables.
  for (int code = -1; code <= lang::kLanguageCount; ++code) {
    applied({code});
    EXPECT_FALSE(MsgLinkError.isEmpty()) << code;
    if (code == 7) {
      EXPECT_EQ(MsgLinkError, QStringLiteral("Communication error"));
    }
  }
}

TEST(SetLanguage, ToleratesAMissingWindowOrControls) {
  clearSlots();
  QWidget bare;
  // A window without the named controls or the status bar still gets its title, and the slots are
  // still filled.
  SetLanguage(0, &bare);
  EXPECT_EQ(bare.windowTitle(), QStringLiteral("Настройка  v2.70"));
  EXPECT_EQ(MsgNorm, QStringLiteral("Norm"));
  clearSlots();
  // With a null window, only the slots can change, and they still do.
  SetLanguage(1, nullptr);
  EXPECT_EQ(MsgNorm, QStringLiteral("Норма"));
}

TEST(ModelTable, LooksUpByCodeNotBySlotOrder) {
  const std::pair<int, const QString*> known[] = {
      {10, &MsgModel10}, {16, &MsgModel16}, {17, &MsgModel17}, {18, &MsgModel18},
      {19, &MsgModel19}, {21, &MsgModel21}, {22, &MsgModel22}, {23, &MsgModel23},
      {31, &MsgModel31}, {33, &MsgModel33}, {34, &MsgModel34}, {35, &MsgModel35},
      {36, &MsgModel36}, {37, &MsgModel37}};
  // Each known code must map to the address of its own named global, whatever order the slots are
  // declared in.
  for (const auto& [code, slot] : known) EXPECT_EQ(lang::modelSlot(code), slot) << code;
  int sensors = 0;
  // Scanning -300 to 599 must find exactly 14 codes, so no code outside the known list has a slot.
  for (int code = -300; code < 600; ++code) {
    if (lang::modelSlot(code)) ++sensors;
  }
  EXPECT_EQ(sensors, 14);
  // 266 is 256 + 10 and gets no slot although 10 does, so codes are not reduced modulo 256.
  for (int code : {0, 9, 11, 15, 20, 24, 30, 32, 38, 255, 256 + 10, -1}) {
    EXPECT_EQ(lang::modelSlot(code), nullptr) << code;
  }
}

TEST(ModelTable, ShowsTheNameOfTheLanguageInEffect) {
  // applied() leaves the language's texts in the global slots, which the model table points at.
  applied({1});
  EXPECT_EQ(*lang::modelSlot(33), QStringLiteral("Талвир-500PC"));
  EXPECT_EQ(*lang::modelSlot(37), QStringLiteral("Талвир-50PC"));
  applied({0});
  EXPECT_EQ(*lang::modelSlot(33), QStringLiteral("Velmora 500"));
  EXPECT_EQ(*lang::modelSlot(31), QStringLiteral("KVL 300"));
  applied({5});
  // applied() clears every slot first and the short set names no model slot, so this one stays
  // empty.
  EXPECT_TRUE(lang::modelSlot(21)->isEmpty());
}

TEST(DesignCaptions, RussianPlaceholdersUnlessTheDesignSaysOtherwise) {
  // Every control the Russian table names must have that text as its design caption.
  for (const lang::Entry& e : lang::kTableRussian) {
    if (!lang::isControl(e.target)) continue;
    EXPECT_EQ(lang::designCaption(lang::targetName(e.target)), QString::fromUtf16(e.text))
        << lang::targetName(e.target);
  }
  EXPECT_EQ(lang::designCaption("lbState"), QStringLiteral("Неизвестно"));
  EXPECT_EQ(lang::designCaption("lbStep"), QStringLiteral("Шаг 1"));
  EXPECT_EQ(lang::designCaption("Label8"), QStringLiteral("3.0"));
  EXPECT_EQ(lang::designCaption("lbSpeed3"), QStringLiteral("м/с"));
  // A control with no design text and an unknown name both give an empty string.
  EXPECT_TRUE(lang::designCaption("edNumber").isEmpty());
  EXPECT_TRUE(lang::designCaption("noSuchControl").isEmpty());
  EXPECT_EQ(lang::designWindowCaption(), QStringLiteral("Config Velmora Series v2.64"));
  EXPECT_EQ(lang::designStatusPanel1(), QString::fromUtf16(u"\u0421\u041E\u041C 3"));
}

}  // namespace

int main(int argc, char** argv) {
  // Test discovery runs this binary at build time, without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The QApplication must exist before any test creates a widget. It is built before
  // InitGoogleTest so that it can take out the arguments it handles first.
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "lang_set_language_test.moc"
