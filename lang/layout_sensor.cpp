// The monitor's left column (number, supply, letter), the speed block of the
// right column, and their twins on the wizard's panels. The wizard's supply,
// letter and speed rows take their Tops from the wizard's number row, which
// is why the number block runs first in each direction.

#include "lang/layout_rules.h"

#include <algorithm>

namespace lang::layout {

namespace {
// The wizard's value fields stand 30 px right of their monitor twins.
constexpr int kWizardFieldLeft = 180 + 30;
// The designed width of the two speed lists.
constexpr int kSpeedListWidth = 95;
}  // namespace

// Each panel is an upper part and a bottom band `third()` high: the combo is
// centred in the upper part, its caption a few px below the combo's top, the
// description centred in the band.
void numberVertical(Rules& r)
{
  const int third = r.third();
  const bool fr = r.is(LayoutGroup::FR);
  const bool ko = r.is(LayoutGroup::KO);

  r.setTop("cbAddress", (r.height("sPanel6") - third - r.height("cbAddress")) / 2);
  // The French and Spanish descriptions are the longest; once set, the
  // taller label stays (no rule of the other groups sets it back).
  if (fr) r.setHeight("lbAddress2", 76);
  r.setHeight("lbAddress", fr ? 57 : 38);
  r.setTop("lbAddress", r.top("cbAddress") + (ko ? 12 : 4));
  r.setTop("lbAddress2", r.height("sPanel6") - (fr ? 10 : 0) - r.height("lbAddress2") -
                             (third - r.height("lbAddress2")) / 2);

  r.setTop("cbStepAddress",
           (r.height("PanelAddress") - third - r.height("cbStepAddress")) / 2 + 5);
  r.setHeight("lbStepAddress", 38);
  r.setTop("lbStepAddress", r.top("cbStepAddress") + (ko ? 12 : 4));
  r.setTop("lbStepAddress2", r.height("PanelAddress") - r.height("lbStepAddress2") -
                                 (third - r.height("lbStepAddress2")) / 2);
}

void numberHorizontal(Rules& r)
{
  const int shift = r.pick({18, 8, 8, 8, 18, 8});
  const int off = r.is(LayoutGroup::EN) ? -10 : 0;

  r.setLeft("lbAddress", (r.left("cbAddress") - r.width("lbAddress")) / 2 + shift);
  r.setLeft("lbAddress2", (r.width("sPanel6") - r.width("lbAddress2")) / 2 + off);
  r.setLeft("cbStepAddress", kWizardFieldLeft);
  r.setLeft("lbStepAddress", (r.left("cbStepAddress") - r.width("lbStepAddress")) / 2 + shift);
  r.setLeft("lbStepAddress2", (r.width("PanelAddress") - r.width("lbStepAddress2")) / 2 + off);
}

void supplyVertical(Rules& r)
{
  const int third = r.third();
  const bool de = r.is(LayoutGroup::DE);

  r.setTop("edRxPower", (r.height("sPanel7") - third - r.height("edRxPower")) / 2);
  r.setHeight("lbRxPower", de ? 57 : 38);
  r.setTop("lbRxPower", r.top("edRxPower") + 4);
  // Centred in the bottom band, then moved down by the group's offset. The
  // Russian range wraps to two lines: moved down, its second line would
  // stand on the panel's lower border, so it stays in the band.
  r.setTop("lbRxPower2", r.height("sPanel7") + r.pick({0, 0, 10, 5, 0, 5}) -
                             r.height("lbRxPower2") - (third - r.height("lbRxPower2")) / 2);

  r.setTop("edStepRxPower", r.top("cbStepAddress"));
  r.setHeight("lbStepRxPower", 38);
  r.setTop("lbStepRxPower", r.top("edStepRxPower") + (r.is(LayoutGroup::KO) ? 12 : 4));
  if (de) r.setHeight("lbStepRxPower2", 38);
  // A band `third()` high that ends 10 px above the panel's bottom.
  r.setTop("lbStepRxPower2", r.height("PanelRxPower") - 10 - r.height("lbStepRxPower2") -
                                 (third - r.height("lbStepRxPower2")) / 2);
}

void supplyHorizontal(Rules& r)
{
  r.setLeft("lbRxPower", (r.left("edRxPower") - r.width("lbRxPower")) / 2 + 4);
  r.setLeft("lbRxPower2", (r.width("sPanel7") - r.width("lbRxPower2")) / 2 +
                              (r.is(LayoutGroup::KO) ? 20 : 0));
  r.setLeft("edStepRxPower", kWizardFieldLeft);
  r.setLeft("lbStepRxPower", r.left("lbStepAddress") - 12);
  // Centred in every group, Korean included: the supply timer centres it the
  // same way whenever it writes the verdict.
  r.setLeft("lbStepRxPower2", (r.width("PanelRxPower") - r.width("lbStepRxPower2")) / 2);
}

void letterVertical(Rules& r)
{
  r.setTop("edLetter", (r.height("sPanel8") - r.third() - r.height("edLetter")) / 2);
  r.setTop("lbLetter", r.top("edLetter") + 14);
  r.setTop("lbLetter2", r.is(LayoutGroup::FR) ? 88 : 98);
  // The wizard's letter field and advice line stand where the number step
  // has its combo and its advice line.
  r.setTop("edStepLetter", r.top("cbStepAddress"));
  r.setTop("lbStepLetter", r.top("edStepLetter") + 14);
  r.setTop("lbStepLetter2", r.top("lbStepAddress2"));
}

void letterHorizontal(Rules& r)
{
  r.setLeft("lbLetter", (r.left("edLetter") - r.width("lbLetter")) / 2);
  r.setLeft("lbLetter2", (r.width("sPanel8") - r.width("lbLetter2")) / 2);
  r.setLeft("edStepLetter", kWizardFieldLeft);
  r.setLeft("lbStepLetter", (r.left("edStepLetter") - r.width("lbStepLetter")) / 2);
  r.setLeft("lbStepLetter2", (r.width("PanelLetter") - r.width("lbStepLetter2")) / 2);
}

void speedVerticalFirst(Rules& r)
{
  r.setTop("cbSpeed", (r.height("sPanel11") - r.height("cbSpeed")) / 2);
  r.setHeight("lbSpeed", r.is(LayoutGroup::FR) ? 76 : 57);
  r.setTop("lbSpeed", (r.height("sPanel11") - r.height("lbSpeed")) / 2 +
                          r.pick({0, 0, 12, 0, 0, 12}));

  r.setTop("cbStepSpeed", r.top("edStepLetter"));
  r.setHeight("lbStepSpeed", r.pick({38, 38, 57, 76, 38, 38}));
  r.setTop("lbStepSpeed", r.top("cbStepSpeed") + (r.is(LayoutGroup::KO) ? 12 : 0));
  r.setTop("lbStepSpeed3",
           (r.height("cbStepSpeed") - r.height("lbStepSpeed3")) / 2 + r.top("cbStepSpeed"));
}

void speedVerticalSecond(Rules& r)
{
  r.setTop("lbSpeed2", r.height("sPanel11") - 15 - r.height("lbSpeed2") -
                           (r.third() - r.height("lbSpeed2")) / 2);
  r.setTop("lbSpeed3", (r.height("cbSpeed") - r.height("lbSpeed3")) / 2 + r.top("cbSpeed"));
  r.setTop("lbStepSpeed2", r.height("PanelSpeed") - 25 - r.height("lbStepSpeed2") -
                               (r.third() - r.height("lbStepSpeed2")) / 2);
}

// Each speed list is as wide as its longest item needs beside the
// drop-down arrow, and at least as wide as designed; the monitor's unit
// keeps its designed 5 px gap to it (the wizard's follows its list in the
// speed row below).
void speedListWidths(Rules& r)
{
  r.setWidth("cbSpeed", std::max(kSpeedListWidth, r.neededWidth("cbSpeed")));
  r.setLeft("lbSpeed3", r.left("cbSpeed") + r.width("cbSpeed") + 5);
  r.setWidth("cbStepSpeed", std::max(kSpeedListWidth, r.neededWidth("cbStepSpeed")));
}

// In the wizard the caption, the combo and the unit form one row from 15 px,
// 10 px apart.
void speedHorizontal(Rules& r)
{
  r.setWidth("lbSpeed", 150);
  r.setLeft("lbSpeed", (r.left("cbSpeed") - r.width("lbSpeed")) / 2 + r.pick({0, 8, 8, 8, 15, 8}));
  r.setLeft("lbSpeed2", (r.width("sPanel11") - r.width("lbSpeed2")) / 2 +
                            (r.is(LayoutGroup::KO) ? 10 : 0));
  r.setLeft("lbStepSpeed", 15);
  r.setLeft("cbStepSpeed", r.left("lbStepSpeed") + r.width("lbStepSpeed") + 10);
  r.setLeft("lbStepSpeed2", (r.width("PanelSpeed") - r.width("lbStepSpeed2")) / 2 + 20);
  // A list widened for its items leaves the unit less of its gap rather
  // than push it onto the panel's edge.
  r.setLeft("lbStepSpeed3", std::min(r.left("cbStepSpeed") + r.width("cbStepSpeed") + 10,
                                     r.width("PanelSpeed") - 4 - r.width("lbStepSpeed3")));
}

}  // namespace lang::layout
