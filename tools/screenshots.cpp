// Renders the main window offscreen, laid out for each language, to PNG
// files, so that the placement of every block can be looked at without a
// sensor or a display, for every language code:
//
//   velmora_screenshots [output folder]      (default: ./screenshots)
//   velmora_screenshots --help
//
// Run it in the run folder to get the run-time pictures (image/). The
// window is drawn as a found sensor leaves it: a simulated sensor on a
// pseudo-terminal answers its first poll, which fills the status bar and
// the header, and the search's end sets the scales' pen and the sound
// button's glyph. For each language it writes <tag>_monitor.png (the monitor
// view), <tag>_wizard.png (the wizard on step 1 as the question's Yes opens
// it),
// <tag>_wizard_steps.png (the six step panels, each whole),
// <tag>_wizard_supply.png (the supply step with each of its verdicts),
// <tag>_wizard_prompt.png (the wizard's number prompt, open),
// <tag>_wizard_speed_hint.png (the step column on the speed step),
// <tag>_wizard_titles.png (the step bar's title
// after every step change forward and back, as the wizard's buttons set it),
// <tag>_question.png (the question whether to run the wizard),
// <tag>_start.png (the search choice and the manual connection),
// <tag>_language.png (the first-launch list of languages, open, twice the
// size) and <tag>_adjustment.png and <tag>_threshold.png (the step screens
// of the sensor's adjustment and threshold modes). The speed lists show
// their longest item.

#include <QAbstractItemView>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lang/language.h"
#include "lang/layout.h"
#include "lang/slots.h"
#include "link/device.h"
#include "link/serial_port.h"
#include "platform/art.h"
#include "platform/fonts.h"
#include "platform/vcl_application.h"
#include "simulated_line.h"
#include "ui/MainForm.h"
#include "ui/Mastersettingform.h"
#include "ui/TestThread.h"
#include "ui/centre.h"
#include "ui/timing.h"

namespace {

struct Language {
  int code;
  const char* tag;
};
// Every language code the tool has texts for.
const Language kLanguages[] = {{0, "en"}, {1, "ru"},  {2, "de"},  {3, "fr"},  {4, "es"},
                               {5, "ru_short"}, {6, "cs"}, {7, "ko"}, {8, "sr"}, {9, "sv"},
                               {10, "hr"}, {11, "it"}, {12, "zh"}};

void show(std::initializer_list<TControl*> controls, bool visible)
{
  for (TControl* c : controls) c->SetVisible(visible);
}

QImage grabWindow(TfrmMain& w)
{
  QCoreApplication::processEvents();
  return w.grab().toImage();
}

// Panels side by side in rows of `perRow`, each under its name.
QImage sheet(const std::vector<TPanel*>& panels, int perRow)
{
  const int gap = 10, caption = 18;
  int cellW = 0, cellH = 0;
  for (TPanel* p : panels) {
    cellW = std::max(cellW, p->Width());
    cellH = std::max(cellH, p->Height());
  }
  const int rows = int(panels.size() + perRow - 1) / perRow;
  QImage out(gap + perRow * (cellW + gap), gap + rows * (cellH + caption + gap),
             QImage::Format_RGB32);
  out.fill(Qt::darkGray);
  QPainter painter(&out);
  painter.setPen(Qt::white);
  for (std::size_t i = 0; i < panels.size(); ++i) {
    const int x = gap + int(i % perRow) * (cellW + gap);
    const int y = gap + int(i / perRow) * (cellH + caption + gap);
    painter.drawText(x, y + caption - 5, panels[i]->Name());
    // The panel whole, also where its parent would clip it.
    panels[i]->Show();
    painter.drawPixmap(x, y + caption, panels[i]->Widget()->grab());
  }
  return out;
}

// Pictures one under the other, each under its name.
QImage column(const std::vector<std::pair<QString, QPixmap>>& pictures)
{
  const int gap = 10, caption = 18;
  int w = 0, h = gap;
  for (const auto& [name, picture] : pictures) {
    w = std::max(w, picture.width());
    h += caption + picture.height() + gap;
  }
  QImage out(w + 2 * gap, h, QImage::Format_RGB32);
  out.fill(Qt::darkGray);
  QPainter painter(&out);
  painter.setPen(Qt::white);
  int y = gap;
  for (const auto& [name, picture] : pictures) {
    painter.drawText(gap, y + caption - 5, name);
    painter.drawPixmap(gap, y + caption, picture);
    y += caption + picture.height() + gap;
  }
  return out;
}

bool save(const QImage& image, const QDir& dir, const QString& name)
{
  const QString path = dir.filePath(name);
  if (!image.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

// The sensor the pictures show, as the automatic search finds it on COM3.
constexpr int kSensorNumber = 1;
constexpr int kComNumber = 3;

// What the automatic search leaves behind when it has found the one sensor
// of `line`: the table, both number lists and the monitor's words for one
// sensor, the port open at the search's settings, then the first poll (the
// window's own), and the search's end. The port stays open for the
// polling thread.
bool findSensor(TfrmMain& w, const sim::SimulatedLine& line)
{
  FoundTable[kSensorNumber] = 1;
  SensorCount = 1;
  SensorFound = 1;
  for (TComboBox* list : {w.cbAddress, w.cbStepAddress}) {
    list->Clear();
    list->Items().Add(ui::numberListEntry(kSensorNumber));
    list->SetItemIndex(0);
  }
  w.cbAddress->SetEnabled(false);
  w.lbAddress2->SetCaption(MsgOneSensor);
  PortSettings settings;
  settings.portName = line.slavePath().c_str();
  settings.portNumber = kComNumber;
  settings.timeoutMs = 350;
  ThePortSettings = settings;
  ThePort->Configure(settings);
  if (ThePort->Open() != 0) {
    std::fprintf(stderr, "cannot open the simulated line %s\n", line.slavePath().c_str());
    return false;
  }
  TheDevice->address = kSensorNumber;
  w.actOprosExecute(nullptr);
  w.SetScalePensAndSoundGlyph();
  if (w.lbStatus->Caption() != MsgOk) {
    std::fprintf(stderr, "the simulated sensor did not answer its first poll\n");
    return false;
  }
  return true;
}

// The polling thread's first poll after the answer "No", until the window
// has shown its reading; then the thread is stopped and the port closed, so
// that the wizard's requests fail at once and its steps show no readings.
bool pollOnce(TfrmMain& w)
{
  bool shown = false;
  ui::setDisplayObserver([&shown](ui::DisplayEvent e) {
    if (e == ui::DisplayEvent::DeviceInfo) shown = true;
  });
  w.ShowMonitorPanels();
  InfoThread->Start();
  QDeadlineTimer deadline(5000);
  while (!shown && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ui::stopPollingThread();
  ui::setDisplayObserver(nullptr);
  ThePort->Close();
  if (!shown) std::fprintf(stderr, "the polling thread showed no reading of the simulated sensor\n");
  return shown;
}

bool render(const Language& lang, const QDir& dir, const sim::SimulatedLine& line)
{
  auto* w = new TfrmMain(nullptr);
  TheDevice = new VELMTARVEK1(1, ThePort);
  LanguageIndex = lang.code;
  if (QFile::exists(QString::fromLatin1(platform::art::kScale)))
    w->Image1->Picture().LoadFromFile(QString::fromLatin1(platform::art::kScale));
  // As start-up gives them: the language's texts and layout, the hidden
  // captions' resting texts, and the version on the status bar.
  SetLanguage(lang.code, w);
  ApplyLayout(lang.code, w);
  w->lbAddr2->SetWidth(121);
  w->lbUst2->SetCaption(MsgAdjustHint);
  w->lbTres2->SetCaption(MsgThresholdHint);
  w->StatusBar1->setPanelText(3, MsgVersionCurrent);
  w->show();
  const QString tag = QString::fromLatin1(lang.tag);
  bool ok = findSensor(*w, line);

  // Each panel fills the client area only while it is shown.
  show({w->pnSelect}, true);
  const QPixmap select = w->pnSelect->Widget()->grab();
  show({w->pnSelect}, false);
  show({w->pnManual, w->lbNotFound}, true);
  const QPixmap manual = w->pnManual->Widget()->grab();
  show({w->pnManual}, false);
  QImage start(select.width() + 10 + manual.width(), std::max(select.height(), manual.height()),
               QImage::Format_RGB32);
  start.fill(Qt::darkGray);
  {
    QPainter p(&start);
    p.drawPixmap(0, 0, select);
    p.drawPixmap(select.width() + 10, 0, manual);
  }
  ok &= save(start, dir, tag + QStringLiteral("_start.png"));

  // The speed lists show their longest item.
  w->cbSpeed->SetItemIndex(2);
  w->cbStepSpeed->SetItemIndex(2);
  ok &= pollOnce(*w);
  ok &= save(grabWindow(*w), dir, tag + QStringLiteral("_monitor.png"));
  show({w->sPanel5, w->sPanel3, w->sPanel2}, false);

  w->ShowWizardStepOne();
  ok &= save(grabWindow(*w), dir, tag + QStringLiteral("_wizard.png"));
  std::vector<TPanel*> steps = {w->PanelAddress, w->PanelNumberChange, w->PanelRxPower,
                                w->PanelLetter,  w->PanelSpeed,        w->PanelUst};
  ok &= save(sheet(steps, 3), dir, tag + QStringLiteral("_wizard_steps.png"));
  show({w->PanelAddress}, false);

  // The supply step with each verdict its timer shows, centred as it
  // centres them.
  std::vector<std::pair<QString, QPixmap>> verdicts;
  for (const QString* text : {&MsgSupplyNormal, &MsgSupplyNearLimit, &MsgSupplyOutOfRange}) {
    w->lbStepRxPower2->SetCaption(*text);
    w->lbStepRxPower2->SetLeft((w->PanelRxPower->Width() - w->lbStepRxPower2->Width()) / 2);
    w->PanelRxPower->Show();
    QCoreApplication::processEvents();
    verdicts.emplace_back(*text, w->PanelRxPower->Widget()->grab());
    w->PanelRxPower->Hide();
  }
  ok &= save(column(verdicts), dir, tag + QStringLiteral("_wizard_supply.png"));

  // The first-launch list of languages, open, twice the size, so that
  // accents can be seen.
  {
    show({w->lbLanguage, w->cbLanguage}, true);
    w->cbLanguage->showPopup();
    QCoreApplication::processEvents();
    const QImage list = w->cbLanguage->view()->window()->grab().toImage();
    w->cbLanguage->hidePopup();
    show({w->lbLanguage, w->cbLanguage}, false);
    ok &= save(list.scaled(list.size() * 2), dir, tag + QStringLiteral("_language.png"));
  }

  // The question as the search shows it.
  {
    auto* question = new TfrmMasterSetting(nullptr);
    const WizardPrompt& texts = WizardPromptTexts(lang.code);
    question->SetCaption(texts.caption);
    question->sButton1->SetCaption(texts.yes);
    question->sButton2->SetCaption(texts.no);
    question->show();
    QCoreApplication::processEvents();
    ok &= save(question->grab().toImage(), dir, tag + QStringLiteral("_question.png"));
    delete question;
  }

  // The step titles: the wizard opened as the question's Yes opens it, then
  // its own buttons forward to the last step and back to the first. No port
  // is open, so every request fails at once and the steps show no readings.
  std::vector<std::pair<QString, QPixmap>> titles;
  const auto grabTitle = [&](const QString& name) {
    QCoreApplication::processEvents();
    const QRect bar(0, 0, w->PanelStep->Width(), w->sBevel1->Top());
    titles.emplace_back(name, w->PanelStep->Widget()->grab(bar));
  };
  for (int numberFirst = 1; numberFirst >= 0; --numberFirst) {
    std::fill(std::begin(FoundTable), std::end(FoundTable), 0);
    FoundTable[numberFirst ? 0 : 1] = 1;
    w->ShowWizardStepOne();
    const QString way = numberFirst ? QStringLiteral(" (number first)") : QString();
    grabTitle(QStringLiteral("step 1") + way);
    if (numberFirst) {
      // The number prompt, open and closed again.
      w->btStepChangeAddr->Click();
      QCoreApplication::processEvents();
      ok &= save(w->PanelNumberChange->Widget()->grab().toImage(), dir,
                 tag + QStringLiteral("_wizard_prompt.png"));
      w->btStepCancel->Click();
    }
    while (WizardStep < 6) {
      w->btNextStep->Click();
      grabTitle(QStringLiteral("forward to step ") + QString::number(WizardStep) + way);
      if (numberFirst && WizardStep == 4) {
        // The speed step's hint, whose speeds and units must not part.
        ok &= save(w->PanelStep->Widget()->grab().toImage(), dir,
                   tag + QStringLiteral("_wizard_speed_hint.png"));
      }
    }
    while (WizardStep > 1) {
      w->btBack->Click();
      grabTitle(QStringLiteral("back to step ") + QString::number(WizardStep) + way);
    }
    for (TControl* c : w->ThresholdStepControls()) c->Hide();
    show({w->PanelNumberChange, w->PanelAddress}, false);
  }
  ok &= save(column(titles), dir, tag + QStringLiteral("_wizard_titles.png"));

  // The step screens that the sensor's adjustment and threshold modes bring
  // up from the settings sequence, drawn by the window from a reading in
  // each mode as a poll hands it over, so that header and footer carry
  // the words and the places the tool gives them: a level in the working
  // band with the line in norm, then an alarm on the threshold screen.
  VELMTARVEK1& device = *TheDevice;
  const auto showReading = [&](int mode, std::uint8_t lineState, int raw) {
    device.reportedMode = mode;
    device.lineState = lineState;
    device.rawValue = raw;
    w->ShowDeviceInfo();
  };
  showReading(ModeAdjustment, LineNorm, 120);
  ok &= save(grabWindow(*w), dir, tag + QStringLiteral("_adjustment.png"));
  device.thresholdRaw = 100;  // as the first poll read it: the buttons stand at its line
  showReading(ModeThreshold, LineAlarm, 100);
  ok &= save(grabWindow(*w), dir, tag + QStringLiteral("_threshold.png"));

  ui::releaseStartupObjects();
  return ok;
}

const char kUsage[] =
    "usage: velmora_screenshots [output folder]\n"
    "       velmora_screenshots --help\n"
    "Draws the main window offscreen, for every language code, into PNG files\n"
    "in the output folder (default: ./screenshots), and names each file it\n"
    "writes. Run it in the run folder (build/run), where the window finds its\n"
    "pictures.\n";

}  // namespace

int main(int argc, char** argv)
{
  // The one folder, or --help; anything else that looks like an option is
  // refused before a folder is made of it.
  const char* folder = "screenshots";
  int folders = 0;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a[0] == '-' && a[1] != '\0') {
      std::fprintf(stderr, "velmora_screenshots: unknown option %s\n%s", a, kUsage);
      return 2;
    }
    folder = a;
    ++folders;
  }
  if (folders > 1) {
    std::fprintf(stderr, "velmora_screenshots: one output folder only\n%s", kUsage);
    return 2;
  }

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  platform::registerFonts();
  // No timer of the wizard fires while the pictures are taken, and no
  // pause holds them up.
  ui::Timing& timing = ui::timing();
  timing.reqIdMs = timing.rxPowerMs = timing.ustMs = timing.tresMs = 600000;
  timing.modeKeyPauseMs = timing.leaveThresholdPauseMs = timing.stepPauseMs = 0;

  const QString out = QString::fromLocal8Bit(folder);
  QDir dir;
  if (!dir.mkpath(out)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(out));
    return 1;
  }
  dir.setPath(out);
  // One sensor in normal mode, its line in norm, a low level; its speed
  // range the longest item of the speed lists.
  sim::SensorConfig sensor;
  sensor.number = kSensorNumber;
  sensor.signalRaw = 30;
  sensor.speedCode = 4;
  sim::SimulatedLine line({sensor});
  bool ok = true;
  for (const Language& lang : kLanguages) ok &= render(lang, dir, line);
  return ok ? 0 : 1;
}
