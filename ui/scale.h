#pragma once
// The readings as the window shows them: volts of a raw level or threshold,
// the threshold line on the 350-pixel scales, and the class of the
// receiver's supply. Shared by the live display and the wizard's steps.

#include <QString>

class TPaintBox;

namespace ui {

// Volts of a level or threshold count, formed in double from the
// single-precision scale factor, so the band borders fall where the
// one-decimal text shows them.
double voltsOf(int raw);
// The same with one decimal, as the edits show it.
QString voltsText(int raw);

// The y of the threshold line for `raw` on a scale `height` pixels high,
// moved down by `offset` (where the step buttons and label go).
int scaleLineY(int height, int raw, int offset = 0);

// Draws the threshold line for `raw` across `box`. A scale shows one
// threshold: the line drawn for an earlier one goes, since the canvas keeps
// what is drawn on it.
void drawThresholdLine(TPaintBox* box, int raw);

// The class of a supply voltage: 1 normal (10 to 29 V), 2 near a limit
// (9 to 30 V), 3 out of range.
int supplyBand(float volts);

}  // namespace ui
