#pragma once
// Input given to the wizard's window as the window system gives it: through
// Qt's own queue, to the window, each event with its own time stamp. Input
// given "during" a handler is queued from inside it (its repaints).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>
#include <utility>

#include "platform/exchange_mark.h"
#include "wizard_support.h"

namespace wizard_test {

class WindowInputBase : public WizardWindow {
 protected:
  void TearDown() override {
    if (hook_ != nullptr) qApp->removeEventFilter(hook_.get());
    hook_.reset();
    WizardWindow::TearDown();
  }

  // The window system's stamp of an event given now; this machine's clock
  // unless a test runs the window system on another.
  virtual ulong now() const { return static_cast<ulong>(platform::steadyMs()); }
  // The hand reaches the mouse, right before its first move.
  virtual void handOnMouse() {}

  void showWindow() {
    window_->pnSelect->Hide();  // the search's choice, which the fixture skips
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    window_->activateWindow();
    // A hand on the mouse: the window system's clock is known from here on.
    handOnMouse();
    mouse(QEvent::MouseMove, window_->StatusBar1, now(), Qt::NoButton, Qt::NoButton);
    deliver();
  }

  void mouse(QEvent::Type type, QWidget* over, ulong stamp, Qt::MouseButtons buttons, Qt::MouseButton button) {
    const QPointF local(over->mapTo(window_, over->rect().center()));
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window_->windowHandle(), stamp, local, window_->mapToGlobal(local), buttons, button, type);
  }

  void click(QWidget* on, ulong stamp) {
    mouse(QEvent::MouseButtonPress, on, stamp, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, on, stamp, Qt::NoButton, Qt::LeftButton);
  }

  void key(int code, const QString& text, ulong stamp) {
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window_->windowHandle(), stamp, QEvent::KeyPress, code, Qt::NoModifier, text);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window_->windowHandle(), stamp + 30, QEvent::KeyRelease, code, Qt::NoModifier, text);
  }

  // What the window system queued, delivered as the loop does once the
  // window is free.
  static void deliver() {
    for (int pass = 0; pass < 5; ++pass) {
      QWindowSystemInterface::flushWindowSystemEvents();
      QCoreApplication::processEvents();
    }
  }

  // "+" on the threshold step, the sensor in threshold mode: a Space for
  // Done, which has the focus, given while "+" holds the window (from inside
  // its first repaint), then a click on Done 20 ms after the window is free.
  // The Space is dropped, the click taken.
  void spaceDuringPlusThenClickOnDone(sim::SimulatedLine& line) {
    window_->btNextStep->SetFocus();
    bool given = false;
    onFirstRepaintOf(window_->pbStepWaitTres, [this, &given] {
      key(Qt::Key_Space, QStringLiteral(" "), now());
      given = true;
    });

    click(window_->btStepPlus, now());
    deliver();
    ASSERT_TRUE(given) << "\"+\" did not run";
    EXPECT_EQ(line.sensor(1)->thresholdIndex, 11) << "\"+\" did not take its fifteen steps";
    EXPECT_EQ(WizardStep, 6) << "the Space given during \"+\" finished the wizard";
    EXPECT_EQ(line.sensor(1)->mode, 2);

    QTest::qWait(20);
    click(window_->btNextStep, now());
    deliver();
    EXPECT_EQ(WizardStep, 7) << "a click on Done once the window was free was not taken";
    EXPECT_EQ(line.sensor(1)->mode, 0);
  }

  // Runs `given` once, on the first repaint of `widget` (from inside the
  // handler that repaints it).
  void onFirstRepaintOf(QWidget* widget, std::function<void()> given) {
    struct Hook : QObject {
      QWidget* widget;
      std::function<void()> given;
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget && event->type() == QEvent::Paint && given) std::exchange(given, nullptr)();
        return false;
      }
    };
    auto hook = std::make_unique<Hook>();
    hook->widget = widget;
    hook->given = std::move(given);
    hook_ = std::move(hook);
    qApp->installEventFilter(hook_.get());
  }

 private:
  std::unique_ptr<QObject> hook_;
};

}  // namespace wizard_test
