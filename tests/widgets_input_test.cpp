// The input controls' events: which changes run OnChange, OnClick and
// OnKeyPress, and what code may set without running them.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "platform/vcl_application.h"
#include "platform/vcl_buttons.h"
#include "platform/vcl_combo.h"
#include "platform/vcl_edit.h"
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

}  // namespace
