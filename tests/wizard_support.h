#pragma once
// Shared by the wizard tests: the main window started with English texts,
// a simulated line opened as the tool leaves it after a manual connection,
// the question answered Yes, and the wizard's timers driven tick by tick
// (their intervals are made too long to fire by themselves, so every frame
// on the line comes from a step the test takes).

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lang/slots.h"
#include "link/device.h"
#include "link/frames.h"
#include "link/serial_port.h"
#include "search_support.h"
#include "simulated_line.h"
#include "ui/MainForm.h"
#include "ui/Mastersettingform.h"
#include "ui/TestThread.h"
#include "ui_support.h"

namespace wizard_test {

using search_test::controlFrame;
using search_test::Frame;
using search_test::identifyFrame;
using search_test::stateFrame;

using test_frames::speedFrame;

// `count` copies of `frames` one after the other.
inline std::vector<Frame> repeated(const std::vector<Frame>& frames, int count) {
  std::vector<Frame> out;
  for (int i = 0; i < count; ++i) out.insert(out.end(), frames.begin(), frames.end());
  return out;
}

inline std::vector<Frame> operator+(std::vector<Frame> a, const std::vector<Frame>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using ui_test::driveTimersByHand;
using ui_test::kNever;

class WizardWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    driveTimersByHand(timing_);
    ui::resetSharedState();
    run_ = std::make_unique<ui_test::StartupRun>(QByteArray("[General]\r\nLanguage=0\r\n"));
    window_ = run_->createWindow();
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override {
    ui::stopPollingThread();
    if (ThePort != nullptr) {
      ThePort->Close();
      ThePort->reopenIntervalMs = 1000;
    }
    run_.reset();
    line_.reset();
  }

  // Serves `sensors` on a new line, opens the port on it at 9600 baud with
  // a 150 ms time-out, fills the number lists as the search does, and
  // answers the question Yes (by a click, or by `answer`, which is given
  // the question once it shows and answers it itself). The first sensor is
  // in hand; the log starts empty.
  sim::SimulatedLine& openWizard(std::vector<sim::SensorConfig> sensors = {sim::SensorConfig{}},
                                 std::function<void(TfrmMasterSetting&)> answer = {}) {
    line_ = std::make_unique<sim::SimulatedLine>(sensors);
    test_frames::openPortOn(*line_);
    for (const auto& sensor : sensors) {
      FoundTable[sensor.number] = 1;
      const QString item = QStringLiteral("  ") + QString::number(sensor.number);
      window_->cbAddress->Items().Add(item);
      window_->cbStepAddress->Items().Add(item);
    }
    SensorCount = static_cast<int>(sensors.size());
    window_->cbAddress->SetItemIndex(0);
    window_->cbStepAddress->SetItemIndex(0);
    TheDevice->address = static_cast<std::uint16_t>(sensors.front().number);
    window_->Timer_ReqID->SetEnabled(true);  // as the search leaves it

    search_test::DialogAnswerer answerer(answer ? search_test::Answer::Caller : search_test::Answer::Yes,
                                         std::move(answer));
    frmMasterSetting = new TfrmMasterSetting(nullptr);
    frmMasterSetting->ShowModal();
    EXPECT_EQ(WizardStep, 1);
    line_->clearLog();
    return *line_;
  }

  std::vector<Frame> frames() const { return search_test::framesOf(*line_); }

  // One tick of a wizard timer, as the timer would deliver it.
  void tick(TTimer* timer) {
    ASSERT_TRUE(timer->Enabled()) << timer->objectName().toStdString() << " is not running";
    timer->OnTimer(timer);
  }

  void next() { window_->btNextStep->Click(); }
  void back() { window_->btBack->Click(); }
  // Forward from the current step to `step`.
  void forwardTo(int step) {
    while (WizardStep < step) next();
  }

  ui_test::TimingOverride timing_;
  std::unique_ptr<ui_test::StartupRun> run_;
  std::unique_ptr<sim::SimulatedLine> line_;
  TfrmMain* window_ = nullptr;
};

}  // namespace wizard_test
