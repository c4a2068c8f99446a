#pragma once
// Internal to the layout pass: the helper through which every rule reads and
// sets bounds, and the blocks' runs in the files that hold them.
//
// Every rule reads bounds at the moment it runs, so the order of the calls
// inside a run is part of its meaning. Every slash is C++ integer division,
// which truncates toward zero: a caption 7 px wider than its space gets
// -7 / 2 = -3, never -4; nothing is clamped to the panel.

#include "lang/layout_form.h"

namespace lang::layout {

// A value per layout group, in the order EN, RU, DE, FR, KO, SR.
struct PerGroup {
  int en, ru, de, fr, ko, sr;
};

class Rules {
public:
  Rules(LayoutForm& form, LayoutGroup group) : form_(form), group_(group) {}

  int left(std::string_view c) const { return form_.bound(c, Bound::Left); }
  int top(std::string_view c) const { return form_.bound(c, Bound::Top); }
  int width(std::string_view c) const { return form_.bound(c, Bound::Width); }
  int height(std::string_view c) const { return form_.bound(c, Bound::Height); }
  int neededWidth(std::string_view c) const { return form_.neededWidth(c); }
  int windowWidth() const { return form_.outerWidth(); }
  int windowHeight() const { return form_.outerHeight(); }

  void setLeft(std::string_view c, int v) { form_.setBound(c, Bound::Left, v); }
  void setTop(std::string_view c, int v) { form_.setBound(c, Bound::Top, v); }
  void setWidth(std::string_view c, int v) { form_.setBound(c, Bound::Width, v); }
  void setHeight(std::string_view c, int v) { form_.setBound(c, Bound::Height, v); }

  // The band height of the number, supply, letter, speed and number-change
  // blocks, also inside the taller wizard panels.
  int third() const { return height("sPanel6") / 3; }

  LayoutGroup group() const { return group_; }
  bool is(LayoutGroup g) const { return group_ == g; }
  int pick(const PerGroup& v) const;

private:
  LayoutForm& form_;
  LayoutGroup group_;
};

// Start-up choice, manual connection, final width (every code).
void startupChoice(Rules& r);
void manualConnection(Rules& r);
void finalWidth(Rules& r);

// Search screen, column titles, language prompt.
void searchScreen(Rules& r);
void columnTitlesVertical(Rules& r);
void leftTitleHorizontal(Rules& r);
void rightTitleHorizontal(Rules& r);
void languagePromptVertical(Rules& r);
void languagePromptHorizontal(Rules& r);

// Left column and the wizard rows lined up with it.
void numberVertical(Rules& r);
void numberHorizontal(Rules& r);
void supplyVertical(Rules& r);
void supplyHorizontal(Rules& r);
void letterVertical(Rules& r);
void letterHorizontal(Rules& r);
void speedVerticalFirst(Rules& r);
void speedVerticalSecond(Rules& r);
void speedHorizontal(Rules& r);
// Every code: the widths of the two speed lists.
void speedListWidths(Rules& r);

// Right column: settings entry, number change, level, threshold.
void settingsEntryVertical(Rules& r);
void settingsEntryHorizontal(Rules& r);
void numberChangeVertical(Rules& r);
void numberChangeHorizontal(Rules& r);
void levelVertical(Rules& r);
void levelHorizontal(Rules& r);
void thresholdVertical(Rules& r);
void thresholdHorizontal(Rules& r);

// Middle column.
void gaugeVertical(Rules& r);
void gaugeHorizontal(Rules& r);
void waitBarHorizontal(Rules& r);

}  // namespace lang::layout
