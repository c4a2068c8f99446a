#pragma once
// Shared by the polling tests: the main window started with English texts
// and shortened pauses, a simulated sensor line opened as the tool leaves
// it after a manual connection, and a record of what the live display did
// and of the alarm sounds it asked for.

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "lang/slots.h"
#include "link/device.h"
#include "link/frames.h"
#include "link/serial_port.h"
#include "frame_support.h"
#include "simulated_line.h"
#include "ui/MainForm.h"
#include "ui/TestThread.h"
#include "ui/format.h"
#include "ui_support.h"

namespace poll_test {

using test_frames::Frame;
using test_frames::controlFrame;
using test_frames::stateFrame;

class PollWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    timing_->pollPauseMs = 1;
    timing_->pollGapMs = 1;
    ui::resetSharedState();
    run_ = std::make_unique<ui_test::StartupRun>(QByteArray("[General]\r\nLanguage=0\r\n"));
    window_ = run_->createWindow();
    ASSERT_NE(window_, nullptr);
    ui::setDisplayObserver([this](ui::DisplayEvent e) { events.push_back(e); });
    ui::setSoundPlayer([this](const QString&) { ++sounds; });
    window_->ShowMonitorPanels();
  }

  void TearDown() override {
    ui::stopPollingThread();
    ui::setDisplayObserver(nullptr);
    ui::setSoundPlayer(nullptr);
    if (ThePort != nullptr) {
      ThePort->Close();
      ThePort->reopenIntervalMs = 1000;
    }
    run_.reset();
    line_.reset();
  }

  // Serves `sensors` on a new line and opens the port on it at 9600 baud
  // with a 150 ms time-out, the first sensor in hand.
  sim::SimulatedLine& connect(std::vector<sim::SensorConfig> sensors = {sim::SensorConfig{}},
                              sim::LineOptions options = {}) {
    line_ = std::make_unique<sim::SimulatedLine>(sensors, options);
    test_frames::openPortOn(*line_);
    TheDevice->address = static_cast<std::uint16_t>(sensors.empty() ? 1 : sensors.front().number);
    return *line_;
  }

  int count(ui::DisplayEvent e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

  // Waits with the event loop running, so the polling thread's displays run.
  bool waitFor(const std::function<bool()>& done, int ms = 5000) { return QTest::qWaitFor(done, ms); }

  ui_test::TimingOverride timing_;
  std::unique_ptr<ui_test::StartupRun> run_;
  std::unique_ptr<sim::SimulatedLine> line_;
  TfrmMain* window_ = nullptr;
  std::vector<ui::DisplayEvent> events;
  int sounds = 0;
};

}  // namespace poll_test
