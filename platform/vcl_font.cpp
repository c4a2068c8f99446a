#include "platform/vcl_font.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QtEndian>
#include <cmath>

#include "platform/fonts.h"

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
  // The face fontconfig gives for "sans-serif" (the system sans) stands in
  // for a design face this machine does not have.
  static const QString systemSans = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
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

}  // namespace

QFont toQFont(const TFont& font) { return sizedQFont(font, pixelsPerEm(font, faceMetrics(font))); }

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

int textWidth(const TFont& font, const QString& line) {
  if (line.isEmpty()) return 0;
  // Whole pixels per glyph, as the original platform advances text.
  const QFontMetricsF metrics(toQFont(font));
  int width = 0;
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line.at(i).isHighSurrogate() && i + 1 < line.size()) {
      width += qRound(metrics.horizontalAdvance(line.mid(i, 2)));
      ++i;
    } else {
      width += qRound(metrics.horizontalAdvance(line.at(i)));
    }
  }
  return width;
}

namespace {
QString trimEnd(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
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
      if (!started) {
        current = word;
        started = true;
        continue;
      }
      const QString candidate = current + QLatin1Char(' ') + word;
      // Blanks at the end of a line take no room, as when the text is drawn.
      if (!current.trimmed().isEmpty() && textWidth(font, trimEnd(candidate)) > wrapWidth &&
          !word.isEmpty()) {
        out.append(current);
        current = word;
      } else {
        current = candidate;
      }
    }
    out.append(current);
  }
  return out;
}

QSize measureCaption(const TFont& font, const QString& caption, bool wordWrap, int wrapWidth) {
  QString text = stripAccelerators(caption);
  if (caption.isEmpty()) text = QStringLiteral(" ");
  const QStringList lines = layoutLines(font, text, wordWrap, wrapWidth);
  int width = 0;
  for (const QString& line : lines) {
    const int w = textWidth(font, wordWrap ? trimEnd(line) : line);
    if (w > width) width = w;
  }
  return {width, static_cast<int>(lines.size()) * lineHeight(font)};
}

}  // namespace platform
