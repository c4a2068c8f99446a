/*
 * Adds the Tahoma font files to Qt's font database and names the CJK fallback family;
 * registerFonts loads the files once and returns the cached family list after that.
 */
#include "platform/fonts.h"

#include <QFile>
#include <QFontDatabase>

namespace platform {

QStringList tahomaFiles() {
  return {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
          QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")};
}

QString cjkFallbackFamily() { return QStringLiteral("WenQuanYi Micro Hei"); }

QStringList registerFonts() {
  static QStringList added;
  static bool done = false;
  // Later calls return the first call's list, even if the files have appeared since.
  if (done) return added;
  done = true;
  for (const QString& file : tahomaFiles()) {
    if (!QFile::exists(file)) continue;
    const int id = QFontDatabase::addApplicationFont(file);
    // Files Qt cannot load are skipped.
    if (id < 0) continue;
    for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
      if (!added.contains(family)) added.append(family);
    }
  }
  return added;
}

}  // namespace platform
