#pragma once
// Shared by the search tests: the main window started in a working folder of
// its own with a stored language, simulated sensor lines named to the tool
// through VELMORA_SERIALCOMM, the setup-wizard question answered as a user
// would, and the sweep run through its timer as the tool runs it.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "link/device.h"
#include "link/frames.h"
#include "link/serial_port.h"
#include "platform/screen.h"
#include "frame_support.h"
#include "simulated_line.h"
#include "ui/Mastersettingform.h"
#include "ui/MainForm.h"
#include "ui/format.h"
#include "ui/search.h"
#include "ui_support.h"

namespace search_test {

using test_frames::Frame;
using test_frames::controlFrame;
using test_frames::identifyFrame;
using test_frames::stateFrame;

using test_frames::framesOf;

// The first `count` requests the line received (all of them when fewer came).
inline std::vector<Frame> firstFramesOf(const sim::SimulatedLine& line, std::size_t count) {
  std::vector<Frame> frames = framesOf(line);
  if (frames.size() > count) frames.resize(count);
  return frames;
}

// The requests of the first poll of sensor `number` that starts in a mode
// needing `passes` passes of the mode cycle.
inline std::vector<Frame> pollFrames(int number, int passes) {
  std::vector<Frame> out{identifyFrame(number), controlFrame(number, KeyNone), stateFrame(number)};
  for (int i = 0; i < passes; ++i) {
    out.push_back(controlFrame(number, KeyMode));
    out.push_back(controlFrame(number, KeyNone));
  }
  return out;
}

// The sweep's identify requests, numbers 0 to 31; those in `askedTwice`
// (whose first reply came but failed) twice in a row.
inline std::vector<Frame> sweepFrames(const std::vector<int>& askedTwice = {}) {
  std::vector<Frame> out;
  for (int n = 0; n < 32; ++n) {
    out.push_back(identifyFrame(n));
    if (std::find(askedTwice.begin(), askedTwice.end(), n) != askedTwice.end()) out.push_back(identifyFrame(n));
  }
  return out;
}

inline int countFrames(const std::vector<Frame>& frames, const Frame& wanted) {
  return static_cast<int>(std::count(frames.begin(), frames.end(), wanted));
}

// True when another program could open the device now, i.e. the tool does
// not hold it.
inline bool portFree(const sim::SimulatedLine& line) {
  SerialPort probe;
  PortSettings s;
  s.portName = line.slavePath().c_str();
  s.timeoutMs = 50;
  probe.Configure(s);
  const bool free = probe.Open() == 0;
  probe.Close();
  return free;
}

// What the question dialog showed when the test answered it.
struct DialogSeen {
  int shown = 0;
  QString caption;
  QString yes;
  QString no;
  QString question;
  bool yesFocused = false;
};

// Yes or No by a click, or Caller: the test's own step answers.
enum class Answer { Yes, No, Caller };

// Answers the question dialog once it is on screen. `beforeAnswer` runs on
// the shown dialog first (e.g. to try to close it without an answer).
class DialogAnswerer {
 public:
  explicit DialogAnswerer(Answer answer, std::function<void(TfrmMasterSetting&)> beforeAnswer = {})
      : answer_(answer), beforeAnswer_(std::move(beforeAnswer)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }

  DialogSeen seen;

 private:
  void poll() {
    TfrmMasterSetting* dialog = frmMasterSetting;
    if (dialog == nullptr || !dialog->isVisible() || dialog == answered_) return;
    answered_ = dialog;
    ++seen.shown;
    seen.caption = dialog->Caption();
    seen.yes = dialog->sButton1->Caption();
    seen.no = dialog->sButton2->Caption();
    seen.question = dialog->lbMasterSetting->Caption();
    seen.yesFocused = dialog->focusWidget() == dialog->sButton1;
    if (beforeAnswer_) beforeAnswer_(*dialog);
    if (answer_ == Answer::Caller || !answered_) return;
    (answer_ == Answer::Yes ? dialog->sButton1 : dialog->sButton2)->Click();
  }

  Answer answer_;
  std::function<void(TfrmMasterSetting&)> beforeAnswer_;
  QPointer<TfrmMasterSetting> answered_;
  QTimer timer_;
};

// The window started with a stored language, the globals of a fresh run,
// a large screen, and the lines the test names as the machine's ports.
class SearchWindow : public ::testing::Test {
 protected:
  void SetUp() override { start(0); }

  void TearDown() override {
    run_.reset();  // stops the polling thread before the lines go
    if (ThePort != nullptr) ThePort->Close();
    qunsetenv("VELMORA_SERIALCOMM");
    ui::setPortLister(nullptr);
    ui::setSoundPlayer(nullptr);
    ui::setFormatLocale(std::nullopt);
    platform::setScreenSizeOverride(std::nullopt);
  }

  // Starts the window anew with Settings.ini holding `language`.
  void start(int language) {
    run_.reset();
    ui::resetSharedState();
    PortNumbers.clear();
    if (ThePort != nullptr) ThePort->Close();
    ThePortSettings = PortSettings{};
    platform::setScreenSizeOverride(QSize(1280, 1024));
    run_ = std::make_unique<ui_test::StartupRun>(
        QByteArray("[General]\r\nLanguage=") + QByteArray::number(language) + "\r\n");
    window_ = run_->createWindow();
    ASSERT_NE(window_, nullptr);
  }

  // A new line with these sensors.
  sim::SimulatedLine& addLine(std::vector<sim::SensorConfig> sensors = {}, sim::LineOptions options = {}) {
    lines_.push_back(std::make_unique<sim::SimulatedLine>(std::move(sensors), options));
    return *lines_.back();
  }

  // Names the machine's serial ports: COM numbers with their lines, in list
  // order.
  void usePorts(const std::vector<std::pair<int, sim::SimulatedLine*>>& ports) {
    std::string text;
    for (const auto& [com, line] : ports) {
      if (!text.empty()) text += ';';
      text += line->serialCommEntry(com);
    }
    qputenv("VELMORA_SERIALCOMM", QByteArray::fromStdString(text));
  }

  // Chooses the automatic search and waits until its one run has ended.
  void runSearch() {
    bool done = false;
    const TNotifyEvent original = window_->TimerSearch->OnTimer;
    window_->TimerSearch->OnTimer = [&done, original](TObject* sender) {
      struct Mark {
        bool& done;
        ~Mark() { done = true; }
      } mark{done};
      original(sender);
    };
    window_->rbAuto->SetChecked(true);
    window_->btSelectNext->Click();
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 120000)) << "the search did not end";
  }

  // Chooses the manual way.
  void openManualPanel() {
    window_->rbManual->SetChecked(true);
    window_->btSelectNext->Click();
  }

  // One manual try with port text `port` and number text `number`.
  void tryManual(const QString& port, const QString& number) {
    window_->cbCOM->SetText(port);
    window_->edNumber->SetText(number);
    window_->btManualNext->Click();
  }

  QStringList errorBoxes() const { return run_->errorBoxes; }
  QString workPath() const { return run_->workPath(); }

  std::vector<std::unique_ptr<sim::SimulatedLine>> lines_;
  std::unique_ptr<ui_test::StartupRun> run_;
  TfrmMain* window_ = nullptr;
};

}  // namespace search_test
