#pragma once
// The fonts the windows are designed for. registerFonts() (call once after
// the application object exists) adds Tahoma and Tahoma Bold from Wine's
// font folder when present; without them "Tahoma" falls back to the system
// sans. Every font of the controls lists the CJK font as its last
// fallback (platform::toQFont), so Korean and Chinese captions get glyphs.

#include <QString>
#include <QStringList>

namespace platform {

// Returns the families added (empty when none was found).
QStringList registerFonts();

// Where registerFonts looks for Tahoma (tests may add a folder first).
QStringList tahomaFiles();

// The family that stands in for CJK glyphs.
// (fonts-wqy-microhei; Qt's own fallback covers a machine without it.)
QString cjkFallbackFamily();

}  // namespace platform
