#pragma once
// The layout pass: after the texts of a language are set, moves the main
// window's controls so that they fit those texts.

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

namespace lang {

enum class LayoutPart;

// What a part of the pass run after the window was shown is to read as the
// part before it read it: the window's outer size (a window manager may
// report another frame once it shows) and the bounds of the window's own
// children (an aligned panel takes the client area when it shows).
struct EarlierBounds {
  QSize outer;
  QHash<QString, QRect> children;
};

// Those of `form`, as they are now.
EarlierBounds earlierBounds(QWidget& form);

}  // namespace lang

// Moves the controls of `form` (the main window) for the language `code`.
// Only Left, Top, Width and Height of existing child controls change; the
// pass keeps no state, so it may run any number of times.
void ApplyLayout(int code, QWidget* form);
// One part of that pass (see lang::LayoutPart), reading what `earlier`
// holds as it holds it, when given.
void ApplyLayout(int code, QWidget* form, lang::LayoutPart part,
                 std::optional<lang::EarlierBounds> earlier = std::nullopt);
