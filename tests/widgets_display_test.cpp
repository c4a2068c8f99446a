// The display controls: the gauge and the progress bar hold their values in
// range, the paint box keeps its lines, pictures load (or raise), glyphs are
// transparent, and the status bar's panels take their texts.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMetaObject>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/vcl_buttons.h"
#include "platform/vcl_form.h"
#include "platform/vcl_gauge.h"
#include "platform/vcl_image.h"
#include "platform/vcl_paintbox.h"
#include "platform/vcl_progress.h"
#include "platform/vcl_shape.h"
#include "platform/vcl_status_bar.h"

namespace {

// Paints the widget over a white image of its own size, so any pixel the widget leaves unpainted
// reads as white.
QImage render(QWidget& w) {
  QImage image(w.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  w.render(&image);
  return image;
}

// Each control in these tests is a child of a 400x400 form.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { form.SetClientSize(400, 400); }
  TForm form{nullptr, "form"};
};

TEST_F(DisplayTest, GaugeHoldsProgressInItsRange) {
  TCGauge gauge(&form, "cZone1");
  gauge.SetBounds(130, 80, 100, 350);
  gauge.SetKind(gkVerticalBar);
  gauge.SetMaxValue(190);
  // Each pair is (value set, value held). 255 is above the maximum of 190 and is held as 190; -3
  // is held as 0.
  const std::pair<int, int> cases[] = {{0, 0}, {95, 95}, {190, 190}, {255, 190}, {-3, 0}};
  for (auto [set, held] : cases) {
    gauge.SetProgress(set);
    EXPECT_EQ(gauge.Progress(), held) << set;
  }
  gauge.SetProgress(150);
  gauge.SetMaxValue(100);  // a smaller range takes the value with it
  EXPECT_EQ(gauge.Progress(), 100);
  // A negative maximum is refused with std::out_of_range, not clamped.
  EXPECT_THROW(gauge.SetMaxValue(-1), std::out_of_range);
}

TEST_F(DisplayTest, GaugeFillsWholePercentsFromTheBottomInItsForeColor) {
  TCGauge gauge(&form, "cZone1");
  gauge.SetBounds(0, 0, 100, 350);
  gauge.SetKind(gkVerticalBar);
  gauge.SetShowText(false);
  gauge.SetMaxValue(190);
  gauge.SetForeColor(clGreen);
  gauge.SetProgress(95);  // 50 %: half of the 348 inner pixels
  EXPECT_EQ(gauge.PercentDone(), 50);
  // Half of the 348 inner rows is 174. The 350-pixel height loses one border row at the top and
  // one at the bottom.
  EXPECT_EQ(gauge.FillHeight(), 174);
  gauge.SetProgress(1);  // 0 % (1/190 is below one percent): empty
  EXPECT_EQ(gauge.FillHeight(), 0);
  gauge.SetProgress(95);
  gauge.SetForeColor(clRed);
  const QImage image = render(gauge);
  // Row 349 is the border, so row 348 is the lowest inner row. The 174 filled rows run from 348 up
  // to 348 - 173 = 175, which leaves row 174 in the back colour.
  EXPECT_EQ(image.pixelColor(50, 348), QColor(255, 0, 0)) << "filled at the bottom";
  EXPECT_EQ(image.pixelColor(50, 348 - 173), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(50, 348 - 174), QColor(255, 255, 255)) << "back colour above";
  EXPECT_EQ(image.pixelColor(0, 100), QColor(0, 0, 0)) << "border";
}

TEST_F(DisplayTest, ProgressBarHoldsPositionInItsRange) {
  TProgressBar bar(&form, "pbSearch");
  bar.SetMax(10000);
  bar.SetPosition(9984);
  EXPECT_EQ(bar.Position(), 9984);
  bar.SetPosition(12000);
  EXPECT_EQ(bar.Position(), 10000);
  bar.SetMax(1);
  EXPECT_EQ(bar.Position(), 1);
  bar.SetPosition(-4);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.value(), 0);
}

TEST_F(DisplayTest, PaintBoxKeepsItsLinesUntilItsOwnRepaint) {
  TPaintBox box(&form, "PaintBox1");
  box.SetBounds(0, 0, 100, 350);
  TCanvas& canvas = box.Canvas();
  canvas.Pen().SetColor(clFuchsia);
  canvas.Pen().SetWidth(3);
  canvas.Pen().SetStyle(psDot);
  for (int i = 0; i < 5; ++i) {  // the display draws its line on every reading
    canvas.MoveTo(0, 200);
    canvas.LineTo(100, 200);
  }
  canvas.MoveTo(0, 150);
  canvas.LineTo(100, 150);
  // Five draws of the same line at y 200 are kept once, and the line at y 150 is a second segment:
  // 2 in all.
  EXPECT_EQ(canvas.segments().size(), 2u);
  QImage image = render(box);
  // A wide dotted pen draws solid, 3 rows about the line.
  for (int x : {1, 2, 3, 50, 98}) EXPECT_EQ(image.pixelColor(x, 200), QColor(255, 0, 255)) << x;
  EXPECT_EQ(image.pixelColor(50, 199), QColor(255, 0, 255));
  EXPECT_EQ(image.pixelColor(50, 201), QColor(255, 0, 255));
  // A 3-wide pen covers rows 199 to 201 only, so row 203 stays white.
  EXPECT_EQ(image.pixelColor(50, 203), QColor(255, 255, 255));
  form.Repaint();  // the window's repaint keeps them
  EXPECT_EQ(canvas.segments().size(), 2u);
  box.Repaint();  // the paint box's own erases them
  EXPECT_TRUE(canvas.segments().empty());
  image = render(box);
  EXPECT_EQ(image.pixelColor(50, 200), QColor(255, 255, 255));
}

TEST_F(DisplayTest, OnePixelPenKeepsItsStyle) {
  TPen pen;
  pen.SetStyle(psDot);
  EXPECT_EQ(pen.toQPen().style(), Qt::DotLine);
  pen.SetWidth(2);
  // Any width above 1 drops the dash style to solid. This is why the 3-wide dotted pen above drew
  // an unbroken line.
  EXPECT_EQ(pen.toQPen().style(), Qt::SolidLine);
}

// Pictures load by relative name, so each test runs inside a temporary folder that has an image
// subfolder. TearDown goes back to the previous working folder.
class PictureTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir().mkdir("image");
  }
  void TearDown() override { QDir::setCurrent(previous); }
  QTemporaryDir dir;
  QString previous;
};

TEST_F(PictureTest, ImageLoadsByRelativeNameAndTakesItsSize) {
  QImage scale(47, 350, QImage::Format_ARGB32);
  scale.fill(Qt::transparent);
  ASSERT_TRUE(scale.save("image/2scale.png"));
  TImage image(&form, "Image1");
  image.SetBounds(253, 80, 10, 10);
  image.SetAutoSize(true);
  image.Picture().LoadFromFile("image\\2scale.png");  // '\' separates as on the platform
  // AutoSize keeps the position and takes the picture's 47x350 size in place of the designed
  // 10x10.
  EXPECT_EQ(image.BoundsRect(), QRect(253, 80, 47, 350));
}

TEST_F(PictureTest, MissingOrBrokenPictureRaisesAndKeepsThePicture) {
  TImage image(&form, "Image1");
  QImage small(4, 4, QImage::Format_RGB32);
  small.fill(Qt::blue);
  ASSERT_TRUE(small.save("image/small.png"));
  image.Picture().LoadFromFile("image/small.png");
  // No 2scale.png exists in this test's folder, so the load raises EFOpenError. A file with no
  // picture data raises the same error.
  EXPECT_THROW(image.Picture().LoadFromFile("image\\2scale.png"), EFOpenError);
  QFile broken("image/broken.png");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  EXPECT_THROW(image.Picture().LoadFromFile("image/broken.png"), EFOpenError);
  // Both failed loads leave the 4-pixel-wide picture from the first load in place.
  EXPECT_EQ(image.Picture().Width(), 4);
}

// A magenta 28x28 glyph, magenta corners included, with a navy square over pixels 8 to 19.
TEST_F(PictureTest, GlyphBottomLeftColourIsTransparent) {
  QImage glyph(28, 28, QImage::Format_RGB32);
  glyph.fill(QColor(255, 0, 255));
  for (int y = 8; y < 20; ++y)
    for (int x = 8; x < 20; ++x) glyph.setPixelColor(x, y, QColor(0, 0, 128));
  ASSERT_TRUE(glyph.save("image/28music_off.bmp"));
  TSpeedButton button(&form, "sbtSound");
  button.SetBounds(0, 0, 40, 40);
  button.SetFlat(true);
  button.Glyph().LoadFromFile("image\\28music_off.bmp");
  // One square 28x28 bitmap counts as a single glyph.
  EXPECT_EQ(button.NumGlyphs(), 1);
  const QImage cut = button.Glyph().transparentPixmap().toImage();
  // The bottom-left colour, magenta here, becomes transparent: the corner has alpha 0 while the
  // navy square stays opaque.
  EXPECT_EQ(cut.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(cut.pixelColor(10, 10), QColor(0, 0, 128));
  // Drawn over the button's face, the key colour never shows.
  const QImage shown = render(button);
  EXPECT_NE(shown.pixelColor(8, 8), QColor(255, 0, 255));
  EXPECT_EQ(shown.pixelColor(20, 20), QColor(0, 0, 128));
  // A strip of two squares is two glyphs.
  QImage strip(56, 28, QImage::Format_RGB32);
  strip.fill(Qt::white);
  ASSERT_TRUE(strip.save("image/strip.bmp"));
  button.Glyph().LoadFromFile("image/strip.bmp");
  EXPECT_EQ(button.NumGlyphs(), 2);
}

TEST_F(DisplayTest, ShapeFillsWithItsBrush) {
  TShape shape(&form, "shState");
  shape.SetBounds(0, 0, 60, 30);
  shape.Brush().SetColor(clSilver);
  // clSilver maps to 0xC0 in each channel, and clGreen to 0x80 green.
  EXPECT_EQ(render(shape).pixelColor(30, 15), QColor(0xC0, 0xC0, 0xC0));
  shape.Brush().SetColor(clGreen);
  const QImage image = render(shape);
  EXPECT_EQ(image.pixelColor(30, 15), QColor(0, 0x80, 0));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0)) << "1-pixel black outline";
  EXPECT_EQ(image.pixelColor(59, 29), QColor(0, 0, 0));
}

TEST_F(DisplayTest, ColoursAreBlueGreenRed) {
  EXPECT_EQ(platform::toQColor(clRed), QColor(255, 0, 0));
  EXPECT_EQ(platform::toQColor(0xF2F2F2), QColor(0xF2, 0xF2, 0xF2));
  // Colour values are stored as 0xBBGGRR: 0x123456 gives red 0x56, green 0x34 and blue 0x12.
  // fromQColor packs them back the same way.
  EXPECT_EQ(platform::toQColor(0x123456), QColor(0x56, 0x34, 0x12));
  EXPECT_EQ(platform::toQColor(clBtnFace), QColor(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(platform::fromQColor(QColor(0x56, 0x34, 0x12)), 0x123456u);
}

TEST_F(DisplayTest, StatusBarPanelsTakeTextsThroughTheInvokableToo) {
  form.SetClientSize(1016, 565);
  TStatusBar bar(&form, "StatusBar1");
  for (int w : {150, 100, 150, 400, 50}) bar.AddPanel(w);
  bar.setPanelText(1, QStringLiteral("СОМ 3"));
  // SetLanguage writes panel 4 by name, through Qt's meta-object system.
  ASSERT_TRUE(QMetaObject::invokeMethod(&bar, "setPanelText", Qt::DirectConnection, Q_ARG(int, 4),
                                        Q_ARG(QString, QStringLiteral("Velmora"))));
  // Only five panels exist, so index 9 is ignored and reads back as an empty text.
  bar.setPanelText(9, "ignored");
  EXPECT_EQ(bar.PanelText(1), "СОМ 3");
  EXPECT_EQ(bar.PanelText(4), "Velmora");
  EXPECT_EQ(bar.PanelText(9), "");
  // Panel 3 starts after 150 + 100 + 150 = 400 pixels and keeps its width of 400.
  EXPECT_EQ(bar.PanelRect(3), QRect(400, 0, 400, 19));
  // The last panel starts at 800 and stretches to the bar's right edge in place of its designed
  // 50.
  EXPECT_EQ(bar.PanelRect(4).left(), 800);
  EXPECT_EQ(bar.PanelRect(4).right(), bar.Width() - 1) << "the last panel reaches the edge";
}

}  // namespace
