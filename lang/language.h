#pragma once
// The language in effect and the one way from a language code to anything
// chosen per language.
//
// A code comes from Settings.ini and is taken as read, so it may be any int.
// Codes 0 to 12 have rows of their own; every other value, negative ones
// included, is served by the short Russian set of code 5. Per-language data
// anywhere in the program is an array of kLanguageCount rows indexed only
// through languageRow() or perLanguage(), never by a raw code.

#include <array>

#include "lang/targets.h"

class QWidget;

// The language code in effect: 0 at start, set once per run by start-up from
// Settings.ini or by the first-launch choice. Kept exactly as read, so it may
// lie outside 0..12.
extern int LanguageIndex;

namespace lang {

inline constexpr int kLanguageCount = 13;
// The code whose rows serve every code without rows of its own.
inline constexpr int kShortSetCode = 5;

// The row of `code` in a per-language array: the code itself for 0..12,
// kShortSetCode otherwise.
constexpr int languageRow(int code) noexcept {
  return code >= 0 && code < kLanguageCount ? code : kShortSetCode;
}

template <class T>
constexpr const T& perLanguage(const std::array<T, kLanguageCount>& rows, int code) noexcept {
  return rows[static_cast<std::size_t>(languageRow(code))];
}

// The text table that SetLanguage applies for `code`.
Table languageTable(int code) noexcept;

}  // namespace lang

// Puts the texts of language `code` into the main window `form` and into the
// message slots: the window caption, the Caption property of each named
// control the table lists (auto-sized labels resize as it is set), panel 4 of
// the child "StatusBar1" through its setPanelText(int, QString), and the
// slots. Targets the table does not name keep what they have. A control the
// form lacks is skipped; a null form still fills the slots. Does not change
// LanguageIndex.
void SetLanguage(int code, QWidget* form);

// The named controls' part of SetLanguage alone, for controls a window makes
// after its language was applied: the texts of the others are left as they
// are (set again, they would not change).
void SetControlTexts(int code, QWidget* form);
