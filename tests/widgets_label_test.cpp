// Captions and their measurement: line breaks, accelerators, the auto-sized
// label (the sizes the layout pass reads), word wrap, and the CJK fallback.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <functional>
#include <optional>

#include "platform/fonts.h"
#include "platform/vcl_font.h"
#include "platform/vcl_form.h"
#include "platform/vcl_label.h"

namespace {

bool haveTahoma() { return platform::registerFonts().contains(QStringLiteral("Tahoma")); }

TEST(CaptionLines, EveryBreakSpellingBreaksOnce) {
  struct Case {
    const char* text;
    QStringList lines;
  };
  const Case cases[] = {
      {"one", {"one"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\rb", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\r\n\rb", {"a", "", "b"}},
      {"a\r\n\rb", {"a", "", "b"}},
      {"a\n\n", {"a", "", ""}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::splitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
  }
}

TEST(CaptionLines, AcceleratorMarksAreNotShown) {
  EXPECT_EQ(platform::stripAccelerators("&Next"), "Next");
  EXPECT_EQ(platform::stripAccelerators("A && B"), "A & B");
  EXPECT_EQ(platform::stripAccelerators("plain"), "plain");
}

class LabelTest : public ::testing::Test {
 protected:
  TForm form{nullptr, "form"};
  TLabel* make(const char* face, int height, TFontStyles style = 0) {
    auto* label = new TLabel(&form, "label");
    label->SetBounds(10, 20, 300, 40);
    label->Font().SetName(QString::fromLatin1(face));
    label->Font().SetHeight(height);
    label->Font().SetStyle(style);
    return label;
  }
};

// The window's designed label sizes come out as designed: the layout pass
// places controls by these sizes.
TEST_F(LabelTest, DesignedSizesInTahoma) {
  if (!haveTahoma()) GTEST_SKIP() << "Tahoma (fonts-wine) is not installed";
  struct Case {
    const char* caption;
    int height;
    TFontStyles style;
    QSize size;
  };
  const Case cases[] = {
      {"lbSelect", -19, 0, {65, 23}},
      {"", -19, 0, {6, 23}},  // an empty caption measures as one blank
      {"1", -21, 0, {11, 25}},
      {"Найдено : 0", -19, 0, {105, 23}},
      {"0.0", 40, 0, {46, 40}},  // a positive height is the cell height
      {"м/с", -16, 0, {23, 19}},
  };
  for (const Case& c : cases) {
    TLabel* label = make("Tahoma", c.height, c.style);
    label->SetCaption(QString::fromUtf8(c.caption));
    EXPECT_EQ(label->BoundsRect().size(), c.size) << c.caption;
    EXPECT_EQ(label->Left(), 10);
    EXPECT_EQ(label->Top(), 20);
  }
}

TEST_F(LabelTest, LineHeightsOfNegativeAndPositiveFontHeights) {
  if (!haveTahoma()) GTEST_SKIP() << "Tahoma (fonts-wine) is not installed";
  // Character heights in pixels give the platform's cell heights (ascent and
  // descent each rounded); cell heights are their own line heights.
  const std::pair<int, int> cases[] = {{-11, 13}, {-13, 16}, {-16, 19}, {-17, 21},
                                       {-19, 23}, {-21, 25}, {-24, 29}, {34, 34}};
  for (auto [height, line] : cases) {
    EXPECT_EQ(platform::lineHeight(TFont("Tahoma", height)), line) << height;
  }
  EXPECT_EQ(platform::lineHeight(TFont("Tahoma", -13, fsBold)), 16);
}

TEST_F(LabelTest, CaptionAndFontChangesResizeOnlyAnAutoSizedLabel) {
  TLabel* label = make("Tahoma", -16);
  label->SetCaption("one");
  const QSize one = label->BoundsRect().size();
  label->SetCaption("one\r\ntwo\n\rthree");
  EXPECT_EQ(label->Height(), 3 * one.height());
  EXPECT_GT(label->Width(), one.width());

  const int wide = label->Width();
  label->Font().SetSize(12);  // 12 points at 96 DPI: 16 pixels, unchanged
  EXPECT_EQ(label->Font().Height(), -16);
  EXPECT_EQ(label->Width(), wide);
  label->Font().SetHeight(-24);
  EXPECT_GT(label->Width(), wide);
  EXPECT_EQ(label->Height(), 3 * platform::lineHeight(label->Font()));

  // A bound set directly stays until the next caption or font change.
  label->SetWidth(500);
  EXPECT_EQ(label->Width(), 500);

  label->SetAutoSize(false);
  label->SetBounds(0, 0, 40, 10);
  label->SetCaption("a much longer caption than before");
  EXPECT_EQ(label->BoundsRect(), QRect(0, 0, 40, 10));
}

TEST_F(LabelTest, CaptionPropertyIsTheCaptionAndResizes) {
  // SetLanguage writes captions through the Qt property.
  TLabel* label = make("Tahoma", -16);
  label->SetCaption("x");
  const int narrow = label->Width();
  ASSERT_TRUE(label->setProperty("Caption", QStringLiteral("a wider caption")));
  EXPECT_EQ(label->Caption(), "a wider caption");
  EXPECT_GT(label->Width(), narrow);
}

TEST_F(LabelTest, WordWrapKeepsTheWidthAndGrowsDownwards) {
  TLabel* label = make("Tahoma", -13);
  label->SetWordWrap(true);
  label->SetBounds(10, 20, 120, 16);
  label->SetCaption("The letter number on the receiver should be the same as on the transmitter");
  EXPECT_LE(label->Width(), 120);
  EXPECT_GE(label->Height(), 4 * platform::lineHeight(label->Font()));
  EXPECT_EQ(label->Height() % platform::lineHeight(label->Font()), 0);
  EXPECT_EQ(label->Left(), 10);
  EXPECT_EQ(label->Top(), 20);
  // A word longer than the width stays whole on its own line.
  label->SetBounds(10, 20, 30, 16);
  label->SetCaption("incomprehensibilities ok");
  EXPECT_GT(label->Width(), 30);
  EXPECT_EQ(label->Height(), 2 * platform::lineHeight(label->Font()));
}

TEST_F(LabelTest, WrapWidthIsTheGivenWidthWhateverTheOrderOfSetting) {
  const QString text = QStringLiteral("You can choose the sensor necessary number in the line");
  // Word wrap set before the caption: the empty caption's blank must not
  // become the wrap width.
  TLabel* first = make("Tahoma", -13);
  first->SetBounds(38, 95, 213, 41);
  first->SetWordWrap(true);
  first->SetCaption(text);
  // Caption first, word wrap after it.
  TLabel* second = make("Tahoma", -13);
  second->SetBounds(38, 95, 213, 41);
  second->SetCaption(text);
  second->SetWordWrap(true);
  EXPECT_EQ(first->BoundsRect(), second->BoundsRect());
  EXPECT_EQ(first->Height(), 2 * platform::lineHeight(first->Font()));
  EXPECT_LE(first->Width(), 213);
  // A new caption wraps at the given width again, not at the measured one.
  first->SetCaption(QStringLiteral("short"));
  first->SetCaption(text);
  EXPECT_EQ(first->BoundsRect(), second->BoundsRect());
}

TEST_F(LabelTest, RightJustifiedLabelKeepsItsRightEdge) {
  TLabel* label = make("Tahoma", -16);
  label->SetAlignment(taRightJustify);
  label->SetCaption("short");
  const int right = label->Left() + label->Width();
  label->SetCaption("a good deal longer");
  EXPECT_EQ(label->Left() + label->Width(), right);
}

// A label's measuring that waits (inside a form's making, or until needed
// at start) must end where measuring at every change ends, including what
// the label keeps for later changes: its wrap width and the edge that stays.
TEST_F(LabelTest, MeasuringThatWaitsEndsAsMeasuringAtOnce) {
  const QString longText = QStringLiteral("You can choose the sensor necessary number in the line");
  struct Case {
    const char* name;
    std::function<void(TLabel&)> steps;
    bool bounds = true;  // the label's bounds given whole at its making
  };
  const Case cases[] = {
      {"bounds whole, then the caption", [](TLabel& l) { l.SetCaption("Sensor"); }},
      {"right-justified before the caption",
       [](TLabel& l) {
         l.SetAlignment(taRightJustify);
         l.SetCaption("Sensor");
       }},
      {"a caption, then right-justified",
       [](TLabel& l) {
         l.SetCaption("Sensor");
         l.SetAlignment(taRightJustify);
         l.SetCaption("a good deal longer");
       }},
      {"right-justified, a caption, then left-justified",
       [](TLabel& l) {
         l.SetAlignment(taRightJustify);
         l.SetCaption("a good deal longer");
         l.SetAlignment(taLeftJustify);
         l.SetCaption("Sensor");
       }},
      {"wrapped with no width given",
       [&](TLabel& l) {
         l.SetCaption("short text");
         l.SetWordWrap(true);
         l.SetCaption(longText);
       },
       false},
      {"a caption with no width given, then right-justified",
       [&](TLabel& l) {
         l.SetCaption("short text");
         l.SetAlignment(taRightJustify);
         l.SetCaption(longText);
       },
       false},
      {"shown with its window, no width given",
       [](TLabel& l) {
         l.SetCaption("short text");
         l.parentWidget()->show();
         QCoreApplication::processEvents();
         l.parentWidget()->hide();
       },
       false},
      {"AutoSize off after a caption",
       [&](TLabel& l) {
         l.SetCaption(longText);
         l.SetAutoSize(false);
         l.SetCaption("short");
       }},
      {"bounds whole after a caption",
       [&](TLabel& l) {
         l.SetCaption(longText);
         l.SetBounds(5, 6, 50, 20);
       }},
      {"moved after a caption, then wrapped",
       [&](TLabel& l) {
         l.SetCaption("Sensor");
         l.SetTop(70);
         l.SetLeft(3);
         l.SetWordWrap(true);
         l.SetCaption(longText);
       }},
      {"hidden, a caption, shown",
       [](TLabel& l) {
         l.SetVisible(false);
         l.SetCaption("Sensor");
         l.SetVisible(true);
       }},
      {"a caption, then another font",
       [](TLabel& l) {
         l.SetCaption("Sensor");
         l.Font().SetHeight(-19);
         l.Font().SetStyle(fsBold);
       }},
      {"centred on both axes, wrapped",
       [&](TLabel& l) {
         l.SetAlignment(taCenter);
         l.SetLayout(tlCenter);
         l.SetWordWrap(true);
         l.SetCaption(longText);
       }},
  };
  enum class Way { AtOnce, ScopeEnd };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QRect after[2], later[2];
    for (Way way : {Way::AtOnce, Way::ScopeEnd}) {
      TLabel* label = nullptr;
      {
        std::optional<TLabel::DeferredMeasuring> scope;
        if (way == Way::ScopeEnd) scope.emplace();
        label = new TLabel(&form, "label");
        if (c.bounds) label->SetBounds(10, 20, 300, 40);
        label->Font().SetName(QStringLiteral("Tahoma"));
        label->Font().SetHeight(-13);
        c.steps(*label);
      }
      const int i = static_cast<int>(way);
      after[i] = label->BoundsRect();
      // What the label kept shows at the next changes.
      label->SetCaption(longText);
      label->SetWordWrap(!label->WordWrap());
      label->SetCaption(QStringLiteral("Sensor configuration"));
      later[i] = label->BoundsRect();
      delete label;
    }
    EXPECT_EQ(TLabel::WaitingCount(), 0);
    EXPECT_EQ(after[1], after[0]);
    EXPECT_EQ(later[1], later[0]);
  }
}

// Where word wrap breaks: Latin and Cyrillic text and Korean words at
// blanks only; Chinese text also between its characters, never before a
// closing mark; a Korean word wider than the line between its syllables.
TEST(CaptionWrap, BreaksAtBlanksOrBetweenCjkCharacters) {
  struct Row {
    const char* what;
    const char* text;
    int width;
    const char* joint;  // what stood between two lines in the text
  };
  const Row rows[] = {
      {"latin", "The letter number on the receiver should be the same", 120, " "},
      {"cyrillic", "Номер литеры, установленный на приёмнике должен совпадать", 120, " "},
      {"korean words", "수신기의 Letter 번호는 송신기와 같아야 합니다", 90, " "},
      {"chinese", "接收器上设置的字母必须与发射器上的一致，请检查。", 120, ""},
      {"korean long word", "수신기전원전압을확인하십시오수신기전원전압", 90, ""},
  };
  const TFont font("Tahoma", -16);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const QString text = QString::fromUtf8(row.text);
    const QStringList lines = platform::layoutLines(font, text, true, row.width);
    EXPECT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString::fromUtf8(row.joint)), text) << "nothing lost or added";
    for (const QString& line : lines) {
      EXPECT_LE(platform::textWidth(font, line), row.width) << line.toStdString();
      EXPECT_FALSE(line.startsWith(QStringLiteral("，")) || line.startsWith(QStringLiteral("。")));
    }
  }
  // A Latin word wider than the line stays whole.
  EXPECT_EQ(platform::layoutLines(font, QStringLiteral("incomprehensibilities"), true, 30),
            QStringList{"incomprehensibilities"});
}

// A label draws its lines where it measured them: an italic caption's slant
// and a Chinese line wider than the box both stay inside the label.
TEST_F(LabelTest, WrappedChineseAndItalicCaptionsDrawInsideTheirBox) {
  struct Row {
    const char* text;
    TFontStyles style;
  };
  const Row rows[] = {
      {"接收器上的字母编号应与发射器上的字母编号相同", 0},
      {"Допустимое напряжение питания 9 - 30 В", fsItalic},
      {"Allowed band of supply voltage is from 9 V to 30 V", fsItalic},
  };
  for (const Row& row : rows) {
    TLabel* label = make("Tahoma", -16, row.style);
    label->SetWordWrap(true);
    label->SetAlignment(taCenter);
    label->SetBounds(24, 85, 271, 49);
    label->SetCaption(QString::fromUtf8(row.text));
    EXPECT_LE(label->Width(), 271) << row.text;
    QImage image(label->Width() + 40, label->Height() + 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.translate(20, 20);
      label->paintCaption(p);
    }
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) != 0) {
          ASSERT_TRUE(QRect(20, 20, label->Width(), label->Height()).contains(x, y))
              << row.text << " ink at " << x - 20 << "," << y - 20;
        }
  }
}

TEST(CjkFallback, KoreanAndChineseGlyphsComeFromTheCjkFont) {
  if (!QFile::exists("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")) {
    GTEST_SKIP() << "fonts-wqy-microhei is not installed";
  }
  for (const QString& text : {QStringLiteral("한국어"), QStringLiteral("中文")}) {
    QTextLayout layout(text, platform::toQFont(TFont("Tahoma", -16)));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    for (const QGlyphRun& run : runs) {
      EXPECT_EQ(run.rawFont().familyName(), platform::cjkFallbackFamily()) << text.toStdString();
      for (quint32 glyph : run.glyphIndexes()) EXPECT_NE(glyph, 0u) << "missing glyph";
    }
  }
  EXPECT_GT(platform::textWidth(TFont("Tahoma", -16), QStringLiteral("한국어")), 30);
}

}  // namespace
