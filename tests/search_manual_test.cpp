// The manual connection end to end: identification at 1200 baud, the
// line-wide speed setting, the reopening at 9600 baud, the poll and the
// question; failed tries; the number field; and the closing steps.

#include "search_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <iterator>

#include "fifo_guard.h"
#include "lang/slots.h"

namespace search_test {
namespace {

Frame speedSettingFrame() {
  const auto f = makeSettingRequest(BroadcastAddress, 1, 3);
  return {f.begin(), f.end()};
}

using ManualConnection = SearchWindow;

TEST_F(ManualConnection, AKnownSensorIsSetTo9600BaudPolledAndAsked) {
  start(9);  // Swedish: the question's buttons read "Ja" and "Nej"
  sim::SimulatedLine& line = addLine({{.number = 7, .model = 21}});
  usePorts({{12, &line}});
  openManualPanel();
  EXPECT_TRUE(window_->pnManual->Visible());
  EXPECT_FALSE(window_->pnSelect->Visible());
  EXPECT_EQ(window_->cbCOM->Items().toStringList(), QStringList{"COM12"});
  EXPECT_EQ(window_->cbCOM->ItemIndex(), -1);
  EXPECT_EQ(window_->cbCOM->Text(), "");
  EXPECT_EQ(window_->edNumber->Text(), "0");

  window_->cbCOM->userChoose(0);
  window_->edNumber->SetText("7");
  DialogAnswerer answer(Answer::Yes);
  window_->btManualNext->Click();

  std::vector<Frame> expected{identifyFrame(7), speedSettingFrame()};
  for (const Frame& f : pollFrames(7, 3)) expected.push_back(f);
  EXPECT_EQ(firstFramesOf(line, expected.size()), expected);
  EXPECT_EQ(line.lineSpeedSetting(), 3);
  EXPECT_EQ(line.slaveBaud(), 9600) << "the port was reopened at 9600 baud";
  EXPECT_EQ(ThePort->baudIndex, 3);
  EXPECT_EQ(ThePort->timeoutMs, 150);
  EXPECT_FALSE(portFree(line));

  EXPECT_EQ(FoundTable[7], 1);
  EXPECT_EQ(SensorCount, 1);
  EXPECT_EQ(window_->cbAddress->Items().toStringList(), QStringList{"  7"});
  EXPECT_EQ(window_->cbAddress->Text(), "  7");
  EXPECT_EQ(window_->cbStepAddress->Items().toStringList(), QStringList{"  7"});
  EXPECT_FALSE(window_->cbAddress->Enabled());
  EXPECT_EQ(window_->lbAddress2->Caption(), MsgOneSensor);
  EXPECT_EQ(window_->StatusBar1->PanelText(0), MsgModel21);
  EXPECT_EQ(window_->StatusBar1->PanelText(1), "COM 12");
  EXPECT_EQ(window_->StatusBar1->PanelText(2), MsgUniqueNumber + "7");
  EXPECT_FALSE(window_->pnManual->Visible());
  EXPECT_FALSE(window_->lbNotFound->Visible());
  EXPECT_TRUE(window_->Timer_ReqID->Enabled());
  EXPECT_EQ(answer.seen.shown, 1);
  EXPECT_EQ(answer.seen.caption, "Setup Wizard");
  EXPECT_EQ(answer.seen.yes, "Ja");
  EXPECT_EQ(answer.seen.no, "Nej");
  EXPECT_EQ(WizardStep, 1);
}

// Both sensors on the line answer the line-wide speed setting, one after
// the other at 1200 baud. The second answer is let pass before the port is
// opened again at 9600 baud, so the first poll of the sensor connected reads
// each reply as its own: it ends in normal mode, with the link shown as
// good, before the question.
TEST_F(ManualConnection, TwoSensorsAnsweringTheLineWideSettingLeaveThePollInStep) {
  sim::SimulatedLine& line = addLine({{.number = 5, .model = 16}, {.number = 6, .model = 19, .mode = 1}},
                                     {.pace = true, .everySensorAnswersBroadcast = true});
  usePorts({{3, &line}});
  openManualPanel();
  QString footer;
  int modeAtQuestion = -1;
  DialogAnswerer answer(Answer::Yes, [&](TfrmMasterSetting&) {
    footer = window_->lbStatus->Caption();
    modeAtQuestion = line.sensor(6)->mode;
  });
  tryManual("COM3", "6");

  ASSERT_EQ(answer.seen.shown, 1);
  EXPECT_EQ(modeAtQuestion, 0) << "the poll left the sensor out of normal mode";
  EXPECT_EQ(footer, MsgOk) << "the footer at the question";
  EXPECT_NE(footer, MsgLinkError);
  std::vector<Frame> expected{identifyFrame(6), speedSettingFrame()};
  for (const Frame& f : pollFrames(6, 2)) expected.push_back(f);
  EXPECT_EQ(firstFramesOf(line, expected.size()), expected);
  EXPECT_EQ(line.slaveBaud(), 9600);
  EXPECT_EQ(window_->StatusBar1->PanelText(0), MsgModel19);
  EXPECT_EQ(TheDevice->thresholdRaw.load(), sim::thresholdRawOfIndex(10));
  EXPECT_EQ(line.sensor(5)->mode, 0) << "the other sensor is left alone";
}

TEST_F(ManualConnection, AFailedTryLeavesThePanelForAnother) {
  sim::SimulatedLine& line = addLine({{.number = 7, .model = 16}, {.number = 2, .model = 24}});
  usePorts({{3, &line}});
  openManualPanel();
  DialogAnswerer answer(Answer::Yes);

  // A model the tool does not know: closed again, nothing new shown.
  tryManual("COM3", "2");
  EXPECT_FALSE(window_->lbNotFound->Visible());
  EXPECT_EQ(FoundTable[2], 0);
  EXPECT_TRUE(portFree(line));
  EXPECT_TRUE(window_->pnManual->Visible());

  // Nobody at the number: the not-found label, the port closed, no question.
  tryManual("COM3", "4");
  EXPECT_TRUE(window_->lbNotFound->Visible());
  EXPECT_TRUE(window_->pnManual->Visible());
  EXPECT_TRUE(portFree(line));
  EXPECT_EQ(SensorFound, 0);
  EXPECT_EQ(ThePort->baudIndex, 0);
  EXPECT_EQ(ThePort->timeoutMs, 300);
  EXPECT_EQ(TheDevice->address.load(), 4);
  EXPECT_EQ(answer.seen.shown, 0);
  EXPECT_FALSE(window_->Timer_ReqID->Enabled());

  tryManual("COM3", "7");
  EXPECT_EQ(answer.seen.shown, 1);
  EXPECT_FALSE(window_->pnManual->Visible());
  EXPECT_EQ(FoundTable[7], 1);
  EXPECT_EQ(SensorCount, 1);
  EXPECT_EQ(line.slaveBaud(), 9600);
  const auto frames = framesOf(line);
  ASSERT_GE(frames.size(), 4u);
  EXPECT_EQ(frames[0], identifyFrame(2));
  EXPECT_EQ(frames[1], identifyFrame(4));
  EXPECT_EQ(frames[2], identifyFrame(7));
  EXPECT_EQ(frames[3], speedSettingFrame());
}

TEST_F(ManualConnection, APortTextThatDoesNotConvertOpensNothing) {
  sim::SimulatedLine& line = addLine({{.number = 0, .model = 16}});
  usePorts({{3, &line}});
  openManualPanel();
  const std::pair<const char*, const char*> rows[] = {
      {"", "''"}, {"COM", "''"}, {"COMx", "'x'"}, {"COM3a", "'3a'"}, {"CO", "''"}};
  for (const auto& [text, quoted] : rows) {
    SCOPED_TRACE(text);
    run_->errorBoxes.clear();
    tryManual(QString::fromLatin1(text), "0");
    EXPECT_EQ(errorBoxes(), QStringList{QString::fromLatin1(quoted) + " is not a valid integer value."});
    EXPECT_TRUE(window_->pnManual->Visible());
    EXPECT_FALSE(window_->lbNotFound->Visible());
  }
  EXPECT_TRUE(framesOf(line).empty());
  EXPECT_TRUE(portFree(line));
  EXPECT_EQ(ThePortSettings.portNumber, 0);
}

TEST_F(ManualConnection, TheNumberFieldHoldsASensorNumber) {
  openManualPanel();
  TEdit* ed = window_->edNumber;
  struct Row {
    const char* what;
    std::function<void()> act;
    const char* expected;
  };
  const Row rows[] = {
      {"typing 45", [ed] { ed->selectAll(); QTest::keyClicks(ed, "45"); }, "31"},
      {"typing 31", [ed] { ed->selectAll(); QTest::keyClicks(ed, "31"); }, "31"},
      {"typing 32", [ed] { ed->selectAll(); QTest::keyClicks(ed, "32"); }, "31"},
      {"typing 7", [ed] { ed->selectAll(); QTest::keyClicks(ed, "7"); }, "7"},
      {"typing a letter", [ed] { ed->SetText("7"); QTest::keyClicks(ed, "a"); }, "7"},
      {"clearing", [ed] { ed->selectAll(); QTest::keyClick(ed, Qt::Key_Backspace); }, "0"},
      {"a text with a sign", [ed] { ed->SetText("-5"); }, "5"},
      {"a text with letters", [ed] { ed->SetText("1a2"); }, "12"},
      {"a lone sign", [ed] { ed->SetText("-"); }, "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ed->SetText("3");
    row.act();
    EXPECT_EQ(ed->Text(), QString::fromLatin1(row.expected));
  }

  // A pasted sign never reaches the number, whether the field refuses the
  // paste or drops the sign.
  ed->SetText("3");
  ed->selectAll();
  ed->insert("-5");
  EXPECT_TRUE(ed->Text() == "3" || ed->Text() == "5") << ed->Text().toStdString();

  // A number beyond the integer range does not convert: the error box, and
  // the text stays for the user to correct.
  EXPECT_TRUE(errorBoxes().isEmpty());
  ed->selectAll();
  ed->insert("99999999999");
  EXPECT_EQ(errorBoxes(), QStringList{"'99999999999' is not a valid integer value."});
  EXPECT_EQ(ed->Text(), "99999999999");
}

TEST_F(ManualConnection, NoNumberOutsideTheLineReachesTheFoundTable) {
  // A number that got past the field by code: the try finds nobody and the
  // table stays as it was.
  sim::SimulatedLine& line = addLine({{.number = 1, .model = 16}});
  usePorts({{3, &line}});
  openManualPanel();
  window_->cbCOM->SetText("COM3");
  window_->edNumber->OnChange = nullptr;
  const int before[32] = {};
  for (const char* text : {"-5", "33", "257"}) {
    SCOPED_TRACE(text);
    window_->edNumber->SetText(QString::fromLatin1(text));
    window_->btManualNext->Click();
    EXPECT_TRUE(window_->lbNotFound->Visible());
    EXPECT_TRUE(std::equal(std::begin(FoundTable), std::end(FoundTable), std::begin(before)));
    EXPECT_EQ(SensorFound, 0);
  }
  EXPECT_TRUE(framesOf(line).empty()) << "257 would reach sensor 1 on the wire";
}

TEST_F(ManualConnection, TheClosingStepsFollowTheScreenSize) {
  sim::SimulatedLine& line = addLine();
  usePorts({{3, &line}});
  struct Row {
    QSize screen;
    bool maximised;
  };
  const Row rows[] = {{{1024, 768}, true}, {{1280, 600}, true}, {{1280, 1024}, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.screen.width() * 10000 + row.screen.height());
    start(0);
    openManualPanel();
    platform::setScreenSizeOverride(row.screen);
    window_->SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
    tryManual("COM3", "4");  // the closing steps run after a failed try too
    EXPECT_EQ(window_->WindowState() == wsMaximized, row.maximised);
    if (!row.maximised) {
      EXPECT_EQ(window_->BorderIcons(), biSystemMenu | biMinimize);
    }
  }
}

TEST_F(ManualConnection, TheClosingStepsLoadTheSoundGlyph) {
  sim::SimulatedLine& line = addLine();
  usePorts({{3, &line}});
  openManualPanel();
  QDir(workPath()).mkpath("image");
  QImage off(28, 28, QImage::Format_RGB32);
  off.fill(Qt::blue);
  ASSERT_TRUE(off.save(QDir(workPath()).filePath("image/28music_off.bmp")));

  ASSERT_TRUE(window_->sbtSound->Glyph().Empty());
  tryManual("COM3", "4");
  EXPECT_EQ(window_->sbtSound->Glyph().Width(), 28) << "sound off: the off picture";

  // Sound on, and its picture is missing: the button keeps what it has.
  SoundOn = 1;
  tryManual("COM3", "4");
  EXPECT_EQ(window_->sbtSound->Glyph().Width(), 28);
  EXPECT_TRUE(errorBoxes().isEmpty());

  // A picture that is there but cannot be read (not a picture, a folder, a
  // FIFO): the button keeps what it has and the steps go on to the window.
  const QString onPath = QDir(workPath()).filePath("image/28music_on.bmp");
  const std::function<void()> unreadable[] = {
      [&] {
        QFile f(onPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
      },
      [&] { ASSERT_TRUE(QDir().mkdir(onPath)); },
      [&] { ASSERT_TRUE(test_support::makeFifo(onPath)); },
  };
  for (size_t i = 0; i < std::size(unreadable); ++i) {
    SCOPED_TRACE(i);
    QFile::remove(onPath);
    QDir().rmdir(onPath);
    unreadable[i]();
    platform::setScreenSizeOverride(QSize(1280, 1024));
    window_->SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
    test_support::FifoGuard guard(onPath);
    tryManual("COM3", "4");
    EXPECT_FALSE(guard.blocked());
    EXPECT_EQ(window_->sbtSound->Glyph().Width(), 28);
    EXPECT_EQ(window_->BorderIcons(), biSystemMenu | biMinimize) << "the last step ran";
    EXPECT_TRUE(errorBoxes().isEmpty());
  }
}

}  // namespace
}  // namespace search_test
