// The right column's settings entry, number change, signal level and
// threshold, with the wizard's number-change and adjustment panels.

#include "lang/layout_rules.h"

namespace lang::layout {

// Only the Korean description of the settings needs to start lower; the other
// groups leave sLabel2 where it stands.
void settingsEntryVertical(Rules& r)
{
  if (r.is(LayoutGroup::KO)) r.setTop("sLabel2", r.top("sLabel3") + 35);
}

void settingsEntryHorizontal(Rules& r)
{
  r.setLeft("sLabel2", (r.width("sPanel14") - r.width("sLabel2")) / 2);
  r.setLeft("sLabel3", (r.width("sPanel14") - r.width("sLabel3")) / 2);
  r.setLeft("sButton1", (r.width("sPanel14") - r.width("sButton1")) / 2);
}

// The edit is centred above a bottom band `third()` high and lowered by 15;
// the wizard's three buttons share one Top under the caption.
void numberChangeVertical(Rules& r)
{
  const int third = r.third();
  r.setTop("edAddr", (r.height("sPanel16") - third - r.height("edAddr")) / 2 + 15);
  r.setTop("lbAddr2", r.top("edAddr") + (r.is(LayoutGroup::KO) ? 12 : 2));

  r.setTop("edStepAddr",
           (r.height("PanelNumberChange") - third - r.height("edStepAddr")) / 2 + 15);
  r.setTop("lbStepAddr2", r.top("edStepAddr") + 2);
  r.setTop("btStepChangeAddr", r.top("lbStepAddr2") + r.height("lbStepAddr2") + 25);
  r.setTop("btStepOk", r.top("btStepChangeAddr"));
  r.setTop("btStepCancel", r.top("btStepChangeAddr"));
}

// lbAddr2 is placed for the width it has now (150 while a number change is
// open); the final width rule narrows it afterwards.
void numberChangeHorizontal(Rules& r)
{
  r.setLeft("lbAddr", (r.width("sPanel16") - r.width("lbAddr")) / 2);
  r.setLeft("btChangeAddr", (r.width("sPanel16") - r.width("btChangeAddr")) / 2);
  r.setLeft("lbAddr2",
            (r.left("edAddr") - r.width("lbAddr2")) / 2 + (r.is(LayoutGroup::KO) ? 20 : 15));
  r.setLeft("lbStepAddr", (r.width("PanelNumberChange") - r.width("lbStepAddr")) / 2);
  r.setLeft("btStepChangeAddr",
            (r.width("PanelNumberChange") - r.width("btStepChangeAddr")) / 2);
  r.setLeft("lbStepAddr2", (r.left("edStepAddr") - r.width("lbStepAddr2")) / 2 - 30);
}

// sPanel9 and sPanel10 are cut into three bands of their own height (field
// and caption, advice, button); PanelUst into two halves. Each slash is its
// own truncation: (2 * h) / 3 is not 2 * (h / 3).
void levelVertical(Rules& r)
{
  const int band = r.height("sPanel9") / 3;
  const int adviceOffset = r.pick({0, 5, 5, 5, 10, 5});

  r.setTop("edUst", (band - r.height("edUst")) / 2 + 5);
  r.setTop("lbUst", r.top("edUst") + 2);
  r.setTop("lbUst2", band + (band - r.height("lbUst2")) / 2 + adviceOffset);
  r.setTop("btNext", (2 * r.height("sPanel9")) / 3 + (band - r.height("btNext")) / 2);

  const int half = r.height("PanelUst") / 2;
  r.setTop("edStepUst", (half - r.height("edStepUst")) / 2 + 55);
  r.setTop("lbStepUst", r.top("edStepUst") + 2);
  r.setTop("lbStepUst2", half + (half - r.height("lbStepUst2")) / 2 + adviceOffset);
}

// The button is centred in every group: left alone, it would keep whatever
// Left the form or an earlier pass gave it, which depends on history.
void levelHorizontal(Rules& r)
{
  const bool enKo = r.is(LayoutGroup::EN) || r.is(LayoutGroup::KO);

  r.setLeft("lbUst", (r.left("edUst") - r.width("lbUst")) / 2 + (enKo ? 5 : 0));
  r.setLeft("lbUst2", (r.width("sPanel9") - r.width("lbUst2")) / 2 + (enKo ? 8 : 0));
  r.setLeft("btNext", (r.width("sPanel9") - r.width("btNext")) / 2);
  r.setLeft("lbStepUst", (r.left("edStepUst") - r.width("lbStepUst")) / 2 + (enKo ? 5 : 0));
  if (r.is(LayoutGroup::EN))
    r.setLeft("lbStepUst2", 8);
  else
    r.setLeft("lbStepUst2",
              (r.width("PanelUst") - r.width("lbStepUst2")) / 2 + (enKo ? 8 : 0));
}

void thresholdVertical(Rules& r)
{
  const int band = r.height("sPanel10") / 3;
  const bool enKo = r.is(LayoutGroup::EN) || r.is(LayoutGroup::KO);

  r.setTop("edTres", (band - r.height("edTres")) / 2 + 5);
  r.setTop("lbTres", r.top("edTres") + (enKo ? 12 : 2));
  r.setTop("lbTres2", band + (band - r.height("lbTres2")) / 2 + r.pick({10, 5, 5, 5, 20, 5}));
  r.setTop("btCloseSetting",
           (2 * r.height("sPanel10")) / 3 + (band - r.height("btCloseSetting")) / 2);
}

// btCloseSetting is centred in every group, as btNext is.
void thresholdHorizontal(Rules& r)
{
  const bool enKo = r.is(LayoutGroup::EN) || r.is(LayoutGroup::KO);

  r.setLeft("lbTres", (r.left("edTres") - r.width("lbTres")) / 2 + (enKo ? 2 : 0));
  r.setLeft("lbTres2", (r.width("sPanel10") - r.width("lbTres2")) / 2);
  r.setLeft("btCloseSetting", (r.width("sPanel10") - r.width("btCloseSetting")) / 2);
}

}  // namespace lang::layout
