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

QSize outerSizeOf(QSize client, std::optional<QSize> reportedFrame) {
  // Offscreen and some window managers report no decoration at all. And a
  // window just mapped is reported for a moment inside the frame its window
  // manager has made but not yet sized, which can be narrower than the
  // window itself: a width read then centres a label as if the window were
  // a few pixels wide. Neither is the window's outer size; the allowance
  // keeps rules that subtract the frame meaningful there.
  if (reportedFrame && *reportedFrame != client && reportedFrame->width() >= client.width() &&
      reportedFrame->height() >= client.height())
    return *reportedFrame;
  return client + frameAllowance();
}

QSize outerSize(const QWidget& window) {
  std::optional<QSize> frame;
  if (!gFrameOverride && window.isVisible()) frame = window.frameGeometry().size();
  return outerSizeOf(window.size(), frame);
}

}  // namespace platform
