#pragma once
// The layout pass: after the texts of a language are set, moves the main
// window's controls so that they fit those texts.

class QWidget;

// Moves the controls of `form` (the main window) for the language `code`.
// Only Left, Top, Width and Height of existing child controls change; the
// pass keeps no state, so it may run any number of times.
void ApplyLayout(int code, QWidget* form);
