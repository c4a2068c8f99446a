#include "platform/vcl_font.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QRawFont>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>

TFont::TFont(const QString& name, int height, TFontStyles style, TColor color)
    : name_(name), height_(height), style_(style), color_(color) {}

TFont::TFont(const TFont& other)
    : name_(other.name_), height_(other.height_), style_(other.style_), color_(other.color_) {}

TFont& TFont::operator=(const TFont& other) {
  if (this == &other) return *this;
  name_ = other.name_;
  height_ = other.height_;
  style_ = other.style_;
  color_ = other.color_;
  changed();
  return *this;
}

void TFont::changed() {
  if (onChange_) onChange_();
}

void TFont::SetName(const QString& name) {
  if (name_ == name) return;
  name_ = name;
  changed();
}

void TFont::SetHeight(int height) {
  if (height_ == height) return;
  height_ = height;
  changed();
}

namespace {
// MulDiv of the platform: the product divided with rounding half away from
// zero.
int mulDiv(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  const long long half = c / 2;
  return static_cast<int>(p >= 0 ? (p + half) / c : (p - half) / c);
}
}  // namespace

int TFont::Size() const { return -mulDiv(height_, 72, 96); }

void TFont::SetSize(int points) { SetHeight(-mulDiv(points, 96, 72)); }

void TFont::SetStyle(TFontStyles style) {
  if (style_ == style) return;
  style_ = style;
  changed();
}

void TFont::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  changed();
}

bool TFont::operator==(const TFont& other) const {
  return name_ == other.name_ && height_ == other.height_ && style_ == other.style_ &&
         color_ == other.color_;
}

namespace platform {

QString systemSansFamily() {
  // The family fontconfig substitutes for "sans-serif", as Qt resolves a
  // family name it does not know; asking Qt itself (QFontInfo) would load a
  // whole font engine and its sorted fallback list to learn one name.
  // The configuration lists preferred families that need not be installed:
  // the first that Qt's font database has is the one. Its families are
  // compared by name, without the "[foundry]" Qt adds to a family several
  // foundries make (QFontDatabase::hasFamily would resolve each name as an
  // alias again, through fontconfig, at a cost of its own).
  QStringList installed;
  for (const QString& family : QFontDatabase::families()) {
    const qsizetype foundry = family.indexOf(QLatin1Char('['));
    installed.append(foundry > 0 ? family.left(foundry).trimmed() : family);
  }
  QString found;
  if (FcPattern* pattern = FcPatternCreate()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcChar8* family = nullptr;
    for (int i = 0; found.isEmpty() && FcPatternGetString(pattern, FC_FAMILY, i, &family) == FcResultMatch;
         ++i) {
      const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
      if (installed.contains(name, Qt::CaseInsensitive)) found = name;
    }
    FcPatternDestroy(pattern);
  }
  if (found.isEmpty()) found = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
  return found;
}

namespace {

// The vertical metrics of a face in font units, as the original platform
// takes them: the Windows ascent and descent of the OS/2 table.
struct FaceMetrics {
  double unitsPerEm = 1;
  double ascent = 0;
  double descent = 0;
};

QFont baseQFont(const TFont& font) {
  QFont f(font.Name());
  // The face first, then the system sans for a face we do not have, then the
  // CJK font for glyphs neither has.
  static const QString systemSans = systemSansFamily();
  f.setFamilies({font.Name(), systemSans, cjkFallbackFamily()});
  f.setBold(font.Style() & fsBold);
  f.setItalic(font.Style() & fsItalic);
  f.setUnderline(font.Style() & fsUnderline);
  f.setStrikeOut(font.Style() & fsStrikeOut);
  f.setKerning(false);
  // Advances unhinted: each glyph's width is then its design width, which
  // the measurement rounds glyph by glyph as the original platform does.
  f.setHintingPreference(QFont::PreferVerticalHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

// The font for a character height in pixels.
QFont sizedQFont(const TFont& font, int ppem) {
  QFont f = baseQFont(font);
  f.setPixelSize(ppem);
  return f;
}

FaceMetrics faceMetrics(const TFont& font) {
  static QHash<QString, FaceMetrics> cache;
  const QString key =
      font.Name() + QLatin1Char('/') + QString::number(font.Style() & (fsBold | fsItalic));
  const auto found = cache.constFind(key);
  if (found != cache.constEnd()) return *found;

  // The tables do not depend on the size, so they are read from the face at
  // a size the window draws with anyway (the size asked for, or the default
  // height for a cell height): loading a face costs more than anything else
  // at start-up.
  const int height = font.Height() == 0 ? -11 : font.Height();
  FaceMetrics m;
  const QRawFont raw = QRawFont::fromFont(sizedQFont(font, height < 0 ? -height : 11));
  const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
  const QByteArray head = raw.isValid() ? raw.fontTable("head") : QByteArray();
  if (os2.size() >= 78 && head.size() >= 20) {
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    const auto* o = reinterpret_cast<const uchar*>(os2.constData());
    m.unitsPerEm = qFromBigEndian<quint16>(h + 18);
    m.ascent = qFromBigEndian<quint16>(o + 74);
    m.descent = qFromBigEndian<quint16>(o + 76);
  }
  if (m.unitsPerEm <= 0 || m.ascent + m.descent <= 0) {
    // Without the tables: the face's own metrics at a large size, where
    // rounding hardly shows.
    const QFontMetricsF fm(sizedQFont(font, 100));
    m.unitsPerEm = 100;
    m.ascent = fm.ascent();
    m.descent = fm.descent();
  }
  cache.insert(key, m);
  return m;
}

// Pixels per em for a platform font height.
int pixelsPerEm(const TFont& font, const FaceMetrics& m) {
  const int height = font.Height() == 0 ? -11 : font.Height();
  if (height < 0) return -height;
  const int ppem = static_cast<int>(std::lround(height * m.unitsPerEm / (m.ascent + m.descent)));
  return ppem < 1 ? 1 : ppem;
}

int scaled(double units, int ppem, const FaceMetrics& m) {
  return static_cast<int>(std::lround(units * ppem / m.unitsPerEm));
}

QString fontKey(const TFont& font) {
  return font.Name() + QLatin1Char('/') + QString::number(font.Height()) + QLatin1Char('/') +
         QString::number(font.Style());
}

}  // namespace

QFont toQFont(const TFont& font) {
  // One QFont a face, height and style, handed out as copies that share it:
  // a QFont keeps the font engines Qt matched for it, so each further layout
  // and control in that font finds them there instead of asking Qt's font
  // matching again, which costs more than the shaping itself.
  static QHash<QString, QFont> cache;
  const QString key = fontKey(font);
  const auto found = cache.constFind(key);
  if (found != cache.constEnd()) return *found;
  return *cache.insert(key, sizedQFont(font, pixelsPerEm(font, faceMetrics(font))));
}

int lineHeight(const TFont& font) {
  if (font.Height() > 0) return font.Height();
  const FaceMetrics m = faceMetrics(font);
  const int ppem = pixelsPerEm(font, m);
  return scaled(m.ascent, ppem, m) + scaled(m.descent, ppem, m);
}

int fontAscent(const TFont& font) {
  const FaceMetrics m = faceMetrics(font);
  const int ppem = pixelsPerEm(font, m);
  const int ascent = scaled(m.ascent, ppem, m);
  if (font.Height() > 0) {
    // The cell height is exact; the ascent takes its share of it.
    const int descent = scaled(m.descent, ppem, m);
    return ascent + (font.Height() - ascent - descent) / 2;
  }
  return ascent;
}

QStringList splitLines(const QString& text) {
  QStringList lines;
  QString current;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      const QChar other = c == QLatin1Char('\r') ? QLatin1Char('\n') : QLatin1Char('\r');
      if (i + 1 < text.size() && text.at(i + 1) == other) ++i;  // a pair breaks once
      lines.append(current);
      current.clear();
    } else {
      current.append(c);
    }
  }
  lines.append(current);
  return lines;
}

QString stripAccelerators(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i) == QLatin1Char('&')) {
      if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
        out.append(QLatin1Char('&'));
        ++i;
      }
      continue;
    }
    out.append(caption.at(i));
  }
  return out;
}

namespace {

// One grapheme in one font: its glyphs, its whole-pixel advance and its ink.
struct Grapheme {
  QList<QGlyphRun> runs;  // relative to the pen at the baseline
  int advance = 0;
  QRect ink;
};

// The columns [first, last] of a row of premultiplied pixels that are not
// fully transparent; false when all are. A premultiplied pixel is
// transparent only when all of it is 0, so the row is compared as bytes
// with a blank one first (most rows of the image hold no ink), then the
// words of an inked row are looked at from both ends.
bool inkedColumns(const quint32* row, int width, int* first, int* last) {
  thread_local std::vector<quint32> blank;
  if (blank.size() < static_cast<std::size_t>(width)) blank.resize(static_cast<std::size_t>(width), 0);
  if (std::memcmp(row, blank.data(), static_cast<std::size_t>(width) * sizeof(quint32)) == 0) return false;
  int x = 0;
  while (row[x] == 0) ++x;
  int y = width - 1;
  while (row[y] == 0) --y;
  *first = x;
  *last = y;
  return true;
}

// The pixels that `runs` cover when drawn with the pen at the origin, as the
// labels draw them (antialiased, into an image). Every pen position is a
// whole pixel, so a glyph covers the same pixels wherever it is drawn.
QRect inkOf(const QList<QGlyphRun>& runs, int advance, int ppem) {
  const int margin = 2 * ppem + 8;
  const int width = advance + 2 * margin;
  const int height = 4 * ppem + 2 * margin;
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setPen(Qt::black);
    for (const QGlyphRun& run : runs) p.drawGlyphRun(QPointF(margin, 2 * ppem + margin), run);
  }
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    int first = 0, last = 0;
    if (!inkedColumns(reinterpret_cast<const quint32*>(image.constScanLine(y)), width, &first, &last))
      continue;
    left = std::min(left, first);
    right = std::max(right, last);
    if (top == height) top = y;
    bottom = y;
  }
  if (right < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom)).translated(-margin, -(2 * ppem + margin));
}

QHash<QString, Grapheme>& graphemeCache() {
  static QHash<QString, Grapheme> cache;
  return cache;
}

// A grapheme's glyphs, with the pen at the baseline, taken from a layout
// whose line starts at x.
QList<QGlyphRun> runsFromPen(const QList<QGlyphRun>& runs, qreal x, qreal ascent) {
  QList<QGlyphRun> out;
  for (QGlyphRun run : runs) {
    QList<QPointF> positions = run.positions();
    for (QPointF& pos : positions) pos -= QPointF(x, ascent);
    run.setPositions(positions);
    out.append(run);
  }
  return out;
}

// A grapheme laid out on its own: what a grapheme of a line is measured as
// when the line's shaping joins it with its neighbour (a ligature such as
// "fi" draws two graphemes as one glyph).
Grapheme isolatedGrapheme(const QFont& qfont, const QString& text) {
  Grapheme g;
  // The layout picks the face that has the glyphs (the CJK fallback for
  // Korean and Chinese) and applies the font's styles.
  QTextLayout layout(text, qfont);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  // Whole pixels per grapheme, as the original platform advances text.
  g.advance = qRound(QFontMetricsF(qfont).horizontalAdvance(text));
  g.runs = runsFromPen(layout.glyphRuns(), 0, line.isValid() ? line.ascent() : 0);
  return g;
}

int glyphCount(const QList<QGlyphRun>& runs) {
  int n = 0;
  for (const QGlyphRun& run : runs) n += static_cast<int>(run.glyphIndexes().size());
  return n;
}

// Whether the glyphs the line gives for [from, from + length) begin at the
// grapheme's own pen: a glyph that begins left of it belongs to a glyph
// joined with the grapheme before.
bool beginsAtPen(const QList<QGlyphRun>& runs, qreal pen) {
  for (const QGlyphRun& run : runs) {
    if (!run.positions().isEmpty()) return run.positions().first().x() == pen;
  }
  return false;
}

// Whether a grapheme is one character. A cluster of several (a letter and
// its combining accent, Hangul jamo) can take its glyphs from other faces in
// a line than alone, since the face is chosen for the cluster and its
// neighbours together.
bool single(const QString& piece) {
  return piece.size() == 1 || (piece.size() == 2 && piece.at(0).isHighSurrogate());
}

// A line is measured as the sum of its graphemes, each with the glyphs,
// whole-pixel advance and ink it has on its own, whatever stands beside it.
// They are kept once a font. The graphemes a line brings that are not kept
// yet are taken from one layout of the whole line: without kerning each
// grapheme's glyphs there are its own glyphs, at its own advance, except
// where glyphs of neighbouring graphemes join (a ligature), and those are
// laid out on their own.
TextLine shapeGraphemes(const TFont& font, const QString& text) {
  TextLine out;
  const QFont qfont = toQFont(font);
  const QString prefix = fontKey(font) + QLatin1Char('|');
  QHash<QString, Grapheme>& cache = graphemeCache();

  std::vector<qsizetype> bounds{0};
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype to = graphemes.toNextBoundary(); to > bounds.back() && to != -1;
       to = graphemes.toNextBoundary())
    bounds.push_back(to);
  const std::size_t count = bounds.size() - 1;

  // Copies: the kept graphemes move when the cache grows.
  std::vector<Grapheme> found(count);
  std::vector<bool> kept(count, false);
  bool missing = false;
  for (std::size_t i = 0; i < count; ++i) {
    const auto it = cache.constFind(prefix + text.mid(bounds[i], bounds[i + 1] - bounds[i]));
    if (it != cache.constEnd()) {
      found[i] = *it;
      kept[i] = true;
    }
    missing = missing || !kept[i];
  }

  if (missing) {
    // Tabs and other control characters are laid out apart: a line layout
    // gives them a width of its own (a tab stop).
    bool plain = true;
    for (const QChar c : text) plain = plain && c.unicode() >= 0x20;
    QTextLayout layout(plain ? text : QString(), qfont);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const bool laid = plain && line.isValid();
    const qreal ascent = laid ? line.ascent() : 0;
    auto runsOf = [&](std::size_t i) {
      return line.glyphRuns(static_cast<int>(bounds[i]), static_cast<int>(bounds[i + 1] - bounds[i]));
    };
    for (std::size_t i = 0; i < count; ++i) {
      if (kept[i]) continue;
      const QString piece = text.mid(bounds[i], bounds[i + 1] - bounds[i]);
      Grapheme g;
      bool own = false;
      if (laid) {
        const qreal pen = line.cursorToX(static_cast<int>(bounds[i]));
        const qreal end = line.cursorToX(static_cast<int>(bounds[i + 1]));
        const QList<QGlyphRun> runs = runsOf(i);
        own = single(piece) && glyphCount(runs) > 0 && beginsAtPen(runs, pen) &&
              (i + 1 == count || beginsAtPen(runsOf(i + 1), end));
        if (own) {
          g.advance = qRound(end - pen);
          g.runs = runsFromPen(runs, pen, ascent);
        }
      }
      if (!own) g = isolatedGrapheme(qfont, piece);
      g.ink = inkOf(g.runs, g.advance, std::max(1, qfont.pixelSize()));
      cache.insert(prefix + piece, g);
      found[i] = g;
    }
  }

  for (std::size_t i = 0; i < count; ++i) {
    const Grapheme& g = found[i];
    const QPointF shift(out.advance, 0);
    for (const QGlyphRun& run : g.runs) {
      QList<QPointF> positions = run.positions();
      for (QPointF& pos : positions) pos += shift;
      // Glyphs of one face in a row are drawn as one run.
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

QString trimEnd(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
}

}  // namespace

TextLine shapeLine(const TFont& font, const QString& text) {
  if (text.isEmpty()) return {};
  // The same captions and values are measured again and again (every label
  // at start, each line tried while wrapping, each display update), so a
  // line is shaped once a font. The texts are the window's own, a bounded
  // set; the bound only keeps a stream of changing values from growing it.
  static QHash<QString, TextLine> cache;
  const QString key = fontKey(font) + QLatin1Char('|') + text;
  const auto found = cache.constFind(key);
  if (found != cache.constEnd()) return *found;
  if (cache.size() >= 8192) cache.clear();
  return *cache.insert(key, shapeGraphemes(font, text));
}

void drawTextLine(QPainter& painter, const TextLine& line, QPointF pen) {
  for (const QGlyphRun& run : line.runs) painter.drawGlyphRun(pen, run);
}

int textWidth(const TFont& font, const QString& line) { return shapeLine(font, line).width(); }

namespace {

// Han, kana, CJK punctuation and full-width forms: text written without
// blanks between its words, which may break between any two characters.
bool isIdeographic(char32_t c) {
  const QChar::Script script = QChar::script(c);
  if (script == QChar::Script_Han || script == QChar::Script_Hiragana ||
      script == QChar::Script_Katakana || script == QChar::Script_Bopomofo)
    return true;
  return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool isHangul(char32_t c) { return QChar::script(c) == QChar::Script_Hangul; }

char32_t codePointBefore(const QString& s, qsizetype pos) {
  if (pos >= 2 && s.at(pos - 1).isLowSurrogate() && s.at(pos - 2).isHighSurrogate())
    return QChar::surrogateToUcs4(s.at(pos - 2), s.at(pos - 1));
  return s.at(pos - 1).unicode();
}

char32_t codePointAt(const QString& s, qsizetype pos) {
  if (pos + 1 < s.size() && s.at(pos).isHighSurrogate() && s.at(pos + 1).isLowSurrogate())
    return QChar::surrogateToUcs4(s.at(pos), s.at(pos + 1));
  return s.at(pos).unicode();
}

// A word (text between blanks) cut where it may break inside: between
// ideographic characters where the line-breaking rules allow it (never
// before a closing mark such as "，" or "："), and, for a word wider than
// the line on its own, also between Hangul syllables.
QStringList wordPieces(const TFont& font, const QString& word, int wrapWidth) {
  bool cjk = false;
  for (qsizetype i = 0; i < word.size() && !cjk; ++i) {
    const char32_t c = codePointAt(word, i);
    cjk = isIdeographic(c) || isHangul(c);
  }
  if (!cjk) return {word};
  const bool tooWide = textWidth(font, word) > wrapWidth;
  QStringList pieces;
  QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, word);
  qsizetype from = 0;
  for (qsizetype pos = breaks.toNextBoundary(); pos != -1 && pos < word.size();
       pos = breaks.toNextBoundary()) {
    if (pos <= from) continue;
    const char32_t before = codePointBefore(word, pos), after = codePointAt(word, pos);
    const bool ideographic = isIdeographic(before) || isIdeographic(after);
    const bool syllables = tooWide && isHangul(before) && isHangul(after);
    if (!ideographic && !syllables) continue;
    pieces.append(word.mid(from, pos - from));
    from = pos;
  }
  pieces.append(word.mid(from));
  return pieces;
}

}  // namespace

QStringList layoutLines(const TFont& font, const QString& text, bool wordWrap, int wrapWidth) {
  const QStringList hard = splitLines(text);
  if (!wordWrap) return hard;
  QStringList out;
  for (const QString& line : hard) {
    const QStringList words = line.split(QLatin1Char(' '));
    QString current;
    bool started = false;
    for (const QString& word : words) {
      const QStringList pieces = wordPieces(font, word, wrapWidth);
      for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        if (!started) {
          current = piece;
          started = true;
          continue;
        }
        // A word follows a blank; the pieces of one word follow each other.
        const QString candidate = i == 0 ? current + QLatin1Char(' ') + piece : current + piece;
        // Blanks at the end of a line take no room, as when the text is drawn.
        if (!current.trimmed().isEmpty() && textWidth(font, trimEnd(candidate)) > wrapWidth &&
            !piece.isEmpty()) {
          out.append(current);
          current = piece;
        } else {
          current = candidate;
        }
      }
    }
    out.append(current);
  }
  return out;
}

CaptionLayout layoutCaption(const TFont& font, const QString& text, bool wordWrap, int wrapWidth) {
  CaptionLayout out;
  out.lineHeight = lineHeight(font);
  out.ascent = fontAscent(font);
  const QStringList lines = layoutLines(font, text, wordWrap, wrapWidth);
  int width = 0;
  int inkTop = 0, inkBottom = -1;
  bool inked = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    TextLine line = shapeLine(font, wordWrap ? trimEnd(lines.at(i)) : lines.at(i));
    width = std::max(width, line.width());
    if (!line.ink.isEmpty()) {
      const int base = static_cast<int>(i) * out.lineHeight + out.ascent;
      inkTop = inked ? std::min(inkTop, base + line.ink.top()) : base + line.ink.top();
      inkBottom = inked ? std::max(inkBottom, base + line.ink.bottom()) : base + line.ink.bottom();
      inked = true;
    }
    out.lines.push_back(std::move(line));
  }
  const int height = static_cast<int>(lines.size()) * out.lineHeight;
  int growTop = 0, growBottom = 0;
  if (inked) {
    const int overTop = std::max(0, -inkTop);
    const int overBottom = std::max(0, inkBottom - (height - 1));
    const int down = std::min(overTop, std::max(0, height - 1 - inkBottom));
    const int up = std::min(overBottom, std::max(0, inkTop));
    growTop = overTop - down;
    growBottom = overBottom - up;
    out.top = overTop - up;
  }
  out.size = QSize(width, height + growTop + growBottom);
  return out;
}

QSize measureCaption(const TFont& font, const QString& caption, bool wordWrap, int wrapWidth) {
  QString text = stripAccelerators(caption);
  if (caption.isEmpty()) text = QStringLiteral(" ");
  return layoutCaption(font, text, wordWrap, wrapWidth).size;
}

}  // namespace platform
