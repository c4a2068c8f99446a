// The header's logo link and the identify timer.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>

#include <vector>

#include "lang/slots.h"
#include "link/device.h"
#include "link/serial_port.h"
#include "simulated_line.h"
#include "ui_support.h"

namespace {

using ui_test::StartupRun;

// ---------------------------------------------------------------- logo

struct PageRow {
  const char* name;
  QByteArray settings;
  const char* opened;  // null: nothing is opened
};

TEST(Links, LogoOpensOnlyAnAbsoluteWebAddressFromTheSettings) {
  const PageRow rows[] = {
      {"no address set", "[General]\nLanguage=0\n", nullptr},
      {"empty address", "[General]\nWebPage=\n", nullptr},
      {"https", "[General]\nWebPage=https://velmora.example/support\n",
       "https://velmora.example/support"},
      {"http with blanks around", "[General]\nWebPage=  http://velmora.example/  \n",
       "http://velmora.example/"},
      {"local file", "[General]\nWebPage=file:///etc/passwd\n", nullptr},
      {"other scheme", "[General]\nWebPage=javascript:alert(1)\n", nullptr},
      {"ftp", "[General]\nWebPage=ftp://velmora.example/\n", nullptr},
      {"no scheme", "[General]\nWebPage=velmora.example\n", nullptr},
      {"blanks inside", "[General]\nWebPage=https://x.example/a b\n", nullptr},
  };
  for (const PageRow& row : rows) {
    SCOPED_TRACE(row.name);
    StartupRun run(row.settings);
    TfrmMain* form = run.createWindow();
    std::vector<QUrl> opened;
    // Opening is swapped for a recorder, so a row only logs the URL and nothing is launched;
    // returning true reports the open as done.
    ui::setUrlOpener([&](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
    form->Image3->Click();
    // Reset before the checks, so no later click reaches this lambda after `opened` has gone out
    // of scope.
    ui::setUrlOpener(nullptr);

    if (row.opened == nullptr) {
      // The streamed text is only evaluated when the check fails, that is when `opened` holds a
      // URL, so front() never runs on an empty vector.
      EXPECT_TRUE(opened.empty()) << opened.front().toString().toStdString();
    } else {
      // An ASSERT failure here ends the whole test, so later rows are not run.
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened.front(), QUrl(QString::fromLatin1(row.opened)));
    }
    // A logo click must neither raise an error box nor show a message, whether or not an address
    // is opened.
    EXPECT_TRUE(run.errorBoxes.isEmpty());
    EXPECT_EQ(run.messages.count(), 0);
  }
}

// ---------------------------------------------------------------- identify timer

struct DeviceSnapshot {
  // Plain copies of the device's atomic fields, so two moments can be compared with the defaulted
  // ==.
  int address, lineState, reportedMode, letter, rawValue, thresholdRaw, speedCode, currentMode;
  float supplyVolts;
  bool operator==(const DeviceSnapshot&) const = default;
};

// Each field is loaded on its own, so the snapshot is field by field, not one atomic read of the
// device.
DeviceSnapshot snapshot(const VELMTARVEK1& d) {
  return {d.address.load(),   d.lineState.load(),   d.reportedMode.load(), d.letter.load(),
          d.rawValue.load(),  d.thresholdRaw.load(), d.speedCode.load(),   d.currentMode.load(),
          d.supplyVolts.load()};
}

QStringList panelTexts(const TfrmMain& form) {
  QStringList texts;
  // Panels 0 to 4 are read, the five panels the status bar is checked with.
  for (int i = 0; i < 5; ++i) texts << form.StatusBar1->PanelText(i);
  return texts;
}

struct TimerRow {
  const char* name;
  bool sensorPresent;
};

// The answer changes nothing of the device; it names the sensor's model in
// status-bar panel 0, and no answer leaves the status bar as it was.
TEST(Links, IdentifyTimerAsksTheSensorInUseAndTakesOnlyItsModel) {
  const TimerRow rows[] = {{"sensor answers", true}, {"sensor silent", false}};
  for (const TimerRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The override is set before createWindow; the ASSERT below shows the window took the
    // shortened 20 ms interval.
    ui_test::TimingOverride timing;
    timing->reqIdMs = 20;
    StartupRun run(QByteArray("[General]\nLanguage=0\n"));
    TfrmMain* form = run.createWindow();
    ASSERT_EQ(form->Timer_ReqID->Interval(), 20);

    std::vector<sim::SensorConfig> sensors;
    // Only sensor number 1 is on the line, with model 16; the silent row leaves the line empty.
    if (row.sensorPresent) sensors.push_back({.number = 1, .model = 16});
    sim::SimulatedLine line(sensors);
    PortSettings settings;
    settings.portName = line.slavePath().c_str();
    settings.portNumber = 3;
    settings.baudIndex = 0;
    settings.timeoutMs = 30;
    ThePort->Configure(settings);
    ASSERT_EQ(ThePort->Open(), 0);

    // Taken after the port is open and before the timer starts, so only the timer's work can
    // differ afterwards.
    const DeviceSnapshot before = snapshot(*TheDevice);
    const QStringList panelsBefore = panelTexts(*form);
    const QString stateBefore = form->lbState->Caption();

    form->Timer_ReqID->SetEnabled(true);
    QElapsedTimer clock;
    clock.start();
    // The loop waits for three identify frames, giving up after 5 s.
    while (line.frames().size() < 3 && clock.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    form->Timer_ReqID->SetEnabled(false);
    ThePort->Close();

    const std::vector<sim::ReceivedFrame> frames = line.frames();
    ASSERT_GE(frames.size(), 3u);
    for (const sim::ReceivedFrame& f : frames) {
      // Each request is three bytes; only the address and the command byte are checked here.
      ASSERT_EQ(f.bytes.size(), 3u);
      EXPECT_EQ(f.bytes[0], 1);     // the sensor in use
      EXPECT_EQ(f.bytes[1], 0x05);  // identify
    }
    EXPECT_EQ(snapshot(*TheDevice), before);
    QStringList panelsAfter = panelsBefore;
    // Only panel 0 may change, and only when the sensor answers; a silent line leaves all five
    // panels as they were.
    if (row.sensorPresent) panelsAfter[0] = MsgModel16;
    EXPECT_EQ(panelTexts(*form), panelsAfter);
    EXPECT_EQ(form->lbState->Caption(), stateBefore);
    EXPECT_TRUE(run.errorBoxes.isEmpty());
    EXPECT_EQ(run.messages.count(), 0);
  }
}

}  // namespace
