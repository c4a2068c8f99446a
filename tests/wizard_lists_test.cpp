// The four lists that talk to a sensor, on the monitor and in the wizard:
// the speed lists send a speed, the number lists make another sensor the
// one in hand. On the closed list no key and no turn of the wheel changes
// anything; the keys that open the list still open it, and a pick from the
// opened list acts once.

#include <QAbstractItemView>
#include <QApplication>
#include <QWheelEvent>

#include <functional>

#include "wizard_support.h"

namespace wizard_test {
namespace {

struct ListCase {
  const char* name;
  TComboBox* TfrmMain::*list;
  bool wizard;
  bool speed;  // else a number list
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

const ListCase kLists[] = {
    {"cbSpeed", &TfrmMain::cbSpeed, false, true},
    {"cbStepSpeed", &TfrmMain::cbStepSpeed, true, true},
    {"cbAddress", &TfrmMain::cbAddress, false, false},
    {"cbStepAddress", &TfrmMain::cbStepAddress, true, false},
};

class SensorList : public WizardWindow, public ::testing::WithParamInterface<ListCase> {
 protected:
  // Sensors 5 and 9 on the line, 5 in hand at speed code 2 (the middle
  // item): on the monitor as a search that found both leaves it, in the
  // wizard on the step that shows the list.
  void openList() {
    const std::vector<sim::SensorConfig> sensors = {{.number = 5, .speedCode = 2}, {.number = 9}};
    TfrmMain& m = *window_;
    if (GetParam().wizard) {
      openWizard(sensors);
      if (GetParam().speed) forwardTo(4);  // the letter step's read brings the speed
    } else {
      line_ = std::make_unique<sim::SimulatedLine>(sensors);
      test_frames::openPortOn(*line_);
      for (TComboBox* list : {m.cbAddress, m.cbStepAddress}) {
        list->Clear();
        list->Items().Assign({QStringLiteral("  5"), QStringLiteral("  9")});
        list->SetItemIndex(0);
      }
      SensorCount = 2;
      TheDevice->address = 5;
      TheDevice->speedCode = 2;
      m.cbSpeed->SetItemIndex(1);
      m.ShowMonitorPanels();
      m.cbAddress->SetEnabled(true);
    }
    m.show();
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    list_ = m.*GetParam().list;
    ASSERT_TRUE(list_->isVisible());
    ASSERT_TRUE(list_->isEnabled());
    ASSERT_EQ(list_->ItemIndex(), GetParam().speed ? 1 : 0);
    list_->setFocus();
    line_->clearLog();
  }

  void wheel(int delta) {
    const QPointF at(list_->width() / 2.0, list_->height() / 2.0);
    QWheelEvent event(at, list_->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list_, &event);
  }

  // What one pick of `item` sends: the speed request, or the new sensor's
  // identify request (on the monitor followed by its first poll, which
  // takes a sensor in normal mode once round its modes).
  std::vector<Frame> oneAction(int item) const {
    if (GetParam().speed) return {speedFrame(5, ui::speedCodeOfItem(item))};
    const int number = item == 0 ? 5 : 9;
    if (GetParam().wizard) return {identifyFrame(number)};
    return std::vector<Frame>{identifyFrame(number)} + search_test::pollFrames(number, 3);
  }

  TComboBox* list_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(TheFour, SensorList, ::testing::ValuesIn(kLists),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST_P(SensorList, TakesAChangeOnlyFromItsOpenedList) {
  openList();
  const int start = list_->ItemIndex();
  struct Row {
    const char* what;
    std::function<void()> act;
  };
  const Row closed[] = {
      {"Down", [&] { QTest::keyClick(list_, Qt::Key_Down); }},
      {"Up", [&] { QTest::keyClick(list_, Qt::Key_Up); }},
      {"Right", [&] { QTest::keyClick(list_, Qt::Key_Right); }},
      {"Left", [&] { QTest::keyClick(list_, Qt::Key_Left); }},
      {"Alt+Up", [&] { QTest::keyClick(list_, Qt::Key_Up, Qt::AltModifier); }},
      {"Home", [&] { QTest::keyClick(list_, Qt::Key_Home); }},
      {"End", [&] { QTest::keyClick(list_, Qt::Key_End); }},
      {"Page Up", [&] { QTest::keyClick(list_, Qt::Key_PageUp); }},
      {"Page Down", [&] { QTest::keyClick(list_, Qt::Key_PageDown); }},
      {"0 typed", [&] { QTest::keyClicks(list_, "0"); }},
      {"9 typed", [&] { QTest::keyClicks(list_, "9"); }},
      {"9 on the keypad", [&] { QTest::keyClick(list_, Qt::Key_9, Qt::KeypadModifier); }},
      {"wheel down", [&] { wheel(-120); }},
      {"wheel up", [&] { wheel(120); }},
      {"two notches down", [&] { wheel(-240); }},
  };
  for (const Row& row : closed) {
    SCOPED_TRACE(row.what);
    row.act();
    EXPECT_EQ(list_->ItemIndex(), start);
    EXPECT_FALSE(list_->DroppedDown());
  }
  EXPECT_TRUE(frames().empty()) << "no speed request, no switch of the sensor";
  EXPECT_EQ(TheDevice->address, 5);
  EXPECT_EQ(line_->sensor(5)->speedCode, 2);

  // The keys that open the list open it, and closing it changes nothing.
  const Row opening[] = {
      {"Alt+Down", [&] { QTest::keyClick(list_, Qt::Key_Down, Qt::AltModifier); }},
      {"F4", [&] { QTest::keyClick(list_, Qt::Key_F4); }},
      {"Space", [&] { QTest::keyClick(list_, Qt::Key_Space); }},
  };
  for (const Row& row : opening) {
    SCOPED_TRACE(row.what);
    row.act();
    EXPECT_TRUE(list_->DroppedDown());
    QTest::keyClick(list_->view(), Qt::Key_Escape);
    EXPECT_FALSE(list_->DroppedDown());
    EXPECT_EQ(list_->ItemIndex(), start);
  }
  EXPECT_TRUE(frames().empty());

  // A pick from the opened list, by Enter and then by a click: each acts
  // once.
  QTest::keyClick(list_, Qt::Key_F4);
  ASSERT_TRUE(list_->DroppedDown());
  QTest::keyClick(list_->view(), Qt::Key_Down);
  QTest::keyClick(list_->view(), Qt::Key_Return);
  EXPECT_FALSE(list_->DroppedDown());
  ASSERT_EQ(list_->ItemIndex(), start + 1);
  EXPECT_EQ(frames(), oneAction(start + 1));
  if (!GetParam().speed) EXPECT_EQ(TheDevice->address, 9);

  line_->clearLog();
  list_->showPopup();
  QTest::qWait(QApplication::doubleClickInterval() + 50);  // a release at once would belong to the opening click
  const QRect item = list_->view()->visualRect(list_->view()->model()->index(0, 0));
  QTest::mouseMove(list_->view()->viewport(), item.center());
  QTest::mouseClick(list_->view()->viewport(), Qt::LeftButton, {}, item.center());
  EXPECT_FALSE(list_->DroppedDown());
  EXPECT_EQ(list_->ItemIndex(), 0);
  EXPECT_EQ(frames(), oneAction(0));
  if (GetParam().speed) {
    EXPECT_EQ(line_->sensor(5)->speedCode, 1);
  } else {
    EXPECT_EQ(TheDevice->address, 5);
  }
}

}  // namespace
}  // namespace wizard_test
