// Where the keyboard focus goes in both places of the number change: into
// the edit when the prompt opens, so the installer types at once, and back
// to the start button when it closes, never on to the speed list below,
// where an arrow key would send the sensor a new speed.

#include <QApplication>

#include "number_support.h"

namespace number_test {
namespace {

class NumberFocus : public NumberWindow {
 protected:
  // The window shown and active, so the focus is the keyboard's.
  bool showActive() {
    window_->show();
    window_->activateWindow();
    return QTest::qWaitForWindowActive(window_);
  }

  // The buttons are clicked with the mouse, as the installer clicks them:
  // the click itself gives the button the focus first.
  static void click(TButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  static std::string focused() {
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName().toStdString() : "nothing";
  }
};

TEST_F(NumberFocus, ThePromptTakesTheFocusAndGivesItBackToTheStartButton) {
  ASSERT_TRUE(showActive());
  struct Row {
    const char* how;
    const char* typed;  // in the edit before the closing button
    bool confirm;       // closed by the confirm button, else by cancel
  };
  const Row rows[] = {
      {"confirmed", "7", true},
      {"confirmed and refused as taken", "3", true},
      {"cancelled", "7", false},
      {"cancelled with nothing typed", "", false},
  };
  const auto check = [&](const Place& p) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(p.name) + ": " + row.how);
      serve({3, 5}, 5);
      click(p.start);
      ASSERT_EQ(focused(), p.edit->objectName().toStdString()) << "the start button gives the focus to the edit";
      // Typed at the keyboard, without a click in the edit.
      QTest::keyClicks(QApplication::focusWidget(), row.typed);
      EXPECT_EQ(p.edit->Text(), QString::fromLatin1(row.typed));
      click(row.confirm ? p.confirm : p.cancel);
      EXPECT_EQ(focused(), p.start->objectName().toStdString()) << "the closing button gives the focus back";
    }
  };
  check(settings());
  showWizardNumberStep();
  check(wizard());
}

// The keys an installer may press after the change, wherever the focus
// then goes in the column: the speed list below takes none of them as a
// choice, so the sensor keeps its speed.
TEST_F(NumberFocus, ArrowKeysAfterTheChangeSendNoSpeed) {
  ASSERT_TRUE(showActive());
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    sim::SimulatedLine& line = serve({3, 5}, 5);
    window_->cbSpeed->SetItemIndex(0);
    click(settings().start);
    QTest::keyClicks(QApplication::focusWidget(), "7");
    click(confirm ? settings().confirm : settings().cancel);
    line.clearLog();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
      QTest::keyClick(QApplication::focusWidget(), key);
    QTest::keyClicks(QApplication::focusWidget(), "0");
    EXPECT_TRUE(framesOf(line).empty());
    EXPECT_EQ(line.sensor(TheDevice->address)->speedCode, 1);
    EXPECT_EQ(window_->cbSpeed->ItemIndex(), 0);
  }
}

}  // namespace
}  // namespace number_test
