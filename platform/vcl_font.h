#pragma once
// Fonts as the window is designed with them, and the text measurement that
// auto-sized labels, edits and combo boxes take their size from.
//
// Height follows the original platform: a negative height is the character
// (em) height in pixels, a positive one the cell height (ascent + descent);
// 0 is the default font. Size is in points at 96 DPI (Size 12 = Height -16).

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/vcl_types.h"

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

// The lines a caption is drawn in. With wordWrap, a line longer than
// wrapWidth breaks at blanks (a word longer than the width stays whole).
QStringList layoutLines(const TFont& font, const QString& text, bool wordWrap, int wrapWidth);

// Width of one line of text in pixels: the sum of its glyphs' advances,
// each rounded to whole pixels.
int textWidth(const TFont& font, const QString& line);

// The size an auto-sized label takes for `caption`: the widest line by the
// number of lines times the line height. An empty caption measures as one
// blank.
QSize measureCaption(const TFont& font, const QString& caption, bool wordWrap = false,
                     int wrapWidth = 0);

}  // namespace platform
