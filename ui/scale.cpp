/*
 * Turns raw level and threshold counts into volts and their one-decimal text, places and draws the
 * threshold line on a paint box, and sorts a supply voltage into bands 1 to 3.
 */
#include "ui/scale.h"

#include <cmath>

#include "platform/vcl_paintbox.h"
#include "ui/MainForm.h"
#include "ui/format.h"

namespace ui {

namespace {
// Raw counts per pixel on the scales: 350 pixels for 0 to 3 V.
constexpr double kRawPerPixel = 0.533;
}  // namespace

double voltsOf(int raw) { return static_cast<double>(raw) * static_cast<double>(LevelScale); }

QString voltsText(int raw) { return formatOneDecimal(static_cast<float>(voltsOf(raw))); }

int scaleLineY(int height, int raw, int offset) {
  // For a height of 350 and no offset, raw 0 gives y 350 (the bottom), and raw 160 gives 350 minus
  // about 300.2, truncated to 49.
  return static_cast<int>(std::trunc(height - raw / kRawPerPixel + offset));
}

void drawThresholdLine(TPaintBox* box, int raw) {
  const int y = scaleLineY(box->Height(), raw);
  box->Canvas().Clear();
  box->Canvas().MoveTo(0, y);
  box->Canvas().LineTo(box->Width(), y);
}

int supplyBand(float volts) {
  // Example: 9.5 V passes this test but is below 10, so it gets band 2.
  if (volts < 9 || volts > 30) return 3;
  if (volts < 10 || volts > 29) return 2;
  return 1;
}

}  // namespace ui
