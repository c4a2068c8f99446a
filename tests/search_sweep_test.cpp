// The automatic search end to end: port by port, numbers 0 to 31 at 1200
// baud, against simulated sensor lines named through VELMORA_SERIALCOMM.

#include "search_support.h"

#include "lang/slots.h"
#include "platform/screen.h"
#include "ui/TestThread.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace search_test {
namespace {

QStringList itemsOf(TComboBox* box) { return box->Items().toStringList(); }

std::vector<int> foundNumbers() {
  std::vector<int> out;
  for (int n = 0; n < 32; ++n)
    if (FoundTable[n] != 0) out.push_back(n);
  return out;
}

using SearchSweep = SearchWindow;

TEST_F(SearchSweep, OneSensorOnOnePortIsFoundPolledAndAsked) {
  sim::SimulatedLine& line = addLine({{.number = 5, .model = 16}});
  usePorts({{3, &line}});
  DialogAnswerer answer(Answer::Yes);
  runSearch();

  const auto frames = framesOf(line);
  ASSERT_GE(frames.size(), 41u);
  const std::vector<Frame> sweep(frames.begin(), frames.begin() + 32);
  const std::vector<Frame> poll(frames.begin() + 32, frames.begin() + 41);
  EXPECT_EQ(sweep, sweepFrames());
  EXPECT_EQ(poll, pollFrames(5, 3));
  // Only the identify timer may have spoken since.
  for (std::size_t i = 41; i < frames.size(); ++i) EXPECT_EQ(frames[i], identifyFrame(5));
  // The port is closed and opened again between the sweep and the poll.
  const auto uses = line.deviceUses();
  ASSERT_GE(uses.size(), 3u);
  EXPECT_TRUE(uses[0].open);
  EXPECT_EQ(uses[0].framesBefore, 0u);
  EXPECT_FALSE(uses[1].open);
  EXPECT_EQ(uses[1].framesBefore, 32u);
  EXPECT_TRUE(uses[2].open);
  EXPECT_EQ(uses[2].framesBefore, 32u);

  // 10000 / 1 / 32 = 312 a number.
  EXPECT_EQ(window_->pbSearch->Position(), 9984);
  EXPECT_FALSE(window_->pbSearch->Visible());
  EXPECT_FALSE(window_->lbCountDevice->Visible());
  EXPECT_EQ(window_->lbCountDevice->Caption(), MsgFound + "1");

  EXPECT_EQ(itemsOf(window_->cbAddress), QStringList{"  5"});
  EXPECT_EQ(window_->cbAddress->ItemIndex(), 0);
  EXPECT_EQ(window_->cbAddress->Text(), "  5");
  EXPECT_EQ(itemsOf(window_->cbStepAddress), QStringList{"  5"});
  EXPECT_EQ(window_->cbStepAddress->ItemIndex(), 0);
  EXPECT_FALSE(window_->cbAddress->Enabled());
  EXPECT_EQ(window_->lbAddress2->Caption(), MsgOneSensor);

  EXPECT_EQ(foundNumbers(), std::vector<int>{5});
  EXPECT_EQ(SensorCount, 1);
  EXPECT_EQ(SensorFound, 1);
  EXPECT_EQ(PortNumbers, std::vector<int>{3});
  EXPECT_EQ(TheDevice->address.load(), 5);
  EXPECT_EQ(window_->edAddr->Text(), "5");
  EXPECT_EQ(window_->StatusBar1->PanelText(0), MsgModel16);
  EXPECT_EQ(window_->StatusBar1->PanelText(1), "COM 3");
  EXPECT_EQ(window_->StatusBar1->PanelText(2), MsgUniqueNumber + "5");

  EXPECT_EQ(answer.seen.shown, 1);
  EXPECT_EQ(answer.seen.caption, "Setup Wizard");
  EXPECT_EQ(answer.seen.yes, "Yes");
  EXPECT_EQ(answer.seen.no, "No");
  EXPECT_EQ(answer.seen.question, MsgRunWizard);
  EXPECT_EQ(frmMasterSetting, nullptr);
  EXPECT_EQ(WizardStep, 1);  // the answer Yes ran
  EXPECT_FALSE(window_->lbSearch->Visible());
  EXPECT_EQ(window_->lbSearch->Caption(), MsgSensorFound);
  EXPECT_TRUE(window_->Timer_ReqID->Enabled());

  // The port of the find stays open at the search's settings.
  EXPECT_FALSE(portFree(line));
  EXPECT_EQ(ThePort->baudIndex, 0);
  EXPECT_EQ(ThePort->timeoutMs, 350);
  EXPECT_EQ(line.slaveBaud(), 1200);

  // The closing steps: the threshold pens, and on a large screen the fixed
  // window with system menu and minimise only.
  for (TPaintBox* box : {window_->PaintBox1, window_->StepPaintBox1}) {
    EXPECT_EQ(box->Canvas().Pen().Color(), clFuchsia);
    EXPECT_EQ(box->Canvas().Pen().Width(), 3);
    EXPECT_EQ(box->Canvas().Pen().Style(), psDot);
  }
  EXPECT_NE(window_->WindowState(), wsMaximized);
}

TEST_F(SearchSweep, TwoSensorsOnOneLineListBothAndPollTheLowest) {
  sim::SimulatedLine& line = addLine({{.number = 7, .model = 31}, {.number = 3, .model = 16}});
  usePorts({{1, &line}});
  DialogAnswerer answer(Answer::Yes);
  runSearch();

  const auto frames = framesOf(line);
  ASSERT_GE(frames.size(), 41u);
  EXPECT_EQ(std::vector<Frame>(frames.begin(), frames.begin() + 32), sweepFrames());
  EXPECT_EQ(std::vector<Frame>(frames.begin() + 32, frames.begin() + 41), pollFrames(3, 3));

  EXPECT_EQ(itemsOf(window_->cbAddress), (QStringList{"  3", "  7"}));
  EXPECT_EQ(window_->cbAddress->Text(), "  3");
  EXPECT_EQ(itemsOf(window_->cbStepAddress), (QStringList{"  3", "  7"}));
  EXPECT_TRUE(window_->cbAddress->Enabled());
  EXPECT_EQ(window_->lbAddress2->Caption(), MsgChooseNumber);
  EXPECT_EQ(window_->lbCountDevice->Caption(), MsgFound + "2");
  EXPECT_EQ(foundNumbers(), (std::vector<int>{3, 7}));
  EXPECT_EQ(SensorCount, 2);
  EXPECT_EQ(TheDevice->address.load(), 3);
  // The sweep left sensor 7's model there; the poll of 3 replaced it.
  EXPECT_EQ(window_->StatusBar1->PanelText(0), MsgModel16);
  EXPECT_EQ(answer.seen.shown, 1);
}

// The status bar names the sensor in hand's own model or none: not the last
// one the sweep found while the one in hand has not answered its first
// poll's identify, and every later identify answer names it anew.
TEST_F(SearchSweep, TheStatusBarNamesOnlyTheModelOfTheSensorInHand) {
  sim::SimulatedLine& line = addLine({{.number = 5, .model = 16}, {.number = 7, .model = 19}});
  // Sensor 5 answers the sweep's identify, not the first poll's.
  line.setFault(5, {.kind = sim::Fault::Silence, .onlyCommand = CmdInfo, .times = 1, .skip = 1});
  usePorts({{3, &line}});
  window_->Timer_ReqID->SetInterval(30);
  QString atQuestion = QStringLiteral("not asked");
  DialogAnswerer answer(Answer::No, [&](TfrmMasterSetting&) { atQuestion = window_->StatusBar1->PanelText(0); });
  runSearch();
  ASSERT_EQ(TheDevice->address.load(), 5);
  EXPECT_EQ(atQuestion, QString()) << "another sensor's model beside the one in hand's number";
  EXPECT_EQ(window_->StatusBar1->PanelText(2), MsgUniqueNumber + "5");

  struct Row {
    int model;
    QString shown;
  };
  const Row rows[] = {{16, MsgModel16}, {40, QString()}, {17, MsgModel17}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.model);
    line.updateSensor(5, [&](sim::SensorConfig& s) { s.model = static_cast<std::uint8_t>(row.model); });
    line.clearLog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return countFrames(framesOf(line), identifyFrame(5)) >= 2; }, 5000));
    EXPECT_EQ(window_->StatusBar1->PanelText(0), row.shown);
  }
}

TEST_F(SearchSweep, StopsAfterTheFirstPortWithASensor) {
  sim::SimulatedLine& silent = addLine();
  sim::SimulatedLine& sensors = addLine({{.number = 2, .model = 10}, {.number = 9, .model = 37}});
  sim::SimulatedLine& later = addLine({{.number = 1, .model = 16}});
  usePorts({{4, &silent}, {7, &sensors}, {12, &later}});
  DialogAnswerer answer(Answer::Yes);
  runSearch();

  EXPECT_EQ(framesOf(silent), sweepFrames());
  const auto frames = framesOf(sensors);
  ASSERT_GE(frames.size(), 41u);
  EXPECT_EQ(std::vector<Frame>(frames.begin(), frames.begin() + 32), sweepFrames());
  EXPECT_EQ(std::vector<Frame>(frames.begin() + 32, frames.begin() + 41), pollFrames(2, 3));
  EXPECT_TRUE(framesOf(later).empty()) << "the third port was never to be opened";

  // 10000 / 3 = 3333, / 32 = 104 a number, for the two ports swept.
  EXPECT_EQ(window_->pbSearch->Position(), 2 * 32 * 104);
  EXPECT_EQ(PortNumbers, (std::vector<int>{4, 7, 12}));
  EXPECT_EQ(window_->StatusBar1->PanelText(1), "COM 7");
  EXPECT_EQ(foundNumbers(), (std::vector<int>{2, 9}));
  EXPECT_EQ(itemsOf(window_->cbAddress), (QStringList{"  2", "  9"}));
  EXPECT_TRUE(portFree(silent));
  EXPECT_FALSE(portFree(sensors));
  EXPECT_TRUE(portFree(later));
  EXPECT_EQ(answer.seen.shown, 1);
}

TEST_F(SearchSweep, TakesAsManyPortsAsTheSystemLists) {
  // Sixty ports, more than a fixed table of fifty would hold; only COM55
  // has a device, with a sensor at every number so its sweep is quick.
  std::vector<sim::SensorConfig> sensors;
  for (int n = 0; n < 32; ++n) sensors.push_back({.number = n, .model = 16});
  sim::SimulatedLine& line = addLine(sensors);
  std::string ports;
  for (int com = 1; com <= 60; ++com) {
    if (!ports.empty()) ports += ';';
    ports += com == 55 ? line.serialCommEntry(55) : "COM" + std::to_string(com) + "=/nonexistent/tty" + std::to_string(com);
  }
  qputenv("VELMORA_SERIALCOMM", QByteArray::fromStdString(ports));
  DialogAnswerer answer(Answer::Yes);
  runSearch();

  std::vector<int> expected(60);
  for (int i = 0; i < 60; ++i) expected[i] = i + 1;
  EXPECT_EQ(PortNumbers, expected);
  EXPECT_EQ(window_->StatusBar1->PanelText(1), "COM 55");
  EXPECT_EQ(SensorCount, 32);
  EXPECT_EQ(window_->cbAddress->Items().Count(), 32);
  // 10000 / 60 = 166, / 32 = 5 a number, for the 55 ports swept.
  EXPECT_EQ(window_->pbSearch->Position(), 55 * 32 * 5);
  EXPECT_EQ(answer.seen.shown, 1);
  EXPECT_EQ(NumberChangeFirst, 1) << "a sensor answered at number 0";
}

TEST_F(SearchSweep, AFaultyReplyCountsAsNoSensorAtThatNumber) {
  struct Row {
    const char* what;
    int number;
    std::uint8_t model;
    sim::FaultSpec fault;
  };
  const Row rows[] = {
      {"bad CRC", 1, 16, {.kind = sim::Fault::BadCrc}},
      {"short reply", 2, 16, {.kind = sim::Fault::ShortReply, .count = 7}},
      {"wrong reply code", 3, 16, {.kind = sim::Fault::WrongCode}},
      {"model code between the table's keys", 4, 20, {}},
      {"model code above the table", 6, 38, {}},
      {"model code 0", 11, 0, {}},
  };
  sim::SimulatedLine& line = addLine({{.number = 5, .model = 16}});
  for (const Row& row : rows) {
    line.addSensor({.number = row.number, .model = row.model});
    line.setFault(row.number, row.fault);
  }
  // Byte 0 of a reply is not compared with the number addressed: a sensor
  // that puts another number there is found all the same.
  line.addSensor({.number = 8, .model = 16});
  line.setFault(8, {.kind = sim::Fault::WrongSender});
  usePorts({{3, &line}});
  DialogAnswerer answer(Answer::Yes);
  runSearch();

  EXPECT_EQ(foundNumbers(), (std::vector<int>{5, 8})) << "only the good sensors count";
  for (const Row& row : rows) EXPECT_EQ(FoundTable[row.number], 0) << row.what;
  EXPECT_EQ(SensorCount, 2);
  EXPECT_EQ(itemsOf(window_->cbAddress), (QStringList{"  5", "  8"}));
  // A reply that came but failed is asked once more, and no more.
  const auto frames = framesOf(line);
  ASSERT_GE(frames.size(), 35u);
  EXPECT_EQ(std::vector<Frame>(frames.begin(), frames.begin() + 35), sweepFrames({1, 2, 3}));
  EXPECT_EQ(answer.seen.shown, 1);
}

// The search runs once, so a sensor whose one reply something disturbed
// would be lost for the whole run: a number whose reply came but failed is
// asked once more. Each sensor below has one such reply, the rest of the
// line answers at once around it, and two numbers stay silent, which are
// asked once.
TEST_F(SearchSweep, ASensorWhoseReplyWasDisturbedIsAskedAgainAndFound) {
  struct Row {
    const char* what;
    int number;
    sim::FaultSpec fault;
  };
  const Row rows[] = {
      {"stray byte", 4, {.kind = sim::Fault::StrayByte}},
      {"stray byte at 0", 0, {.kind = sim::Fault::StrayByte}},
      {"a frame's first byte", 9, {.kind = sim::Fault::PartialFrame, .count = 1}},
      {"a frame's first 3 bytes", 12, {.kind = sim::Fault::PartialFrame, .count = 3}},
      {"a frame's first 7 bytes", 13, {.kind = sim::Fault::PartialFrame, .count = 7}},
      {"bad CRC", 17, {.kind = sim::Fault::BadCrc}},
      {"wrong reply code", 25, {.kind = sim::Fault::WrongCode}},
      {"too few bytes", 30, {.kind = sim::Fault::ShortReply, .count = 5}},
      {"stray byte at 31", 31, {.kind = sim::Fault::StrayByte}},
  };
  const std::vector<int> silent{20, 21};
  std::vector<int> everyone;
  std::vector<sim::SensorConfig> sensors;
  for (int n = 0; n < 32; ++n) {
    if (std::find(silent.begin(), silent.end(), n) != silent.end()) continue;
    everyone.push_back(n);
    sensors.push_back({.number = n, .model = 16});
  }
  sim::SimulatedLine& line = addLine(sensors);
  std::vector<int> disturbed;
  for (const Row& row : rows) {
    sim::FaultSpec fault = row.fault;
    fault.onlyCommand = CmdInfo;
    fault.times = 1;
    line.setFault(row.number, fault);
    disturbed.push_back(row.number);
  }
  usePorts({{3, &line}});
  DialogAnswerer answer(Answer::No);
  runSearch();

  for (const Row& row : rows) EXPECT_EQ(FoundTable[row.number], 1) << row.what;
  EXPECT_EQ(foundNumbers(), everyone);
  EXPECT_EQ(SensorCount, 30);
  EXPECT_EQ(window_->cbAddress->Items().Count(), 30);
  EXPECT_EQ(window_->lbCountDevice->Caption(), MsgFound + "30");
  const auto frames = framesOf(line);
  const std::vector<Frame> sweep = sweepFrames(disturbed);
  ASSERT_GE(frames.size(), sweep.size());
  EXPECT_EQ(std::vector<Frame>(frames.begin(), frames.begin() + static_cast<long>(sweep.size())), sweep);
  // The bar moves by number, not by request.
  EXPECT_EQ(window_->pbSearch->Position(), 9984);
  EXPECT_EQ(answer.seen.shown, 1);
}

TEST_F(SearchSweep, AnEmptyPortListEndsWithTheNoSensorsText) {
  qputenv("VELMORA_SERIALCOMM", "");
  DialogAnswerer answer(Answer::Yes);
  runSearch();

  EXPECT_TRUE(window_->lbSearch->Visible());
  EXPECT_EQ(window_->lbSearch->Caption(), MsgNoSensors);
  EXPECT_EQ(window_->lbSearch->Left(), (window_->Width() - window_->lbSearch->Width()) / 2);
  EXPECT_FALSE(window_->pbSearch->Visible());
  EXPECT_EQ(window_->pbSearch->Position(), 0);
  EXPECT_FALSE(window_->lbCountDevice->Visible());
  EXPECT_FALSE(window_->cbAddress->Enabled());
  EXPECT_EQ(window_->lbAddress2->Caption(), MsgOneSensor);
  EXPECT_TRUE(PortNumbers.empty());
  EXPECT_EQ(SensorFound, 0);
  EXPECT_EQ(answer.seen.shown, 0);
  EXPECT_FALSE(window_->Timer_ReqID->Enabled());
  EXPECT_FALSE(window_->pnSelect->Visible());
}

// The layout pass centred the column for the outer width it had before the
// window was shown; a window manager's frame gives the shown window another.
// The search centres its label on the shown width, and the bar and the count
// with it.
TEST_F(SearchSweep, LabelBarAndCountShareTheirCentreOnTheShownWindow) {
  window_->show();
  const QSize outer = platform::outerSize(*window_);
  platform::setFrameAllowanceOverride(outer - window_->size() - QSize(12, 12));
  qputenv("VELMORA_SERIALCOMM", "");
  DialogAnswerer answer(Answer::Yes);
  runSearch();
  platform::setFrameAllowanceOverride(std::nullopt);

  // Twice the centre, so that odd widths compare exactly to within a pixel.
  const auto centre2 = [](TControl* c) { return 2 * c->Left() + c->Width(); };
  const int bar = centre2(window_->pbSearch);
  EXPECT_EQ(window_->pbSearch->Left(), (outer.width() - 12 - window_->pbSearch->Width()) / 2);
  EXPECT_LE(std::abs(centre2(window_->lbSearch) - bar), 1);
  EXPECT_LE(std::abs(centre2(window_->lbCountDevice) - bar), 1);
}

// A window not yet shown has no frame to measure: the search's result is
// centred on the client width plus the allowance, and lies whole inside the
// window once it shows.
TEST_F(SearchSweep, TheNoSensorResultIsCentredWithTheWindowNotYetShown) {
  start(3);
  qputenv("VELMORA_SERIALCOMM", "");
  ASSERT_FALSE(window_->isVisible());
  runSearch();
  ASSERT_EQ(window_->lbSearch->Caption(), MsgNoSensors);
  const int outer = window_->width() + platform::frameAllowance().width();
  EXPECT_EQ(window_->lbSearch->Left(), (outer - window_->lbSearch->Width()) / 2);
  window_->show();
  EXPECT_GE(window_->lbSearch->Left(), 0);
  EXPECT_LE(window_->lbSearch->Left() + window_->lbSearch->Width(), window_->width());
}

TEST_F(SearchSweep, APortNameThatDoesNotConvertStopsTheSearchBeforeAnyPortOpens) {
  sim::SimulatedLine& line = addLine({{.number = 5, .model = 16}});
  usePorts({{3, &line}});
  ui::setPortLister([](std::vector<std::string>& names) { names = {"COM3", "COMx"}; });
  DialogAnswerer answer(Answer::Yes);
  runSearch();

  EXPECT_EQ(errorBoxes(), QStringList{"'x' is not a valid integer value."});
  EXPECT_TRUE(window_->lbSearch->Visible());
  EXPECT_EQ(window_->lbSearch->Caption(), MsgSearching);
  EXPECT_TRUE(window_->pbSearch->Visible());
  EXPECT_EQ(window_->pbSearch->Position(), 0);
  EXPECT_TRUE(window_->lbCountDevice->Visible());
  EXPECT_FALSE(window_->TimerSearch->Enabled()) << "the search runs once";
  EXPECT_TRUE(framesOf(line).empty());
  EXPECT_TRUE(portFree(line));
  EXPECT_EQ(answer.seen.shown, 0);
}

// Run after run against one simulated line, as a user tries the tool by
// hand: the end of each run stops the polling and closes the port, so the
// line is free and out of exclusive mode for the next run's search.
TEST_F(SearchSweep, EveryRunOnTheSameLineFindsTheSensor) {
  sim::SimulatedLine& line = addLine({{.number = 5, .model = 16}});
  usePorts({{3, &line}});
  for (int run = 1; run <= 2; ++run) {
    if (run > 1) start(0);
    line.clearLog();
    DialogAnswerer answer(Answer::No);  // No starts the polling thread
    runSearch();
    EXPECT_EQ(foundNumbers(), std::vector<int>{5}) << "run " << run;
    EXPECT_TRUE(InfoThread->Started()) << "run " << run;
    EXPECT_FALSE(portFree(line));

    run_.reset();  // the run ends
    EXPECT_FALSE(ThePort->isOpen()) << "run " << run;
    // The simulator learns of the close from the kernel a moment later.
    auto uses = line.deviceUses();
    for (int wait = 0; wait < 100 && !uses.empty() && uses.back().open; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      uses = line.deviceUses();
    }
    ASSERT_FALSE(uses.empty());
    EXPECT_FALSE(uses.back().open) << "run " << run << ": the line was left open";
    EXPECT_TRUE(portFree(line)) << "run " << run;
  }
}

// The one test that sweeps a whole silent port: 32 time-outs of 350 ms.
TEST_F(SearchSweep, Slow_NoSensorOnASilentPort) {
  sim::SimulatedLine& line = addLine();
  usePorts({{2, &line}});
  DialogAnswerer answer(Answer::Yes);
  runSearch();

  EXPECT_EQ(framesOf(line), sweepFrames());
  EXPECT_EQ(window_->pbSearch->Position(), 9984);
  EXPECT_TRUE(window_->lbSearch->Visible());
  EXPECT_EQ(window_->lbSearch->Caption(), MsgNoSensors);
  EXPECT_FALSE(window_->pbSearch->Visible());
  EXPECT_FALSE(window_->lbCountDevice->Visible());
  EXPECT_FALSE(window_->cbAddress->Enabled());
  EXPECT_EQ(window_->lbAddress2->Caption(), MsgOneSensor);
  // A failed identify request leaves the gauge empty and grey.
  EXPECT_EQ(window_->cZone1->Progress(), 0);
  EXPECT_EQ(window_->cZone1->ForeColor(), clGray);
  EXPECT_EQ(SensorFound, 0);
  EXPECT_EQ(answer.seen.shown, 0);
  EXPECT_FALSE(window_->Timer_ReqID->Enabled());
  EXPECT_TRUE(portFree(line));
  EXPECT_EQ(window_->PaintBox1->Canvas().Pen().Color(), clFuchsia);
}

}  // namespace
}  // namespace search_test
