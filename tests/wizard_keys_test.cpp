// One press of Return or Space is one click, as a double click is: the
// first click brings a screen (or turns Next into Done) without waiting for
// the installer, and a second press 60 ms later, or the window system's
// repeat of a held key, must not click what the focus finds there. A press
// after the double-click interval acts as always. The keys go through Qt's
// own queue to the window, stamped as the window system stamps them.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStyleHints>
#include <QThread>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <cstdint>
#include <functional>

#include "platform/exchange_mark.h"
#include "platform/input_gate.h"
#include "wizard_window_input.h"

namespace {

using namespace wizard_test;

// How the keys follow the first press.
enum class Second {
  Press,
  // The window system's repeat of the first, still held: a release and a
  // press of one stamp, marked as a repeat by Qt or not (Qt marks the pair
  // only when it finds both in its queue at once).
  MarkedRepeat,
  UnmarkedRepeat,
};

struct Keys {
  const char* what;
  int code;
  Second second;
  // The second press this long after the first; beyond the double-click
  // interval when `pastInterval`.
  std::int64_t afterMs;
  bool pastInterval;
  // The second press is a click of its own.
  bool acts;
};

const Keys kKeys[] = {
    {"Return twice, 60 ms apart", Qt::Key_Return, Second::Press, 60, false, false},
    {"Space twice, 60 ms apart", Qt::Key_Space, Second::Press, 60, false, false},
    {"Return held, its repeat marked", Qt::Key_Return, Second::MarkedRepeat, 100, true, false},
    {"Return held, its repeat unmarked", Qt::Key_Return, Second::UnmarkedRepeat, 100, true, false},
    {"Return, then Return past the interval", Qt::Key_Return, Second::Press, 100, true, true},
};

struct KeyScreen;

class KeyClicks : public WindowInputBase {
 public:
  // What the screens' rows below use of the fixture.
  sim::SimulatedLine& line() { return *line_; }
  TfrmMain& window() { return *window_; }
  int sensorMode() { return line_->sensor(1)->mode; }
  void open(std::function<void(TfrmMasterSetting&)> answer = {}) { openWizard({sim::SensorConfig{}}, std::move(answer)); }
  void show() { showWindow(); }
  void forward(int step) { forwardTo(step); }

  // The settings sequence's adjustment screen as the polling shows it
  // after the entry's key.
  void toAdjustmentScreen() {
    window_->PanelStep->Hide();
    window_->PanelSetup->Hide();
    window_->ShowMonitorPanels();
    window_->sButton1->Click();
    window_->AdjustmentLayout(true);
  }

  // The window shown, the focus on `button`, the line's log emptied, and
  // the first press given to the window.
  void giveOn(TButton* button, const std::function<void(QWindow*)>& give) {
    showWindow();
    button->SetFocus();
    line_->clearLog();
    give(window_->windowHandle());
  }

 protected:
  void SetUp() override {
    WindowInputBase::SetUp();
    // The hold sees no exchange here: whether a handler outlasts 60 ms on
    // this machine is not the question, and the second click must go
    // either way.
    TApplication::setInputGate(platform::InputGate({[] { return platform::steadyMs(); },
                                                    [] { return platform::ExchangeMark{}; },
                                                    [] { return QThread::currentThread()->loopLevel(); }}));
  }

  void TearDown() override {
    TApplication::setInputGate(platform::InputGate());
    WindowInputBase::TearDown();
  }

  static void keyEvent(QWindow* to, QEvent::Type type, int code, ulong stamp, bool repeat = false) {
    const QString text = code == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        to, stamp, type, code, Qt::NoModifier, text, repeat);
  }

  int modeKeys() const {
    int n = 0;
    for (const Frame& f : frames()) n += f == controlFrame(1, KeyMode) ? 1 : 0;
    return n;
  }

  void run(const KeyScreen& screen, const Keys& keys);
};

using Give = std::function<void(QWindow*)>;


// A screen, the button its keys are given to, and what one click of it and
// two bring.
struct KeyScreen {
  const char* name;
  // Brings the screen with the focus on the button and gives the first
  // press to the window it is on (`give`).
  std::function<void(KeyClicks&, const Give& give)> to;
  // What the sensor's next reading shows after the first click, where the
  // screen comes that way.
  std::function<void(KeyClicks&)> reading;
  std::function<bool(KeyClicks&)> once;
  std::function<bool(KeyClicks&)> twice;
};

const KeyScreen kScreens[] = {
    {"the question's Yes",
     [](KeyClicks& t, const Give& give) {
       t.show();
       t.open([give](TfrmMasterSetting& question) {
         ASSERT_EQ(question.focusWidget(), question.sButton1);
         give(question.windowHandle());
       });
     },
     {},
     [](KeyClicks&) { return WizardStep == 1; },
     [](KeyClicks&) { return WizardStep == 2; }},
    {"step 4's Next",
     [](KeyClicks& t, const Give& give) {
       t.open();
       t.forward(4);
       t.giveOn(t.window().btNextStep, give);
     },
     {},
     [](KeyClicks&) { return WizardStep == 5; },
     [](KeyClicks&) { return WizardStep == 6; }},
    {"step 5's Next",
     [](KeyClicks& t, const Give& give) {
       t.open();
       t.forward(5);
       t.giveOn(t.window().btNextStep, give);
     },
     // The threshold step's reading has the sensor in threshold mode.
     [](KeyClicks& t) { t.line().updateSensor(1, [](sim::SensorConfig& s) { s.mode = 2; }); },
     [](KeyClicks&) { return WizardStep == 6; },
     [](KeyClicks&) { return WizardStep == 7; }},
    {"Enter the configuration",
     [](KeyClicks& t, const Give& give) {
       t.open();
       t.window().PanelStep->Hide();
       t.window().PanelSetup->Hide();
       t.window().ShowMonitorPanels();
       t.giveOn(t.window().sButton1, give);
     },
     [](KeyClicks& t) { t.window().AdjustmentLayout(true); },
     [](KeyClicks& t) { return t.window().btContinue->OnScreen() && t.sensorMode() == 1; },
     [](KeyClicks& t) { return t.window().btEndSetting->OnScreen(); }},
    {"the adjustment screen's Next",
     [](KeyClicks& t, const Give& give) {
       t.open();
       t.toAdjustmentScreen();
       t.giveOn(t.window().btContinue, give);
     },
     {},
     [](KeyClicks& t) { return t.window().btEndSetting->OnScreen() && t.sensorMode() == 2; },
     [](KeyClicks& t) { return t.window().sPanel3->OnScreen() && t.sensorMode() == 0; }},
    {"Done",
     [](KeyClicks& t, const Give& give) {
       t.open();
       t.toAdjustmentScreen();
       t.window().btContinue->Click();
       ASSERT_TRUE(t.window().btEndSetting->OnScreen());
       t.giveOn(t.window().btEndSetting, give);
     },
     {},
     [](KeyClicks& t) {
       return t.window().sPanel3->OnScreen() && !t.window().PanelStep->OnScreen() && t.sensorMode() == 0;
     },
     [](KeyClicks& t) { return t.window().PanelStep->OnScreen() && t.sensorMode() == 1; }},
};

void KeyClicks::run(const KeyScreen& screen, const Keys& keys) {
  const auto interval = static_cast<std::int64_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  const ulong first = now();
  const ulong second = first + static_cast<ulong>(keys.afterMs + (keys.pastInterval ? interval : 0));
  const bool held = keys.second != Second::Press;
  screen.to(*this, [&](QWindow* to) {
    keyEvent(to, QEvent::KeyPress, keys.code, first);
    if (!held) keyEvent(to, QEvent::KeyRelease, keys.code, first + 30);
  });
  deliver();
  if (screen.reading) screen.reading(*this);
  ASSERT_TRUE(screen.once(*this)) << "the first press did not click";
  // Wherever the focus went: the window system gives keys to the window
  // that has the keyboard.
  QWindow* to = window_->windowHandle();
  if (held) {
    const bool marked = keys.second == Second::MarkedRepeat;
    keyEvent(to, QEvent::KeyRelease, keys.code, second, marked);
    keyEvent(to, QEvent::KeyPress, keys.code, second, marked);
  } else {
    keyEvent(to, QEvent::KeyPress, keys.code, second);
  }
  keyEvent(to, QEvent::KeyRelease, keys.code, second + 30);
  deliver();
  if (keys.acts) {
    EXPECT_TRUE(screen.twice(*this)) << "a press past the double-click interval did not act";
  } else {
    EXPECT_TRUE(screen.once(*this)) << "the second press clicked";
    EXPECT_LE(modeKeys(), 1);
  }
}

TEST_F(KeyClicks, OnePressOfReturnOrSpaceIsOneClick) {
  for (const KeyScreen& screen : kScreens) {
    for (const Keys& keys : kKeys) {
      SCOPED_TRACE(::testing::Message() << screen.name << ", " << keys.what);
      run(screen, keys);
      TearDown();
      SetUp();
    }
  }
}

}  // namespace
