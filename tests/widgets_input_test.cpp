// The input controls' events: which changes run OnChange, OnClick and
// OnKeyPress, and what code may set without running them.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "platform/vcl_application.h"
#include "platform/vcl_buttons.h"
#include "platform/vcl_combo.h"
#include "platform/vcl_edit.h"
#include "platform/exchange_mark.h"
#include "platform/input_gate.h"
#include "platform/vcl_form.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.SetClientSize(400, 300);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  TForm form{nullptr, "form"};
};

TEST_F(InputTest, EditOnChangeRunsForCodeAndUserAlike) {
  auto* edit = new TEdit(&form, "edNumber");
  edit->SetBounds(10, 10, 145, 21);
  QStringList seen;
  edit->OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, edit);
    seen << edit->Text();
  };
  edit->SetText("0");
  edit->SetText("0");  // the same text is no change
  edit->setFocus();
  QTest::keyClicks(edit, "7");
  EXPECT_EQ(seen, (QStringList{"0", "07"}));
}

TEST_F(InputTest, KeyPressCanDiscardATypedCharacter) {
  auto* edit = new TEdit(&form, "edAddr");
  QList<int> keys;
  // Digits and backspace only, as the number edit filters them.
  edit->OnKeyPress = [&](TObject*, QChar& key) {
    keys << key.unicode();
    if (key != QChar(8) && (key < '0' || key > '9')) key = QChar(0);
  };
  edit->setFocus();
  QTest::keyClicks(edit, "1a2");
  EXPECT_EQ(edit->Text(), "12");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->Text(), "1");
  EXPECT_EQ(keys, (QList<int>{'1', 'a', '2', 8}));
}

TEST_F(InputTest, EditHeightFollowsItsFont) {
  auto* edit = new TEdit(&form, "edValue");
  edit->SetBounds(0, 0, 100, 10);
  edit->Font().SetHeight(34);
  EXPECT_EQ(edit->Height(), 42);  // line height 34 + 8
  edit->SetAutoSize(false);
  edit->SetHeight(30);
  edit->Font().SetHeight(40);
  EXPECT_EQ(edit->Height(), 30);
}

TEST_F(InputTest, HideCaretHidesItUntilTheEditTakesTheFocusAgain) {
  auto* edit = new TEdit(&form, "edRxPower");
  edit->SetBounds(10, 10, 150, 30);
  auto* other = new TEdit(&form, "edLetter");
  other->SetBounds(10, 50, 150, 30);
  // A caret that does not blink, so one picture shows it.
  const int flash = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);
  auto caretPixels = [&] {
    const QImage image = edit->grab().toImage();
    int dark = 0;
    for (int y = 5; y < 25; ++y)
      for (int x = 2; x < 30; ++x) dark += qGray(image.pixel(x, y)) < 100;
    return dark;
  };
  QApplication::setActiveWindow(&form);
  edit->setFocus();
  EXPECT_GT(caretPixels(), 0);
  HideCaret(edit);
  EXPECT_EQ(caretPixels(), 0);
  other->setFocus();
  edit->setFocus();
  EXPECT_FALSE(edit->CaretHidden());
  EXPECT_GT(caretPixels(), 0);
  QApplication::setCursorFlashTime(flash);
}

class ComboTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    combo = new TComboBox(&form, "cbSpeed");
    combo->SetBounds(10, 10, 120, 21);
    combo->show();
    combo->OnChange = [this](TObject*) { changes << combo->ItemIndex(); };
  }
  TComboBox* combo = nullptr;
  QList<int> changes;
};

TEST_F(ComboTest, CodeSetsItemsIndexAndTextWithoutOnChange) {
  combo->SetText("0.1..10");
  for (const char* item : {" 0,1...1", " 0,1...4", "0,1...10"}) combo->Items().Add(item);
  // Adding items chooses none: the design text stays.
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "0.1..10");
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), " 0,1...4");
  combo->SetItemIndex(7);  // out of range chooses nothing
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->Items().Clear();
  combo->Items().Add("  5");
  combo->SetItemIndex(0);
  combo->Clear();
  EXPECT_EQ(combo->Text(), "");
  EXPECT_TRUE(changes.isEmpty());
}

TEST_F(ComboTest, UserChoicesRunOnChange) {
  for (const char* item : {" 0,1...1", " 0,1...4", "0,1...10"}) combo->Items().Add(item);
  combo->SetItemIndex(0);
  combo->setFocus();
  // The arrow keys choose on a closed list.
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(changes, QList<int>{1});
  // A pick from the opened list: the list closes, then OnChange runs.
  QStringList order;
  combo->OnCloseUp = [&](TObject*) { order << "closeup"; };
  combo->OnChange = [&](TObject*) { order << QString::number(combo->ItemIndex()); };
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  QTest::qWait(50);
  const QModelIndex item = view->model()->index(2, 0);
  view->setCurrentIndex(item);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
  QTRY_COMPARE(order, (QStringList{"closeup", "2"}));
  EXPECT_EQ(combo->Text(), "0,1...10");
}

TEST_F(ComboTest, TypingIsAChangeWithNoItemChosen) {
  for (const char* item : {"  1", "  2"}) combo->Items().Add(item);
  combo->SetItemIndex(0);
  combo->lineEdit()->setFocus();
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), "x");
  EXPECT_EQ(changes, QList<int>{-1});
  EXPECT_EQ(combo->Text(), "x");
}

TEST_F(ComboTest, HeightFollowsTheFontNotSetBounds) {
  combo->Font().SetHeight(-16);
  EXPECT_EQ(combo->Height(), platform::lineHeight(combo->Font()) + 8);
  combo->SetBounds(0, 0, 168, 99);
  EXPECT_EQ(combo->Height(), platform::lineHeight(combo->Font()) + 8);
  EXPECT_EQ(combo->Width(), 168);
}

// A list (csDropDownList) made as one from the start against one made with
// a text field and switched to a list, as the window's lists once were:
// whatever differs between them is a fault. The rows are the window's four
// lists, with their fonts, items and design texts.
struct ListRow {
  const char* name;
  int fontHeight;
  QStringList items;
  QString text;
  bool pickFromListOnly;
};

void PrintTo(const ListRow& row, std::ostream* out) { *out << row.name; }

class ListComboTest : public InputTest, public ::testing::WithParamInterface<ListRow> {
 protected:
  static constexpr TColor kField = 0xF2F2F2;

  TComboBox* makeList(int left, bool switched) {
    const ListRow& row = GetParam();
    const TFont font(QStringLiteral("Tahoma"), row.fontHeight, 0, clBlack);
    auto* box = switched ? new TComboBox(&form, row.name, &font)
                         : new TComboBox(&form, row.name, &font, csDropDownList);
    EXPECT_EQ(box->ItemIndex(), -1);
    QSignalSpy index(box, &QComboBox::currentIndexChanged);
    QSignalSpy text(box, &QComboBox::currentTextChanged);
    box->SetColor(kField);
    box->SetBounds(left, 10, 95, 42);
    box->Items().Assign(row.items);
    box->SetText(row.text);
    if (switched) box->SetStyle(csDropDownList);
    box->SetPickFromListOnly(row.pickFromListOnly);
    EXPECT_EQ(index.count(), 0);
    EXPECT_EQ(text.count(), 0);
    box->show();
    return box;
  }

  // What the installer sees of both, and what the boxes are made of.
  static void expectAlike(TComboBox* list, TComboBox* switched) {
    EXPECT_EQ(list->Style(), csDropDownList);
    EXPECT_EQ(list->isEditable(), switched->isEditable());
    EXPECT_EQ(list->lineEdit(), nullptr);
    EXPECT_EQ(list->ItemIndex(), switched->ItemIndex());
    EXPECT_EQ(list->Text(), switched->Text());
    EXPECT_EQ(list->Items().toStringList(), switched->Items().toStringList());
    EXPECT_EQ(list->DropDownCount(), switched->DropDownCount());
    EXPECT_EQ(list->size(), switched->size());
    EXPECT_EQ(list->TextRect(), switched->TextRect());
    EXPECT_EQ(list->ItemsWidth(), switched->ItemsWidth());
    EXPECT_EQ(list->palette(), switched->palette());
    EXPECT_EQ(list->focusPolicy(), switched->focusPolicy());
    EXPECT_EQ(list->testAttribute(Qt::WA_InputMethodEnabled),
              switched->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(list->inputMethodHints(), switched->inputMethodHints());
    QAbstractItemView* a = list->view();
    QAbstractItemView* b = switched->view();
    EXPECT_EQ(a->verticalScrollBarPolicy(), b->verticalScrollBarPolicy());
    EXPECT_EQ(a->horizontalScrollBarPolicy(), b->horizontalScrollBarPolicy());
    EXPECT_EQ(a->hasMouseTracking(), b->hasMouseTracking());
    EXPECT_EQ(a->palette(), b->palette());
    EXPECT_EQ(a->font(), b->font());
    EXPECT_EQ(typeid(*a->itemDelegate()), typeid(*b->itemDelegate()));
    EXPECT_EQ(a->parentWidget()->contentsMargins(), b->parentWidget()->contentsMargins());
    EXPECT_EQ(list->grab().toImage(), switched->grab().toImage());
  }
};

TEST_P(ListComboTest, ListFromTheStartIsTheSwitchedList) {
  TComboBox* list = makeList(10, false);
  TComboBox* switched = makeList(200, true);
  // The switch leaves its text field to be deleted later.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  expectAlike(list, switched);

  // Filled with the numbers a search found, one chosen.
  QStringList numbers;
  for (int i = 1; i <= 32; ++i) numbers << QString::number(i);
  for (TComboBox* box : {list, switched}) {
    box->Items().Assign(numbers);
    box->SetItemIndex(14);
  }
  expectAlike(list, switched);

  // The opened list, one at a time: the same rows, the same size, the
  // same scroll bar.
  struct Opened {
    QSize size;
    bool scrollBar = false;
    QImage rows;
  };
  auto open = [](TComboBox* box) {
    box->showPopup();
    QTest::qWait(20);
    Opened seen{box->view()->parentWidget()->size(), box->view()->verticalScrollBar()->isVisible(),
                box->view()->grab().toImage()};
    box->hidePopup();
    return seen;
  };
  const Opened a = open(list), b = open(switched);
  EXPECT_EQ(a.size, b.size);
  EXPECT_EQ(a.scrollBar, b.scrollBar);
  EXPECT_EQ(a.rows, b.rows);

  // The keys of a closed list: a step for a list, nothing for one that only
  // takes a pick from the opened list; OnChange runs for the user's change.
  int changesA = 0, changesB = 0;
  list->OnChange = [&](TObject*) { ++changesA; };
  switched->OnChange = [&](TObject*) { ++changesB; };
  for (TComboBox* box : {list, switched}) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_5);
  }
  EXPECT_EQ(list->ItemIndex(), switched->ItemIndex());
  EXPECT_EQ(changesA, changesB);
  EXPECT_EQ(changesA > 0, !GetParam().pickFromListOnly);
}

const QStringList kSpeeds{QStringLiteral(" 0,1...1"), QStringLiteral(" 0,1...4"),
                          QStringLiteral("0,1...10")};

INSTANTIATE_TEST_SUITE_P(
    WindowLists, ListComboTest,
    ::testing::Values(ListRow{"cbAddress", 34, {QStringLiteral("15")}, QStringLiteral("15"), false},
                      ListRow{"cbSpeed", 26, kSpeeds, QStringLiteral("0.1..10"), true},
                      ListRow{"cbStepAddress", 34, {}, {}, false},
                      ListRow{"cbStepSpeed", 26, kSpeeds, QStringLiteral("  0"), false}),
    [](const ::testing::TestParamInfo<ListRow>& info) { return std::string(info.param.name); });

TEST_F(InputTest, RadioButtonClickRunsWhenItBecomesChecked) {
  auto* automatic = new TRadioButton(&form, "rbAuto");
  auto* manual = new TRadioButton(&form, "rbManual");
  automatic->SetBounds(10, 10, 200, 29);
  manual->SetBounds(10, 50, 200, 29);
  QStringList clicks;
  automatic->OnClick = [&](TObject*) { clicks << "auto"; };
  manual->OnClick = [&](TObject*) { clicks << "manual"; };
  automatic->SetChecked(true);  // from code, as on the platform
  QTest::mouseClick(manual, Qt::LeftButton, {}, QPoint(8, 14));
  EXPECT_TRUE(manual->Checked());
  EXPECT_FALSE(automatic->Checked());
  manual->SetChecked(false);  // code may leave a group with none checked
  EXPECT_FALSE(manual->Checked());
  EXPECT_EQ(clicks, (QStringList{"auto", "manual"}));
}

TEST_F(InputTest, ButtonClickByMouseEnterAndCodeRunsOnClickOnce) {
  auto* button = new TButton(&form, "btSelectNext");
  button->SetBounds(10, 10, 96, 30);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  QTest::mouseClick(button, Qt::LeftButton);
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Return);
  button->Click();
  button->SetEnabled(false);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 3);
}

TEST_F(InputTest, HandlerExceptionIsShownAndGoesNoFurther) {
  QStringList boxes;
  TApplication::setErrorBox([&](const QString&, const QString& text) { boxes << text; });
  auto* button = new TButton(&form, "bt");
  button->SetBounds(10, 10, 96, 30);
  button->OnClick = [](TObject*) { throw std::runtime_error("'x' is not a valid integer value"); };
  QTest::mouseClick(button, Qt::LeftButton);
  TApplication::setErrorBox(nullptr);
  EXPECT_EQ(boxes, QStringList{"'x' is not a valid integer value."});
}

// A sequence that holds the window without an input event of its own (the
// automatic search): presses delivered while it runs are dropped, and so
// are those given meanwhile and delivered after it; a click once it is over
// is taken. Through the window system's queue, with its stamps.
TEST_F(InputTest, AHeldSequenceDropsPressesWhileItRunsAndAfterwards) {
  TApplication::setInputGate(platform::InputGate());
  auto* button = new TButton(&form, "btSelectNext");
  button->SetBounds(10, 10, 96, 30);
  button->show();
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  const auto now = [] { return static_cast<ulong>(platform::steadyMs()); };
  const auto mouse = [&](QEvent::Type type, ulong stamp, Qt::MouseButtons buttons) {
    const QPointF local(button->mapTo(&form, button->rect().center()));
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        form.windowHandle(), stamp, local, form.mapToGlobal(local), buttons, Qt::LeftButton, type);
  };
  const auto click = [&](ulong stamp) {
    mouse(QEvent::MouseButtonPress, stamp, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, stamp + 40, Qt::NoButton);
  };
  const auto deliver = [] {
    for (int pass = 0; pass < 2; ++pass) {
      QWindowSystemInterface::flushWindowSystemEvents();
      QCoreApplication::processEvents();
    }
  };
  mouse(QEvent::MouseMove, now(), Qt::NoButton);  // the hand on the mouse
  deliver();
  {
    const TApplication::Held held;
    QTest::qWait(10);
    click(now());
    deliver();  // as a sequence that hands over the queue before it ends
    EXPECT_EQ(clicks, 0) << "a press delivered while the window was held was taken";
    QTest::qWait(10);
    click(now());
    QTest::qWait(60);
  }
  deliver();
  EXPECT_EQ(clicks, 0) << "a press given while the window was held was taken once it was free";
  QTest::qWait(20);
  click(now());
  deliver();
  EXPECT_EQ(clicks, 1) << "a click once the window was free was not taken";
  TApplication::setInputGate(platform::InputGate());
}

// The gate itself on clocks of the test's own: this machine's steady clock,
// the exchanges of the user-interface thread and its event loops.
class GateClocks : public ::testing::Test {
 protected:
  platform::InputGate gate{{[this] { return now; }, [this] { return exchanges; }, [this] { return loopLevel; }}};
  std::int64_t now = 5'000'000;
  platform::ExchangeMark exchanges;
  int loopLevel = 0;

  void exchange(std::int64_t ms) {
    now += ms;
    ++exchanges.count;
    exchanges.lastEndMs = now;
  }
  bool pressDropped(std::uint64_t stamp) { return gate.drops(QEvent::MouseButtonPress, stamp); }
};

// A handler that shows a modal box holds what was given up to its own last
// exchange before the box; what is given in the box's loop is the box's,
// though the timers talk to the sensor there. Once the handler returns,
// what was given before it did is dropped.
TEST_F(GateClocks, AModalBoxHoldsOnlyUpToTheHandlersOwnLastExchange) {
  const std::uint64_t opened = 70'000;
  {
    const platform::InputGate::Delivery click(gate, opened);
    exchange(300);  // the handler's own talk, 300 ms from the click
    loopLevel = 1;  // its modal box
    gate.noteEvent();
    now += 50;
    exchange(400);  // a timer's reading in the box's loop
    EXPECT_TRUE(pressDropped(opened + 200)) << "given during the handler's own talk";
    EXPECT_FALSE(pressDropped(opened + 500)) << "given to the box";
    loopLevel = 0;
    now += 100;
  }
  EXPECT_TRUE(pressDropped(opened + 800)) << "given before the handler returned";
  EXPECT_FALSE(pressDropped(opened + 900)) << "given after the handler returned";
  EXPECT_FALSE(gate.drops(QEvent::MouseButtonRelease, opened + 200)) << "a release always passes";
}

// An opening click that waited behind a timer's reading: its hold reaches
// on the window system's clock as far as its handler's return, so a press
// given at its start or 1 ms before that return is dropped, and one given
// just after is taken. The window system's clock runs apart from this
// machine's; a move delivered at once tells how far.
class LateOpening : public GateClocks {
 protected:
  std::int64_t behind = 3'000'000;  // the window system's clock behind the steady one
  std::uint64_t stamp() const { return static_cast<std::uint64_t>(now - behind); }
  void move() { EXPECT_FALSE(gate.drops(QEvent::MouseMove, stamp())); }

  // A timer's reading holds the thread; the click given `delay` ms before
  // it ends is delivered once it has, and its handler talks for a second.
  void expectHeldUntilReturn(std::int64_t delay) {
    SCOPED_TRACE(testing::Message() << "the opening delivered " << delay << " ms late");
    now += 500;
    exchange(350);
    const std::uint64_t opened = stamp() - static_cast<std::uint64_t>(delay);
    ASSERT_FALSE(pressDropped(opened));
    std::uint64_t returned = 0;
    {
      const platform::InputGate::Delivery click(gate, opened);
      exchange(1000);
      returned = stamp();
    }
    now += 2;
    EXPECT_TRUE(pressDropped(opened)) << "given at the start";
    EXPECT_TRUE(pressDropped(returned - 1)) << "given 1 ms before the handler returned";
    EXPECT_FALSE(pressDropped(returned + 1)) << "given after the handler returned";
  }
};

TEST_F(LateOpening, HoldsUntilItsHandlerReturns) {
  for (const std::int64_t delay : {0, 100, 300}) {
    gate = platform::InputGate{{[this] { return now; }, [this] { return exchanges; }, [this] { return loopLevel; }}};
    now += 1000;
    move();
    expectHeldUntilReturn(delay);
  }
}

// The measure of a prompt delivery: one event stamped on another clock
// does not move it, and a jump of the window system's clock is followed.
TEST_F(LateOpening, TheMeasureTakesNoStrayStampAndFollowsAJumpOfTheClock) {
  move();
  now += 100;
  EXPECT_FALSE(gate.drops(QEvent::MouseMove, stamp() + 2'000'000'000)) << "a move stamped on another clock";
  now += 100;
  move();
  expectHeldUntilReturn(300);

  // Ahead by an hour: the second move on the new clock shows it.
  behind -= 3'600'000;
  for (int k = 0; k < 2; ++k) {
    now += 100;
    move();
  }
  expectHeldUntilReturn(300);

  // Back by two seconds: everything now looks late, until two stretches of
  // prompt input have passed.
  behind += 2'000;
  for (int k = 0; k < 25; ++k) {
    now += 1'000;
    move();
  }
  expectHeldUntilReturn(0);
}

// A monitor left alone for 25 days: the readings of the last input are
// older than half the stamps' range, where the wrap turns their measure
// round. A click delivered at once after a reading holds until its handler
// returns and no longer, and the measure learns anew from what comes.
TEST_F(LateOpening, ReadingsAsOldAsHalfTheStampsRangeAreForgotten) {
  move();
  now += (std::int64_t{1} << 31) + 5'000;
  expectHeldUntilReturn(0);
  now += 100;
  move();
  expectHeldUntilReturn(300);
}

// The keyboard's second click, as the window test does not show it: what
// the interval runs from, what does not count, and the stamps' wrap.
TEST_F(GateClocks, AKeyOnAButtonActsOnlyAnIntervalAfterTheLastKeyThatReachedOne) {
  constexpr std::int64_t kInterval = 400;
  struct Event {
    QEvent::Type type;
    int key;
    std::uint64_t stamp;
    bool onButton = true;
    bool repeat = false;
  };
  const auto dropped = [this](const Event& e) {
    return gate.dropsSecondClick({e.type, e.key, e.repeat, e.stamp, e.onButton}, kInterval);
  };
  const auto press = QEvent::KeyPress;
  const auto release = QEvent::KeyRelease;
  const std::uint64_t beforeWrap = (std::uint64_t{1} << 32) - 20;
  // Return held: the window system's repeats every 40 ms from 660 ms on,
  // a release and a press of one stamp each, which Qt may leave unmarked.
  std::vector<Event> heldReturn{{press, Qt::Key_Return, 1000}};
  for (std::uint64_t at = 1660; at < 2180; at += 40) {
    heldReturn.push_back({release, Qt::Key_Return, at});
    heldReturn.push_back({press, Qt::Key_Return, at});
  }
  heldReturn.push_back({release, Qt::Key_Return, 2180});
  struct Row {
    const char* what;
    std::vector<Event> before;
    Event press;
    bool droppedToo;
  };
  const Row rows[] = {
      {"Space held 350 ms clicks on its release: a press 200 ms after it",
       {{press, Qt::Key_Space, 1000}, {release, Qt::Key_Space, 1350}},
       {press, Qt::Key_Return, 1550},
       true},
      {"Return held a second: the press after its release",
       {{press, Qt::Key_Return, 1000}, {release, Qt::Key_Return, 2000}},
       {press, Qt::Key_Return, 2100},
       true},
      {"the interval after the release",
       {{press, Qt::Key_Space, 1000}, {release, Qt::Key_Space, 1030}},
       {press, Qt::Key_Space, 1030 + kInterval},
       false},
      {"keys given to no button",
       {{press, Qt::Key_Space, 1000, false}, {release, Qt::Key_Space, 1030, false}},
       {press, Qt::Key_Return, 1060},
       false},
      {"presses 300 ms apart: the third as the second",
       {{press, Qt::Key_Return, 1000}, {release, Qt::Key_Return, 1030}, {press, Qt::Key_Return, 1300},
        {release, Qt::Key_Return, 1330}},
       {press, Qt::Key_Return, 1600},
       true},
      {"a held key's repeats, unmarked, for longer than the interval", heldReturn, {press, Qt::Key_Return, 2180}, true},
      {"a marked repeat long after the press",
       {{press, Qt::Key_Return, 1000}},
       {press, Qt::Key_Return, 2000, true, true},
       true},
      {"across the stamps' wrap",
       {{press, Qt::Key_Return, beforeWrap}, {release, Qt::Key_Return, beforeWrap + 10}},
       {press, Qt::Key_Return, 40},
       true},
      {"other keys",
       {{press, Qt::Key_Return, 1000}, {release, Qt::Key_Return, 1030}},
       {press, Qt::Key_Tab, 1060},
       false},
      {"unstamped keys",
       {{press, Qt::Key_Return, 0}, {release, Qt::Key_Return, 0}},
       {press, Qt::Key_Space, 0},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    gate = platform::InputGate{{[this] { return now; }, [this] { return exchanges; }, [this] { return loopLevel; }}};
    for (const Event& e : row.before) dropped(e);
    EXPECT_EQ(dropped(row.press), row.droppedToo);
  }
}

// Differences of stamps modulo 2^32: a hold that the X server's wrap cuts
// in two holds across it, and one as old as the stamps' range no longer
// holds what a wrap later stamps alike.
TEST_F(GateClocks, AHoldAcrossTheWrapOfTheStampsHoldsAndExpires) {
  const std::uint64_t opened = (std::uint64_t{1} << 32) - 100;
  {
    const platform::InputGate::Delivery click(gate, opened);
    exchange(1000);
  }
  EXPECT_TRUE(pressDropped(50)) << "given after the wrap, during the hold";
  EXPECT_FALSE(pressDropped(950)) << "given after the hold";
  EXPECT_TRUE(pressDropped(opened + 10)) << "given before the wrap, during the hold";
  now += std::int64_t{1} << 32;
  EXPECT_FALSE(pressDropped(50)) << "49.7 days later";
}

}  // namespace
