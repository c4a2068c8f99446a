// The screenshot tool shows what the tool shows: its pictures of the step
// screens carry the header word where the window itself puts it, for every
// language. The tool is run as a user runs it, in the run folder.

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

QRect inWindow(const TControl* control, const QWidget& window) {
  const QWidget* w = control->Widget();
  return QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
}

TEST(Screenshots, AdjustmentHeaderWordStandsWhereTheToolPutsIt) {
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  QProcess shots;
  shots.setWorkingDirectory(QStringLiteral(VELMORA_RUN_DIR));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  shots.setProcessEnvironment(env);
  shots.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  shots.start(QStringLiteral(SCREENSHOTS_PROGRAM), {out.path()});
  ASSERT_TRUE(shots.waitForFinished(120000)) << SCREENSHOTS_PROGRAM;
  ASSERT_EQ(shots.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(shots.exitCode(), 0);

  for (int code = 0; code < lang::kLanguageCount; ++code) {
    SCOPED_TRACE("code " + std::to_string(code) + " (" + kTags[code] + ")");
    const QImage picture(out.filePath(QString::fromLatin1(kTags[code]) + QStringLiteral("_adjustment.png")));
    ASSERT_FALSE(picture.isNull());

    // The tool's own screen: a poll's reading in adjustment mode with the
    // line in norm, laid out by the window.
    auto* w = new TfrmMain(nullptr);
    TheDevice = new VELMTARVEK1(1, ThePort);
    LanguageIndex = code;
    SetLanguage(code, w);
    ApplyLayout(code, w);
    w->show();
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

}  // namespace
