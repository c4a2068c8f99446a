// Text measuring gives, for every caption of every language and for text
// that stresses it (combining marks, Hangul jamo, surrogate pairs, blanks),
// exactly what the straightforward measurement gives: each grapheme laid
// out on its own, drawn into an image of its own and scanned. That
// measurement is kept here, as the reference, so that a faster one cannot
// move a single glyph or ink pixel of any label.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <ostream>
#include <string>

#include "lang/language.h"
#include "platform/fonts.h"
#include "platform/vcl_font.h"

namespace {

namespace reference {

struct Grapheme {
  QList<QGlyphRun> runs;
  int advance = 0;
  QRect ink;
};

QRect inkOf(const QList<QGlyphRun>& runs, int advance, int ppem) {
  const int margin = 2 * ppem + 8;
  QImage image(advance + 2 * margin, 4 * ppem + 2 * margin, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setPen(Qt::black);
    for (const QGlyphRun& run : runs) p.drawGlyphRun(QPointF(margin, 2 * ppem + margin), run);
  }
  // Pixel by pixel, as the measure did (its size read once here: the
  // sanitizer build runs this loop over thousands of images).
  const int width = image.width(), height = image.height();
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      if (qAlpha(row[x]) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom)).translated(-margin, -(2 * ppem + margin));
}

// Kept per font and grapheme, as the measure it stands for kept them.
const Grapheme& grapheme(const TFont& font, const QFont& qfont, const QString& text) {
  static QHash<QString, Grapheme> cache;
  const QString key = font.Name() + QLatin1Char('/') + QString::number(font.Height()) +
                      QLatin1Char('/') + QString::number(font.Style()) + QLatin1Char('|') + text;
  const auto found = cache.constFind(key);
  if (found != cache.constEnd()) return *found;
  Grapheme g;
  g.advance = qRound(QFontMetricsF(qfont).horizontalAdvance(text));
  QTextLayout layout(text, qfont);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  const qreal ascent = line.isValid() ? line.ascent() : 0;
  for (QGlyphRun run : layout.glyphRuns()) {
    QList<QPointF> positions = run.positions();
    for (QPointF& pos : positions) pos.ry() -= ascent;
    run.setPositions(positions);
    g.runs.append(run);
  }
  g.ink = inkOf(g.runs, g.advance, std::max(1, qfont.pixelSize()));
  return *cache.insert(key, g);
}

platform::TextLine shapeLine(const TFont& font, const QString& text) {
  platform::TextLine out;
  if (text.isEmpty()) return out;
  const QFont qfont = platform::toQFont(font);
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  qsizetype from = 0;
  for (qsizetype to = graphemes.toNextBoundary(); to > from && to != -1;
       from = to, to = graphemes.toNextBoundary()) {
    const Grapheme& g = grapheme(font, qfont, text.mid(from, to - from));
    const QPointF shift(out.advance, 0);
    for (const QGlyphRun& run : g.runs) {
      QList<QPointF> positions = run.positions();
      for (QPointF& pos : positions) pos += shift;
      if (!out.runs.isEmpty() && out.runs.last().rawFont() == run.rawFont()) {
        QGlyphRun& last = out.runs.last();
        last.setGlyphIndexes(last.glyphIndexes() + run.glyphIndexes());
        last.setPositions(last.positions() + positions);
      } else {
        QGlyphRun placed = run;
        placed.setPositions(positions);
        out.runs.append(placed);
      }
    }
    if (!g.ink.isEmpty()) out.ink |= g.ink.translated(out.advance, 0);
    out.advance += g.advance;
  }
  return out;
}

}  // namespace reference

// The faces and sizes the window and the question dialog use, with the
// styles that change the glyphs or the lines drawn with them.
const TFont kFonts[] = {
    TFont(QStringLiteral("Tahoma"), -11),
    TFont(QStringLiteral("Tahoma"), -11, fsBold),
    TFont(QStringLiteral("Tahoma"), -13),
    TFont(QStringLiteral("Tahoma"), -16, fsBold),
    TFont(QStringLiteral("Tahoma"), 13),
    TFont(QStringLiteral("Tahoma"), -11, fsUnderline),
    TFont(QStringLiteral("Verdana"), -11),
    TFont(QStringLiteral("Verdana"), -12, fsBold),
    TFont(QStringLiteral("Verdana"), -19, fsItalic),
};

// The lines of every text of every language, and text that is hard to cut
// into graphemes or draws outside its advance.
QStringList sampleLines() {
  QStringList lines = {
      QStringLiteral("e\u0301te\u0301 a\u0300 l\u2019e\u0301cole"),      // combining accents
      QStringLiteral("\u0419\u0306\u0451\u0308 \u0418\u0306"),            // Cyrillic with marks
      QStringLiteral("\u1100\u1161\u11A8\u1102\u1165"),                   // Hangul jamo
      QStringLiteral("\U0001F600 \U0002000B x"),                      // surrogate pairs
      QStringLiteral("  leading and trailing  "),
      QStringLiteral("fi fl ffi AV To Wa 12.5 V"),
      QStringLiteral("Hello, \u4E16\u754C\uFF0C\uD55C\uAD6D\uC5B4 \u0420\u0443\u0441"),
      QStringLiteral("jgyp\u00C5\u00C7\u0174|_"),
  };
  for (int code = 0; code < lang::kLanguageCount; ++code) {
    for (const lang::Entry& e : lang::languageTable(code)) {
      for (const QString& line : platform::splitLines(QString::fromUtf16(e.text))) {
        if (!line.isEmpty() && !lines.contains(line)) lines.append(line);
      }
    }
  }
  return lines;
}

std::string describe(const TFont& font, const QString& line) {
  return (font.Name() + QLatin1Char(' ') + QString::number(font.Height()) + QLatin1Char('/') +
          QString::number(font.Style()) + QStringLiteral(": \"") + line + QLatin1Char('"'))
      .toStdString();
}

}  // namespace

TEST(TextMeasuring, EveryLineGivesTheGlyphsAdvanceAndInkOfTheGraphemeByGraphemeMeasure) {
  platform::registerFonts();
  const QStringList lines = sampleLines();
  ASSERT_GT(lines.size(), 500);
  int compared = 0;
  for (const TFont& font : kFonts) {
    for (const QString& line : lines) {
      const platform::TextLine expected = reference::shapeLine(font, line);
      // Twice: the first measure and the one given again for the same text.
      for (int pass = 0; pass < 2; ++pass) {
        const platform::TextLine got = platform::shapeLine(font, line);
        const std::string what = describe(font, line) + (pass ? " (again)" : "");
        ASSERT_EQ(got.advance, expected.advance) << what;
        ASSERT_EQ(got.ink, expected.ink) << what;
        ASSERT_EQ(got.runs.size(), expected.runs.size()) << what;
        for (qsizetype r = 0; r < got.runs.size(); ++r) {
          ASSERT_EQ(got.runs[r].rawFont(), expected.runs[r].rawFont()) << what << " run " << r;
          ASSERT_EQ(got.runs[r].glyphIndexes(), expected.runs[r].glyphIndexes()) << what << " run " << r;
          ASSERT_EQ(got.runs[r].positions(), expected.runs[r].positions()) << what << " run " << r;
          ASSERT_EQ(got.runs[r].flags(), expected.runs[r].flags()) << what << " run " << r;
        }
      }
      ++compared;
    }
  }
  EXPECT_EQ(compared, static_cast<int>(std::size(kFonts)) * lines.size());
}
