#pragma once
// The screen size and a window's outer (frame) size, each from one place so
// that placement rules and tests agree on them. Tests set overrides.

#include <QSize>
#include <optional>

class QWidget;

namespace platform {

// Size of the screen the tool runs on (the primary screen), unless overridden.
QSize screenSize();
void setScreenSizeOverride(std::optional<QSize> size);

// Outer size of a top-level window: its frame geometry once shown; before
// that (or where the window system reports no frame, or one that does not
// yet hold the window) the client size plus frameAllowance().
QSize outerSize(const QWidget& window);
// The rule of outerSize for a client size and the frame the window system
// reports for a shown window (none while it is not shown).
QSize outerSizeOf(QSize client, std::optional<QSize> reportedFrame);
QSize frameAllowance();
void setFrameAllowanceOverride(std::optional<QSize> allowance);

}  // namespace platform
