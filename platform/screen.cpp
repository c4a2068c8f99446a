#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {
namespace {
std::optional<QSize> gScreenOverride;
std::optional<QSize> gFrameOverride;
// A sizeable window with a caption bar on the desktop the window was
// designed for: 8 px borders each side, 31 px caption plus bottom border.
constexpr QSize kDefaultFrameAllowance{16, 39};
}  // namespace

QSize screenSize() {
  if (gScreenOverride) return *gScreenOverride;
  if (const QScreen* s = QGuiApplication::primaryScreen()) return s->size();
  return {1024, 768};
}

void setScreenSizeOverride(std::optional<QSize> size) { gScreenOverride = size; }

QSize frameAllowance() { return gFrameOverride.value_or(kDefaultFrameAllowance); }

void setFrameAllowanceOverride(std::optional<QSize> allowance) { gFrameOverride = allowance; }

QSize outerSize(const QWidget& window) {
  if (!gFrameOverride && window.isVisible()) {
    const QSize frame = window.frameGeometry().size();
    // Offscreen and some window managers report no decoration at all; the
    // allowance keeps rules that subtract the frame meaningful there.
    if (frame != window.size()) return frame;
  }
  return window.size() + frameAllowance();
}

}  // namespace platform
