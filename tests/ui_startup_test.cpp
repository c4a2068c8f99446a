// Start-up of the main window: the stored language or the first-launch
// prompt, the window's state when start-up ends, the views' Align rule on
// the real window, the first-launch choice, and the single instance.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lang/slots.h"
#include "link/device.h"
#include "link/serial_port.h"
#include "platform/ini_file.h"
#include "platform/instance_lock.h"
#include "platform/screen.h"
#include "platform/vcl_label.h"
#include "ui/TestThread.h"
#include "fifo_guard.h"
#include "ui_support.h"

namespace {

using ui_test::StartupRun;
using ui_test::windowCaptionOf;

const QString kPrompt =
    QStringLiteral("It is the first launch of the program. Please choose the language");

// The direct children of the window whose own Visible flag is set.
std::set<std::string> visibleViews(const TfrmMain& form) {
  std::set<std::string> names;
  for (QObject* child : form.children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr) continue;
    if (TControl* control = TControl::of(widget); control != nullptr && control->Visible())
      names.insert(control->Name().toStdString());
  }
  return names;
}

// ---------------------------------------------------------------- start-up table

struct StartRow {
  const char* name;
  std::optional<QByteArray> settings;  // nullopt: no Settings.ini
  int languageIndex;                   // LanguageIndex after start-up
  int textsOf;                         // the code whose texts show; -100: none applied
};

constexpr int kNoTexts = -100;

TEST(Startup, StoredLanguageOrFirstLaunchPrompt) {
  const StartRow rows[] = {
      {"no settings file", std::nullopt, 0, kNoTexts},
      {"Language=1", QByteArray("[General]\r\nLanguage=1\r\n"), 1, 1},
      {"missing key", QByteArray("[General]\nOther=4\n"), 0, 0},
      {"not a number", QByteArray("[General]\nLanguage=abc\n"), 0, 0},
      {"code above 12", QByteArray("[General]\nLanguage=13\n"), 13, 5},
      {"negative code", QByteArray("[General]\nLanguage=-1\n"), -1, 5},
  };
  // A known frame allowance, so the prompt's place follows from the outer size.
  platform::setFrameAllowanceOverride(QSize(16, 39));
  for (const StartRow& row : rows) {
    SCOPED_TRACE(row.name);
    StartupRun run(row.settings);
    TfrmMain* form = run.createWindow();
    ASSERT_NE(form, nullptr);
    // Everything below is settled before the window is first shown.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(LanguageIndex, row.languageIndex);
    EXPECT_TRUE(run.errorBoxes.isEmpty());
    EXPECT_EQ(run.messages.count(), 0);

    if (row.textsOf == kNoTexts) {
      EXPECT_EQ(visibleViews(*form), (std::set<std::string>{"StatusBar1", "lbLanguage", "cbLanguage"}));
      EXPECT_FALSE(run.settingsExists()) << "start-up must not create Settings.ini";
      EXPECT_EQ(form->Caption(), QStringLiteral("Config Velmora Series v2.64"));
      EXPECT_EQ(form->lbLanguage->Caption(), kPrompt);
      // Centred on the outer size 1032 x 604, the list 32 px below the middle.
      const int lbH = form->lbLanguage->Height();
      const int cbH = form->cbLanguage->Height();
      EXPECT_EQ(form->cbLanguage->Top(), (604 - 32 - cbH - lbH) / 2);
      EXPECT_EQ(form->lbLanguage->Top(), form->cbLanguage->Top() - 12 - lbH);
      EXPECT_EQ(form->lbLanguage->Left(), (1032 - form->lbLanguage->Width()) / 2);
      EXPECT_EQ(form->cbLanguage->Left(), (1032 - form->cbLanguage->Width()) / 2);
      // No language applied: the slots and what start-up copies from them are empty.
      EXPECT_TRUE(form->lbUst2->Caption().isEmpty());
      EXPECT_TRUE(form->lbTres2->Caption().isEmpty());
      EXPECT_TRUE(form->StatusBar1->PanelText(3).isEmpty());
      EXPECT_TRUE(form->StatusBar1->PanelText(4).isEmpty());
    } else {
      EXPECT_EQ(visibleViews(*form), (std::set<std::string>{"StatusBar1", "pnSelect"}));
      EXPECT_EQ(form->Caption(), windowCaptionOf(row.textsOf));
      EXPECT_EQ(run.settingsText(), *row.settings) << "start-up only reads the file";
      EXPECT_EQ(form->StatusBar1->PanelText(4), MsgCompany);
      EXPECT_EQ(form->StatusBar1->PanelText(3), MsgVersionCurrent);
      EXPECT_EQ(form->lbUst2->Caption(), MsgAdjustHint);
      EXPECT_EQ(form->lbTres2->Caption(), MsgThresholdHint);
    }
    EXPECT_EQ(form->lbAddr2->Width(), 121);
  }
  platform::setFrameAllowanceOverride(std::nullopt);
}

// ---------------------------------------------------------------- end state

TEST(Startup, EndsWithTimersOffThreadSuspendedAndSharedStateInitial) {
  StartupRun run(QByteArray("[General]\nLanguage=0\n"));
  TfrmMain* form = run.createWindow();

  struct TimerRow {
    TTimer* timer;
    int interval;
  };
  const TimerRow timers[] = {{form->TimerSearch, 50},  {form->Timer_ReqID, 3000},
                             {form->Timer_RxPower, 1000}, {form->Timer_Ust, 250},
                             {form->Timer_Tres, 500},  {form->Timer4, 1000}};
  for (const TimerRow& t : timers) {
    SCOPED_TRACE(t.timer->objectName().toStdString());
    EXPECT_FALSE(t.timer->Enabled());
    EXPECT_FALSE(t.timer->Running());
    EXPECT_EQ(t.timer->Interval(), t.interval);
  }

  ASSERT_NE(InfoThread, nullptr);
  EXPECT_FALSE(InfoThread->Started());
  EXPECT_FALSE(InfoThread->FreeOnTerminate);
  EXPECT_EQ(ui::pollingSemaphoreCount(), 1);

  // 3/190 in single precision, bit for bit.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(LevelScale), 0x3C8158EDu);
  for (int n = 0; n < 32; ++n) EXPECT_EQ(FoundTable[n], 0) << n;
  EXPECT_EQ(SoundOn, 0);
  EXPECT_EQ(AlarmArmed, 1);

  ASSERT_NE(TheDevice, nullptr);
  EXPECT_EQ(TheDevice->address.load(), 1);
  EXPECT_EQ(TheDevice->port, ThePort);
  ASSERT_NE(SettingsIni, nullptr);
  EXPECT_EQ(SettingsIni->FileName(), run.settingsPath());

  // The header, the monitor columns and the footer come only after a search.
  for (TControl* hidden : std::initializer_list<TControl*>{
           form->sPanel1, form->sPanel5, form->sPanel3, form->sPanel2, form->sPanel4,
           form->PanelStep, form->PanelSetup, form->pnManual, form->lbSearch, form->pbSearch})
    EXPECT_FALSE(hidden->Visible()) << hidden->Name().toStdString();
  EXPECT_EQ(form->StatusBar1->PanelText(1), QStringLiteral("СОМ 3"));
}

// ---------------------------------------------------------------- the window made at once

// What a widget shows and where: the window made at once and the window the
// start shows must be alike.
struct Look {
  QRect geometry;
  bool hidden = false;
  QFont font;
  QPalette palette;
  QString caption, text;
  int cursor = -1;
  QFont listFont, listRowFont;
  // The named children in their stacking order, which is also the order of
  // the parent's own alignment.
  std::vector<std::string> children;
  bool operator==(const Look&) const = default;
};

std::vector<std::string> namedChildren(const QObject& parent) {
  std::vector<std::string> names;
  for (QObject* child : parent.children())
    if (!child->objectName().isEmpty()) names.push_back(child->objectName().toStdString());
  return names;
}

std::map<QString, Look> looksOf(QWidget& form) {
  std::map<QString, Look> out;
  QList<QWidget*> widgets = form.findChildren<QWidget*>();
  widgets.prepend(&form);
  for (QWidget* w : widgets) {
    if (w->objectName().isEmpty() || out.count(w->objectName())) continue;
    Look& l = out[w->objectName()];
    l.geometry = w->geometry();
    l.hidden = w->isHidden();
    l.font = w->font();
    l.palette = w->palette();
    l.caption = w->property("Caption").toString();
    l.text = w->property("Text").toString();
    l.children = namedChildren(*w);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) l.cursor = edit->cursorPosition();
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      l.text += QLatin1Char('|') + combo->currentText();
      // The opened list draws its rows in its view's font.
      l.listFont = combo->view()->font();
      l.listRowFont = combo->view()->viewport()->font();
    }
  }
  return out;
}

// The order in which the Tab key reaches the window's named controls.
std::vector<std::string> tabOrderOf(QWidget& form) {
  std::vector<std::string> order;
  for (QWidget* w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain())
    if (!w->objectName().isEmpty() && w->focusPolicy() & Qt::TabFocus)
      order.push_back(w->objectName().toStdString());
  return order;
}

// The layout pass says so when it reads or moves a control the window lacks.
QStringList& warnings() {
  static QStringList list;
  return list;
}
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg) warnings().append(message);
}

// The start's window, as its first paint shows it, is the window the tests
// make (the window made at once), in every code and at the first launch:
// nothing of it is left for after that paint.
TEST(Startup, TheFirstPaintShowsTheWindowMadeAtOnce) {
  std::vector<std::optional<QByteArray>> settings = {std::nullopt};  // the first launch
  for (int code = 0; code < 13; ++code)
    settings.push_back(QByteArray("[General]\nLanguage=") + QByteArray::number(code) + '\n');
  for (const auto& text : settings) {
    SCOPED_TRACE(text ? text->toStdString() : std::string("first launch"));
    std::map<QString, Look> atOnce, started;
    std::vector<std::string> tabAtOnce, tabStarted;
    {
      StartupRun run(text);
      TfrmMain* form = run.createWindow();
      form->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
      QCoreApplication::processEvents();
      atOnce = looksOf(*form);
      tabAtOnce = tabOrderOf(*form);
    }
    {
      StartupRun run(text);
      warnings().clear();
      const QtMessageHandler before = qInstallMessageHandler(keepWarning);
      ui::createMainFormForStart();
      // Run shows the window; it is looked at right after its first paint,
      // before anything queued behind that paint can run (the application's
      // filter sees the paint before any filter of the window).
      struct FirstPaint : QObject {
        std::function<void()> look;
        bool seen = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
          if (watched == frmMain && event->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, [this] {
              look();
              QCoreApplication::quit();
            });
          }
          return false;
        }
      } paint;
      paint.look = [&] {
        started = looksOf(*frmMain);
        tabStarted = tabOrderOf(*frmMain);
      };
      qApp->installEventFilter(&paint);
      QTimer::singleShot(10000, [] { QCoreApplication::quit(); });
      Application->Run();
      qApp->removeEventFilter(&paint);
      qInstallMessageHandler(before);
      ASSERT_TRUE(paint.seen) << "the window never painted";
      EXPECT_TRUE(warnings().filter(QStringLiteral("layout pass")).isEmpty())
          << warnings().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(tabStarted, tabAtOnce);
    ASSERT_EQ(started.size(), atOnce.size());
    for (const auto& [name, look] : atOnce) {
      const Look& other = started.at(name);
      EXPECT_EQ(other.geometry, look.geometry) << name.toStdString();
      EXPECT_EQ(other.font, look.font) << name.toStdString() << ": " << other.font.toString().toStdString()
                                       << " against " << look.font.toString().toStdString();
      EXPECT_EQ(other.children, look.children) << name.toStdString();
      EXPECT_TRUE(other == look) << name.toStdString();
    }
  }
}

// A key pressed before the first paint finds the window complete: every
// control made and every label measured.
TEST(Startup, InputBeforeTheFirstPaintFindsTheWindowComplete) {
  StartupRun run(QByteArray("[General]\nLanguage=0\n"));
  ui::createMainFormForStart();

  struct Watch : QObject {
    bool painted = false, keyed = false, completeAtKey = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (watched != frmMain) return false;
      if (event->type() == QEvent::Paint) painted = true;
      if (event->type() == QEvent::Show && !keyed && !painted) {
        keyed = true;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendEvent(frmMain, &key);
        completeAtKey = TLabel::WaitingCount() == 0 && frmMain->edNumber != nullptr &&
                        frmMain->btNextStep != nullptr;
      }
      return false;
    }
  } watch;
  qApp->installEventFilter(&watch);
  QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  Application->Run();
  qApp->removeEventFilter(&watch);
  ASSERT_TRUE(watch.keyed);
  EXPECT_TRUE(watch.completeAtKey);
}

// ---------------------------------------------------------------- Align rule

struct Geometry {
  const char* control;
  QRect rect;
};

struct ViewRow {
  const char* name;
  std::initializer_list<const char*> shown;
  std::initializer_list<Geometry> expected;
};

TEST(Startup, AlignedPanelsShareTheClientAreaAsShown) {
  StartupRun run;  // first launch: pnSelect has never been shown
  TfrmMain* form = run.createWindow();
  // Until it is first shown, an aligned panel keeps its designed bounds: the
  // layout pass after the language choice reads pnSelect's height 454.
  EXPECT_EQ(form->pnSelect->BoundsRect(), QRect(450, 46, 566, 454));
  EXPECT_EQ(form->PanelSetup->BoundsRect(), QRect(450, 46, 566, 454));

  const ViewRow views[] = {
      {"search choice", {"pnSelect"},
       {{"pnSelect", {0, 0, 1016, 546}}, {"StatusBar1", {0, 546, 1016, 19}}}},
      {"manual connection", {"pnManual"}, {{"pnManual", {0, 0, 1016, 546}}}},
      {"wizard", {"sPanel1", "sPanel4", "PanelStep", "PanelSetup"},
       {{"sPanel1", {0, 0, 1016, 46}},
        {"PanelStep", {0, 46, 450, 454}},
        {"PanelSetup", {450, 46, 566, 454}},
        {"sPanel4", {0, 500, 1016, 46}},
        {"StatusBar1", {0, 546, 1016, 19}}}},
      {"monitor", {"sPanel1", "sPanel5", "sPanel3", "sPanel2", "sPanel4"},
       {{"sPanel1", {0, 0, 1016, 46}},
        {"sPanel5", {0, 46, 320, 454}},
        {"sPanel3", {320, 46, 375, 454}},
        {"sPanel2", {695, 46, 320, 454}},
        {"sPanel4", {0, 500, 1016, 46}}}},
  };
  const char* const panels[] = {"pnSelect", "pnManual", "sPanel1", "sPanel5", "sPanel3",
                                "sPanel2",  "sPanel4",  "PanelStep", "PanelSetup"};
  auto control = [form](const char* name) {
    return TControl::of(form->findChild<QWidget*>(QString::fromLatin1(name)));
  };
  for (const ViewRow& view : views) {
    SCOPED_TRACE(view.name);
    for (const char* p : panels) control(p)->Hide();
    for (const char* p : view.shown) control(p)->Show();
    for (const Geometry& g : view.expected) {
      ASSERT_NE(control(g.control), nullptr) << g.control;
      EXPECT_EQ(control(g.control)->BoundsRect(), g.rect) << g.control;
    }
  }
}

// ---------------------------------------------------------------- first launch

TEST(FirstLaunch, EachListItemStoresAndAppliesItsCode) {
  const int codes[11] = {1, 0, 2, 3, 4, 0, 6, 8, 9, 10, 11};
  for (int item = 0; item < 11; ++item) {
    SCOPED_TRACE(item);
    StartupRun run;
    TfrmMain* form = run.createWindow();
    form->cbLanguage->userChoose(item);

    EXPECT_EQ(LanguageIndex, codes[item]);
    EXPECT_FALSE(form->lbLanguage->Visible());
    EXPECT_FALSE(form->cbLanguage->Visible());
    EXPECT_TRUE(form->pnSelect->Visible());
    EXPECT_EQ(form->Caption(), windowCaptionOf(codes[item]));
    EXPECT_TRUE(run.errorBoxes.isEmpty());
    // Written as a decimal number in section General; the next start reads it.
    const QByteArray text = run.settingsText();
    EXPECT_TRUE(text.contains("[General]")) << text.constData();
    EXPECT_TRUE(text.contains("Language=" + QByteArray::number(codes[item]))) << text.constData();
    EXPECT_EQ(TIniFile(run.settingsPath()).ReadInteger("General", "Language", -99), codes[item]);
  }
}

TEST(FirstLaunch, TypedTextStoresTheCodeInEffect) {
  StartupRun run;
  TfrmMain* form = run.createWindow();
  // The list's text can be typed; the first key already counts as the choice.
  QTest::keyClicks(form->cbLanguage, QStringLiteral("x"));
  EXPECT_FALSE(form->cbLanguage->Visible());
  EXPECT_EQ(LanguageIndex, 0);
  EXPECT_EQ(TIniFile(run.settingsPath()).ReadInteger("General", "Language", -99), 0);
  EXPECT_EQ(form->Caption(), windowCaptionOf(0));
  EXPECT_TRUE(form->pnSelect->Visible());
}

TEST(FirstLaunch, UnwritableSettingsFileIsReportedAndTheChoiceStillApplies) {
  StartupRun run;
  // A folder in the file's place: no file to read (so a first launch), and
  // no write can succeed, whoever runs the test.
  ASSERT_TRUE(QDir(run.workPath()).mkdir(QStringLiteral("Settings.ini")));
  TfrmMain* form = run.createWindow();
  ASSERT_TRUE(form->cbLanguage->Visible());

  form->cbLanguage->userChoose(2);  // Deutsch

  ASSERT_EQ(run.errorBoxes.size(), 1);
  EXPECT_EQ(run.errorBoxes.front(),
            QStringLiteral("Unable to write to %1.").arg(run.settingsPath()));
  EXPECT_EQ(LanguageIndex, 2);
  EXPECT_EQ(form->Caption(), windowCaptionOf(2));
  EXPECT_TRUE(form->pnSelect->Visible());
  EXPECT_FALSE(form->cbLanguage->Visible());
}

// Settings.ini as something other than a settings file: start-up and the
// first-launch choice never block on it, and what the choice writes is a
// regular file in the working folder, nothing outside it.
TEST(FirstLaunch, AFifoAHugeFileOrADanglingLinkAsSettingsNeitherBlocksNorWritesOutside) {
  struct Row {
    const char* name;
    bool prompt;       // the first-launch prompt shows (no settings file to read)
    bool choiceStored; // the choice leaves a regular Settings.ini with Language=2
  };
  const Row rows[] = {
      {"FIFO", true, true},
      {"dangling link", true, true},
      {"100 MB file", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StartupRun run;
    QTemporaryDir outside;
    const QString target = outside.filePath("Settings.ini");
    const QString name = QString::fromLatin1(row.name);
    if (name == "FIFO") {
      ASSERT_TRUE(test_support::makeFifo(run.settingsPath()));
    } else if (name == "dangling link") {
      ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                          QFile::encodeName(run.settingsPath()).constData()),
                0);
    } else {
      run.writeSettings("[General]\r\nLanguage=1\r\n");
      QFile f(run.settingsPath());
      ASSERT_TRUE(f.resize(100 << 20));
    }
    test_support::FifoGuard guard(run.settingsPath());
    TfrmMain* form = run.createWindow();
    EXPECT_EQ(form->cbLanguage->Visible(), row.prompt);
    // Too large to be a settings file: read as holding no language.
    EXPECT_EQ(form->pnSelect->Visible(), !row.prompt);
    if (row.prompt) form->cbLanguage->userChoose(2);  // Deutsch
    EXPECT_FALSE(guard.blocked());
    EXPECT_TRUE(run.errorBoxes.isEmpty());
    EXPECT_TRUE(form->pnSelect->Visible());
    EXPECT_EQ(LanguageIndex, row.prompt ? 2 : 0);
    const QFileInfo settings(run.settingsPath());
    if (row.choiceStored) {
      EXPECT_TRUE(settings.isFile() && !settings.isSymLink());
      EXPECT_EQ(TIniFile(run.settingsPath()).ReadInteger("General", "Language", -99), 2);
    } else {
      EXPECT_EQ(settings.size(), qint64(100) << 20);
    }
    EXPECT_TRUE(QDir(outside.path()).isEmpty()) << "written outside the working folder";
  }
}

// ---------------------------------------------------------------- single instance

TEST(SingleInstance, SecondCopyShowsOnlyTheMessageAndEnds) {
  StartupRun run(QByteArray("[General]\nLanguage=0\n"));
  platform::InstanceLock running(QStringLiteral("MutexOfTheVelmora"));
  ASSERT_TRUE(running.acquired());

  bool windowShownDuringMessage = true;
  run.messages.onShow = [&](const platform::MessageBoxCall&) {
    windowShownDuringMessage = frmMain != nullptr && frmMain->isVisible();
  };
  // Should the loop run after all, end it and fail rather than hang.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    ADD_FAILURE() << "the message loop ran";
    Application->quit();
  });
  watchdog.start(5000);
  EXPECT_EQ(ui::runApplication(), 0);

  ASSERT_EQ(run.messages.count(), 1);
  EXPECT_EQ(run.messages.texts().front(), QStringLiteral("У вас уже запущена одна копия приложения"));
  EXPECT_FALSE(windowShownDuringMessage);
  ASSERT_NE(frmMain, nullptr);
  EXPECT_FALSE(frmMain->isVisible());
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(run.errorBoxes.isEmpty());
  // The running copy keeps its lock.
  EXPECT_TRUE(running.acquired());
}

}  // namespace
