// Where the keyboard goes when a screen changes: the search choice, the
// manual connection, the question, the settings sequence and the wizard's
// success each leave the focus on the control the installer is to use next,
// and a control that hid with its panel takes no key, with the window
// active or not (another window may have taken the focus after the
// question). Also the first-launch list once its choice is made, the
// buttons the threshold screen shows, the choice's Next at a later start,
// and the keyboard given back to the window after each box.

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

#include "platform/exchange_mark.h"
#include "platform/vcl_dialogs.h"
#include "search_support.h"
#include "ui/TestThread.h"

namespace search_test {
namespace {

// What the window system does: input given to the window, each event with
// its own stamp, delivered once the window is free.
class WindowKeys {
 public:
  explicit WindowKeys(QWidget* window) : window_(window) {}

  static ulong now() { return static_cast<ulong>(platform::steadyMs()); }

  static void deliver() {
    for (int pass = 0; pass < 5; ++pass) {
      QWindowSystemInterface::flushWindowSystemEvents();
      QCoreApplication::processEvents();
    }
  }

  void show() {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    setActive(true);
    // A hand on the mouse: the window system's clock is known from here on.
    const QPointF at(window_->width() / 2, window_->height() - 5);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window_->windowHandle(), now(), at, window_->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
        QEvent::MouseMove);
    deliver();
  }

  // The window active, or another window (none) active.
  void setActive(bool active) {
    if (active) {
      window_->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    } else {
      QWindowSystemInterface::handleWindowActivated(nullptr, Qt::ActiveWindowFocusReason);
      deliver();
      ASSERT_FALSE(window_->isActiveWindow());
    }
  }

  // A key given to the window. Unstamped: where it goes is the question
  // here, not how the input gate judges its time (Qt's own synthetic mouse
  // moves, stamped on another clock, would make that the test's affair).
  void key(int code, const QString& text = {}) {
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window_->windowHandle(), 0, QEvent::KeyPress, code, Qt::NoModifier, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window_->windowHandle(), 0, QEvent::KeyRelease, code, Qt::NoModifier, text);
    deliver();
  }

 private:
  QWidget* window_;
};

class ScreenChange : public SearchWindow {
 protected:
  void SetUp() override {
    // No timer reads on its own: every request on the line comes from a
    // step of the test or from a key.
    ui_test::driveTimersByHand(timing_);
    SearchWindow::SetUp();
  }

  // Shows the window with sensor 7 alone on COM3.
  sim::SimulatedLine& showWithOneSensor() {
    sim::SimulatedLine& line = addLine({{.number = 7, .model = 21}});
    usePorts({{3, &line}});
    keys_.emplace(window_);
    keys_->show();
    return line;
  }

  // The manual connection to sensor 7, made with the focus on its Next as a
  // keyboard leaves it; the question answered by `answer`.
  void connectManually(Answer answer) {
    openManualPanel();
    window_->cbCOM->userChoose(0);
    window_->edNumber->SetText(QStringLiteral("7"));
    answerer_.emplace(answer);
    window_->btManualNext->SetFocus();
    window_->btManualNext->Click();
  }

  // `button` clicked with the focus on it, as Return on it does.
  static void press(TButton* button) {
    button->SetFocus();
    button->Click();
  }

  ui_test::TimingOverride timing_;
  std::optional<WindowKeys> keys_;
  std::optional<DialogAnswerer> answerer_;
};

// Each screen change hides the panel of the button that made it. Return and
// Space given afterwards reach the control the new screen names (here made
// to count instead of acting), never the hidden one: no request reaches the
// line.
TEST_F(ScreenChange, ReturnAndSpaceReachOnlyTheControlOnScreen) {
  struct Row {
    const char* name;
    std::function<void(sim::SimulatedLine&)> change;
    TButton* TfrmMain::*next;
  };
  const auto toWizard = [this](sim::SimulatedLine&) { connectManually(Answer::Yes); };
  const auto toMonitor = [this](sim::SimulatedLine&) { connectManually(Answer::No); };
  const auto toAdjustment = [this, toMonitor](sim::SimulatedLine& line) {
    toMonitor(line);
    press(window_->sButton1);
    // The step screen shows its Next with the reading in adjustment mode.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->btContinue->OnScreen(); }, 5000));
  };
  const auto toThreshold = [this, toAdjustment](sim::SimulatedLine& line) {
    toAdjustment(line);
    press(window_->btContinue);
    ASSERT_TRUE(window_->btEndSetting->OnScreen());
  };
  const Row rows[] = {
      {"the search choice to the search, then No",
       [this](sim::SimulatedLine&) {
         answerer_.emplace(Answer::No);
         window_->btSelectNext->SetFocus();
         runSearch();
       },
       &TfrmMain::sButton1},
      {"the manual Next to the question, then Yes", toWizard, &TfrmMain::btNextStep},
      {"the manual Next to the question, then No", toMonitor, &TfrmMain::sButton1},
      {"Enter the configuration", toAdjustment, &TfrmMain::btContinue},
      {"the adjustment's Next", toThreshold, &TfrmMain::btEndSetting},
      {"Done",
       [this, toThreshold](sim::SimulatedLine& line) {
         toThreshold(line);
         press(window_->btEndSetting);
         ASSERT_TRUE(window_->sPanel3->OnScreen());
       },
       &TfrmMain::sButton1},
      {"the wizard's success",
       [this, toWizard](sim::SimulatedLine& line) {
         toWizard(line);
         while (WizardStep < 6) window_->btNextStep->Click();
         line.updateSensor(7, [](sim::SensorConfig& c) { c.mode = 2; });
         press(window_->btNextStep);
         ASSERT_EQ(WizardStep, 7);
       },
       &TfrmMain::sButton1},
  };
  for (const Row& row : rows) {
    for (const bool active : {true, false}) {
      SCOPED_TRACE(::testing::Message() << row.name << (active ? ", window active" : ", window not active"));
      start(0);
      sim::SimulatedLine& line = showWithOneSensor();
      keys_->setActive(active);
      row.change(line);
      // After the question the window is active again, or another window
      // has taken the focus meanwhile.
      keys_->setActive(active);
      ui::stopPollingThread();  // its reads are no key's
      TButton* next = window_->*row.next;
      int nextPressed = 0;
      next->OnClick = [&nextPressed](TObject*) { ++nextPressed; };
      line.clearLog();

      keys_->key(Qt::Key_Return);
      keys_->key(Qt::Key_Space, QStringLiteral(" "));
      QTest::qWait(150);  // a timer that a key started would have fired

      EXPECT_EQ(framesOf(line), std::vector<Frame>{}) << "a hidden control took a key";
      EXPECT_FALSE(window_->TimerSearch->Enabled());
      EXPECT_EQ(SensorCount, 1);
      QWidget* focus = window_->focusWidget();
      ASSERT_NE(focus, nullptr) << "no control has the focus";
      EXPECT_EQ(focus, next) << "the focus is on " << focus->objectName().toStdString();
      EXPECT_TRUE(focus->isVisibleTo(window_));
      EXPECT_TRUE(focus->isEnabled());
      EXPECT_EQ(nextPressed, 2) << "Return and Space did not reach " << next->Name().toStdString();
      answerer_.reset();
      keys_.reset();
    }
  }
}

// The search and the manual connection run once a run, however they are
// reached again: no request, no number counted twice.
TEST_F(ScreenChange, TheSearchAndTheConnectionRunOnceARun) {
  {
    SCOPED_TRACE("the search");
    sim::SimulatedLine& line = showWithOneSensor();
    answerer_.emplace(Answer::No);
    runSearch();
    ASSERT_EQ(SensorCount, 1);
    ui::stopPollingThread();
    line.clearLog();
    window_->TimerSearch->OnTimer(window_->TimerSearch);
    EXPECT_EQ(framesOf(line), std::vector<Frame>{});
    EXPECT_EQ(SensorCount, 1);
    EXPECT_EQ(window_->cbAddress->Items().toStringList(), QStringList{"  7"});
  }
  {
    SCOPED_TRACE("the manual connection");
    start(0);
    sim::SimulatedLine& line = showWithOneSensor();
    connectManually(Answer::No);
    ASSERT_EQ(SensorCount, 1);
    ui::stopPollingThread();
    line.clearLog();
    window_->btManualNext->Click();
    EXPECT_EQ(framesOf(line), std::vector<Frame>{});
    EXPECT_EQ(SensorCount, 1);
  }
  answerer_.reset();
  keys_.reset();
}

// A later start, with a language stored: the search choice's Next has the
// keyboard once the window shows, and one Return starts the search.
TEST_F(ScreenChange, ALaterStartHasTheKeyboardOnTheChoicesNext) {
  std::vector<sim::SensorConfig> sensors;
  for (int n = 0; n < 32; ++n) sensors.push_back({.number = n, .model = 16});  // a quick sweep
  sim::SimulatedLine& line = addLine(sensors);
  usePorts({{3, &line}});
  keys_.emplace(window_);
  keys_->show();
  ASSERT_TRUE(window_->pnSelect->OnScreen());
  QWidget* focus = QApplication::focusWidget();
  EXPECT_EQ(focus, window_->btSelectNext)
      << "the keyboard is on " << (focus != nullptr ? focus->objectName().toStdString() : "nothing");

  bool searched = false;
  const TNotifyEvent search = window_->TimerSearch->OnTimer;
  window_->TimerSearch->OnTimer = [&searched, search](TObject* sender) {
    search(sender);
    searched = true;
  };
  answerer_.emplace(Answer::No);
  keys_->key(Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&searched] { return searched; }, 60000)) << "Return started no search";
  EXPECT_EQ(firstFramesOf(line, 32), sweepFrames());
  EXPECT_EQ(SensorCount, 32);
  answerer_.reset();
  keys_.reset();
}

// Shows the tool's boxes for real, not captured, for as long as it lives,
// and closes each one by its button (the question by the answer asked
// for) once it is the active window, as the installer would.
class RealBoxes {
 public:
  RealBoxes(ui_test::StartupRun& run, bool yes) : run_(run), yes_(yes) {
    captured_ = platform::setMessageBoxHook({});
    TApplication::setErrorBox(nullptr);
    closer_.setInterval(5);
    QObject::connect(&closer_, &QTimer::timeout, [this] { closeActiveBox(); });
    closer_.start();
  }
  ~RealBoxes() {
    platform::setMessageBoxHook(std::move(captured_));
    TApplication::setErrorBox([run = &run_](const QString&, const QString& message) {
      run->errorBoxes.append(message);
    });
  }
  RealBoxes(const RealBoxes&) = delete;
  RealBoxes& operator=(const RealBoxes&) = delete;

  int closed = 0;

 private:
  void closeActiveBox() {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr || QApplication::activeWindow() != box || !box->isVisible()) return;
    ++closed;
    if (auto* question = qobject_cast<TfrmMasterSetting*>(box)) {
      (yes_ ? question->sButton1 : question->sButton2)->Click();
    } else if (auto* button = box->findChild<QAbstractButton*>()) {
      button->click();
    }
  }

  ui_test::StartupRun& run_;
  bool yes_;
  platform::MessageBoxHook captured_;
  QTimer closer_;
};

// Every box the tool shows, closed by its button: the window it came from
// is the active one again, with the keyboard on the control the screen
// names, and nobody but the tool activates it (as where no window manager
// gives the focus back).
TEST_F(ScreenChange, AfterEachBoxTheWindowHasTheKeyboardAgain) {
  const auto connect = [this] {
    openManualPanel();
    window_->cbCOM->userChoose(0);
    window_->edNumber->SetText(QStringLiteral("7"));
    press(window_->btManualNext);
  };
  struct Row {
    const char* name;
    bool yes;  // the question's answer
    std::function<void(sim::SimulatedLine&)> toBoxes;
    int boxes;
    TButton* TfrmMain::*focus;
  };
  const Row rows[] = {
      {"the question, No", false, [&](sim::SimulatedLine&) { connect(); }, 1, &TfrmMain::sButton1},
      {"the question, Yes", true, [&](sim::SimulatedLine&) { connect(); }, 1, &TfrmMain::btNextStep},
      {"the number refused", false,
       [&](sim::SimulatedLine&) {
         connect();
         ui::stopPollingThread();
         press(window_->btChangeAddr);
         window_->edAddr->SetText(QStringLiteral("7"));  // its own number
         press(window_->btOk);
       },
       2, &TfrmMain::btChangeAddr},
      {"the wizard's success", true,
       [&](sim::SimulatedLine& line) {
         connect();
         while (WizardStep < 6) window_->btNextStep->Click();
         line.updateSensor(7, [](sim::SensorConfig& c) { c.mode = 2; });
         press(window_->btNextStep);
       },
       2, &TfrmMain::sButton1},
      {"the manual connection's error box", false,
       [&](sim::SimulatedLine&) {
         openManualPanel();
         window_->cbCOM->SetText(QStringLiteral("COMx"));
         press(window_->btManualNext);
       },
       1, &TfrmMain::btManualNext},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start(0);
    sim::SimulatedLine& line = showWithOneSensor();
    {
      RealBoxes boxes(*run_, row.yes);
      row.toBoxes(line);
      EXPECT_EQ(boxes.closed, row.boxes) << "a box did not have the keyboard";
    }
    ui::stopPollingThread();
    EXPECT_TRUE(QTest::qWaitFor([this] { return window_->isActiveWindow(); }, 2000))
        << "the window did not take the focus back";
    TButton* focus = window_->*row.focus;
    EXPECT_EQ(QApplication::focusWidget(), focus)
        << "the keyboard is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    EXPECT_TRUE(focus->OnScreen());
    keys_.reset();
  }
}

// The threshold screen, laid out by a reading because the sensor went there
// by itself after the wizard, shows its own Done alone: not the wizard's
// Back and Next, which lead nowhere there.
TEST_F(ScreenChange, TheThresholdScreenShowsOnlyItsOwnButtons) {
  sim::SimulatedLine& line = showWithOneSensor();
  connectManually(Answer::Yes);
  while (WizardStep < 6) window_->btNextStep->Click();
  line.updateSensor(7, [](sim::SensorConfig& c) { c.mode = 2; });
  press(window_->btNextStep);
  ASSERT_EQ(WizardStep, 7);
  ASSERT_TRUE(window_->btNextStep->Visible()) << "the wizard's buttons keep their own flags";

  line.updateSensor(7, [](sim::SensorConfig& c) { c.mode = 2; });  // its own key pressed
  ASSERT_TRUE(QTest::qWaitFor([this] { return window_->btEndSetting->OnScreen(); }, 5000));
  ui::stopPollingThread();
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full layout" : "reduced layout");
    window_->ThresholdLayout(full);
    EXPECT_FALSE(window_->btBack->OnScreen());
    EXPECT_FALSE(window_->btNextStep->OnScreen());
    EXPECT_FALSE(window_->btContinue->OnScreen());
    EXPECT_TRUE(window_->btEndSetting->OnScreen());
    EXPECT_EQ(window_->focusWidget(), window_->btEndSetting);
  }
}

// The first-launch list hides with its choice. Keys given after it, with
// the window active or not, choose nothing more: the language stays, and
// Settings.ini keeps what the choice wrote.
TEST(FirstLaunchList, OnceChosenTakesNoKey) {
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active ? "window active" : "window not active");
    ui::resetSharedState();
    ui_test::StartupRun run;
    TfrmMain* form = run.createWindow();
    ASSERT_NE(form, nullptr);
    WindowKeys keys(form);
    keys.show();
    ASSERT_EQ(form->focusWidget(), form->cbLanguage) << "the list is the one control on screen";
    form->cbLanguage->userChoose(2);  // Deutsch
    ASSERT_EQ(LanguageIndex, 2);
    EXPECT_EQ(form->focusWidget(), form->btSelectNext) << "the choice's Next is the control to use next";
    const QByteArray stored = run.settingsText();
    const QString caption = form->Caption();
    int nextPressed = 0;
    form->btSelectNext->OnClick = [&nextPressed](TObject*) { ++nextPressed; };
    keys.setActive(active);

    keys.key(Qt::Key_E, QStringLiteral("e"));
    keys.key(Qt::Key_U, QStringLiteral("u"));
    keys.key(Qt::Key_Return);
    keys.key(Qt::Key_Down);
    keys.key(Qt::Key_PageDown);

    EXPECT_EQ(LanguageIndex, 2);
    EXPECT_EQ(form->Caption(), caption);
    EXPECT_EQ(run.settingsText(), stored);
    EXPECT_FALSE(form->cbLanguage->Visible());
    // The arrow keys may move it on among the choice's controls, never off
    // the screen.
    ASSERT_NE(form->focusWidget(), nullptr);
    EXPECT_TRUE(form->focusWidget()->isVisibleTo(form));
    EXPECT_TRUE(form->focusWidget()->isEnabled());
    EXPECT_EQ(nextPressed, 1) << "Return did not reach the choice's Next";
    form->hide();
  }
}

}  // namespace
}  // namespace search_test
