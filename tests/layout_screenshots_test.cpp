// The screenshot tool shows what the tool shows: its pictures of the step
// screens carry the header word where the window itself puts it, and its
// picture of the wizard shows step 1 as the question's Yes opens it, for
// every language. The tool is run once, as a user runs it, in the run folder.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <string>

#include "lang/language.h"
#include "lang/layout.h"
#include "lang/slots.h"
#include "link/device.h"
#include "link/serial_port.h"
#include "ui/MainForm.h"
#include "ui/Mastersettingform.h"

namespace {

// The screenshot tool's file names for each language code.
const char* const kTags[] = {"en", "ru", "de", "fr", "es", "ru_short", "cs",
                             "ko", "sr", "sv", "hr", "it", "zh"};
static_assert(std::size(kTags) == lang::kLanguageCount);

// The columns where the word's ink lies on the header's bar: anything not
// of the bar's own colour, the bar's frame and the logo on it left out.
struct Ink {
  int left = -1;
  int right = -1;
  double centre() const { return (left + right) / 2.0; }
};

Ink inkOnBar(const QImage& image, const QRect& bar, const QRect& logo) {
  const QRect inside = bar.adjusted(2, 2, -2, -2);
  const QRgb barColour = image.pixel(inside.topLeft());
  Ink ink;
  for (int x = inside.left(); x <= inside.right() && x < logo.left(); ++x) {
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      if (image.pixel(x, y) == barColour) continue;
      if (ink.left < 0) ink.left = x;
      ink.right = x;
      break;
    }
  }
  return ink;
}

// Where two pictures of one size differ, in `area`: empty when alike.
QRect differing(const QImage& a, const QImage& b, const QRect& area) {
  QRect out;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) out |= QRect(x, y, 1, 1);
  return out;
}

std::string text(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
         std::to_string(r.y());
}

QRect inWindow(const TControl* control, const QWidget& window) {
  const QWidget* w = control->Widget();
  return QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
}

// The tool's pictures, made once for the whole suite.
class Screenshots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    out_ = new QTemporaryDir;
    ASSERT_TRUE(out_->isValid());
    QProcess shots;
    shots.setWorkingDirectory(QStringLiteral(VELMORA_RUN_DIR));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    shots.setProcessEnvironment(env);
    shots.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shots.start(QStringLiteral(SCREENSHOTS_PROGRAM), {out_->path()});
    ASSERT_TRUE(shots.waitForFinished(120000)) << SCREENSHOTS_PROGRAM;
    ASSERT_EQ(shots.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(shots.exitCode(), 0);
    made_ = true;
  }
  static void TearDownTestSuite() {
    delete out_;
    out_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(made_) << "the screenshot tool did not run"; }

  static QImage picture(int code, const char* view) {
    return QImage(out_->filePath(QString::fromLatin1(kTags[code]) + QLatin1Char('_') + QLatin1String(view) +
                                 QStringLiteral(".png")));
  }

 private:
  static inline QTemporaryDir* out_ = nullptr;
  static inline bool made_ = false;
};

// The window as the tool shows it in language `code`, with its texts and
// layout, for a test to bring into a state.
TfrmMain* toolWindow(int code) {
  auto* w = new TfrmMain(nullptr);
  TheDevice = new VELMTARVEK1(1, ThePort);
  LanguageIndex = code;
  SetLanguage(code, w);
  ApplyLayout(code, w);
  w->show();
  return w;
}

TEST_F(Screenshots, AdjustmentHeaderWordStandsWhereTheToolPutsIt) {
  for (int code = 0; code < lang::kLanguageCount; ++code) {
    SCOPED_TRACE("code " + std::to_string(code) + " (" + kTags[code] + ")");
    const QImage picture = Screenshots::picture(code, "adjustment");
    ASSERT_FALSE(picture.isNull());

    // The tool's own screen: a poll's reading in adjustment mode with the
    // line in norm, laid out by the window.
    TfrmMain* w = toolWindow(code);
    TheDevice->reportedMode = ModeAdjustment;
    TheDevice->lineState = LineNorm;
    TheDevice->rawValue = 120;
    w->ShowDeviceInfo();
    QCoreApplication::processEvents();
    const QImage screen = w->grab().toImage();
    const QRect bar = inWindow(w->shState, *w);
    const QRect logo = inWindow(w->Image3, *w);
    ASSERT_EQ(w->lbState->Caption(), MsgNorm);
    const bool wordless = MsgNorm.isEmpty();  // a set without the word
    ui::releaseStartupObjects();

    ASSERT_EQ(picture.size(), screen.size());
    const Ink shown = inkOnBar(screen, bar, logo);
    const Ink drawn = inkOnBar(picture, bar, logo);
    if (wordless) {
      EXPECT_LT(drawn.left, 0) << "a word on the picture's header where the tool shows none";
      continue;
    }
    ASSERT_GE(shown.left, 0) << "no word on the tool's header";
    ASSERT_GE(drawn.left, 0) << "no word on the picture's header";
    EXPECT_NEAR(shown.centre(), bar.center().x(), 3.0) << "the tool's word off its bar's centre";
    EXPECT_NEAR(drawn.left, shown.left, 1) << "the picture's word starts elsewhere than the tool's";
    EXPECT_NEAR(drawn.right, shown.right, 1) << "the picture's word ends elsewhere than the tool's";
  }
}

// The wizard's picture is the tool's step 1 after the question's Yes with
// one sensor found: its title and hint in the language's words, the header
// and footer green, the header's word gone. Drawn from the design instead,
// it would read "Шаг 1" in every language, without the hint, on grey.
TEST_F(Screenshots, WizardPictureShowsStepOneAsYesOpensIt) {
  QImage titles[lang::kLanguageCount];
  for (int code = 0; code < lang::kLanguageCount; ++code) {
    SCOPED_TRACE("code " + std::to_string(code) + " (" + kTags[code] + ")");
    const QImage picture = Screenshots::picture(code, "wizard");
    ASSERT_FALSE(picture.isNull());

    TfrmMain* w = toolWindow(code);
    FoundTable[1] = 1;
    // Its answer closes it and frees it.
    (new TfrmMasterSetting(nullptr))->btYesClick(nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->lbStep->Caption(), MsgStep + QStringLiteral("1: ") + MsgStepChooseSensor);
    const QImage screen = w->grab().toImage();
    // The title, and the hint under it down to the buttons, whose focus
    // frame depends on what was clicked before.
    const QRect column = inWindow(w->PanelStep, *w);
    const QRect title(column.topLeft(), QSize(column.width(), w->sBevel1->Top()));
    const QRect hint(column.topLeft(), QSize(column.width(), w->btBack->Top()));
    // The header's bar left of the logo that stands on it.
    QRect header = inWindow(w->shState, *w).adjusted(2, 2, -2, -2);
    header.setRight(inWindow(w->Image3, *w).left() - 1);
    const QRect footer = inWindow(w->shStatus, *w).adjusted(2, 2, -2, -2);
    ui::releaseStartupObjects();

    ASSERT_EQ(picture.size(), screen.size());
    titles[code] = picture.copy(title);
    EXPECT_EQ(text(differing(picture, screen, title)), text(QRect())) << "the picture's title is not the tool's";
    EXPECT_EQ(text(differing(picture, screen, hint)), text(QRect())) << "the picture's hint is not the tool's";
    EXPECT_EQ(text(differing(picture, screen, header)), text(QRect())) << "the picture's header is not the tool's";
    EXPECT_EQ(text(differing(picture, screen, footer)), text(QRect())) << "the picture's footer is not the tool's";
  }
  EXPECT_NE(titles[0], titles[2]) << "the English and the German title look alike";
}

}  // namespace
