#pragma once
// Fonts as the window is designed with them, and the text measurement that
// auto-sized labels, edits and combo boxes take their size from.
//
// Height follows the original platform: a negative height is the character
// (em) height in pixels, a positive one the cell height (ascent + descent);
// 0 is the default font. Size is in points at 96 DPI (Size 12 = Height -16).

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/vcl_types.h"

class QPainter;

class TFont {
 public:
  TFont() = default;
  TFont(const QString& name, int height, TFontStyles style = 0, TColor color = clWindowText);
  // Copies the font's values; the copy belongs to nobody until assigned to a
  // control.
  TFont(const TFont& other);
  // Takes the other font's values and tells this font's owner.
  TFont& operator=(const TFont& other);

  QString Name() const { return name_; }
  void SetName(const QString& name);
  int Height() const { return height_; }
  void SetHeight(int height);
  // Points at 96 DPI: Size() = -Height * 72 / 96, rounded as the platform does.
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return color_; }
  void SetColor(TColor color);

  bool operator==(const TFont& other) const;

  // The owner (a control) hears of every change; set by the owner only.
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  void changed();

  QString name_ = QStringLiteral("Tahoma");
  int height_ = -11;
  TFontStyles style_ = 0;
  TColor color_ = clWindowText;
  std::function<void()> onChange_;
};

namespace platform {

// The family of the system sans (what "sans-serif" stands for), which
// stands in for a design face this machine does not have.
QString systemSansFamily();

// The Qt font that draws `font`: the face (falling back to the system sans
// and, for CJK text, to the CJK font), the pixel size for its height, the
// styles; no kerning, as the original platform draws text.
QFont toQFont(const TFont& font);

// Height of one line of text in `font`: ascent + descent of the face as the
// original platform rounds them; a positive height is its own cell height.
int lineHeight(const TFont& font);

// Distance from the top of a line to its baseline.
int fontAscent(const TFont& font);

// Splits a caption into its lines. "\r\n" and "\n\r" each break once, and
// so do a lone "\r" and a lone "\n".
QStringList splitLines(const QString& text);

// The text a caption shows: "&&" gives "&", a single "&" (the mnemonic mark)
// is dropped.
QString stripAccelerators(const QString& caption);

// One line of text as it is drawn: each grapheme stands at the sum of the
// whole-pixel advances before it, as the original platform advances text,
// in the face that has its glyphs and with the font's own styles (a face
// without an italic is slanted, so its ink can reach past the advance).
// Measuring and drawing both use this, so what is drawn is what was measured.
struct TextLine {
  // The glyphs, positioned relative to the pen at the baseline.
  QList<QGlyphRun> runs;
  // Sum of the graphemes' whole-pixel advances.
  int advance = 0;
  // The pixels the glyphs cover, relative to the pen at the baseline; empty
  // for a line of blanks.
  QRect ink;

  // The room the line takes, relative to the pen: it ends at the advance or
  // at the ink right of it. It starts at the pen, or at the ink left of it;
  // ink that reaches past the advance first takes up the blank left of the
  // first glyph (a glyph drawn unhinted can stand a pixel right of where its
  // hinted form would), so the line keeps its designed width where it can.
  int left() const {
    if (ink.isEmpty()) return 0;
    return std::min(ink.left(), std::max(0, ink.right() + 1 - advance));
  }
  int right() const { return ink.isEmpty() ? advance : std::max(advance, ink.right() + 1); }
  int width() const { return right() - left(); }
};

TextLine shapeLine(const TFont& font, const QString& line);

// Draws `line` with its pen at `pen` (on the baseline) in the painter's pen
// colour.
void drawTextLine(QPainter& painter, const TextLine& line, QPointF pen);

// The lines a caption is drawn in. With wordWrap, a line wider than
// wrapWidth breaks at blanks; Chinese and Japanese text also breaks between
// its characters, and a word of Korean (or other CJK) text that is wider
// than the line on its own breaks between its syllables. A word of other
// scripts longer than the width stays whole.
QStringList layoutLines(const TFont& font, const QString& text, bool wordWrap, int wrapWidth);

// Width of one line of text in pixels, as drawn (TextLine::width).
int textWidth(const TFont& font, const QString& line);

// A caption laid out as a label draws it: its lines, each shaped, one line
// height apart. Ink that reaches above the first line's top (an accent on a
// capital) or below the last line's bottom moves the lines into the room
// the other end leaves; what still does not fit makes the caption taller.
struct CaptionLayout {
  std::vector<TextLine> lines;
  int lineHeight = 0;
  int ascent = 0;
  // Top of the first line within the caption's box.
  int top = 0;
  // The widest line by the lines' height (and what the ink adds to it).
  QSize size;
};

// `text` is the text shown (accelerator marks already taken out). Wrapped
// lines are shaped without their trailing blanks.
CaptionLayout layoutCaption(const TFont& font, const QString& text, bool wordWrap, int wrapWidth);

// The size an auto-sized label takes for `caption`: layoutCaption's size. An
// empty caption measures as one blank.
QSize measureCaption(const TFont& font, const QString& caption, bool wordWrap = false,
                     int wrapWidth = 0);

}  // namespace platform
