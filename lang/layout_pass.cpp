// The order of the layout pass and the blocks that every language code gets.

#include "lang/layout_rules.h"

#include <array>

#include "lang/language.h"

namespace lang {

LayoutGroup layoutGroup(int code)
{
  // Codes outside 0..12 land on the short set's row, which is group none.
  static constexpr std::array<LayoutGroup, kLanguageCount> kByCode = {
      LayoutGroup::EN, LayoutGroup::RU, LayoutGroup::DE,   LayoutGroup::FR, LayoutGroup::FR,
      LayoutGroup::None, LayoutGroup::RU, LayoutGroup::KO, LayoutGroup::SR, LayoutGroup::EN,
      LayoutGroup::EN, LayoutGroup::EN, LayoutGroup::KO,
  };
  return perLanguage(kByCode, code);
}

void applyLayout(int code, LayoutForm& form)
{
  using namespace layout;
  Rules r(form, layoutGroup(code));

  startupChoice(r);
  manualConnection(r);

  speedListWidths(r);

  if (!r.is(LayoutGroup::None)) {
    searchScreen(r);
    columnTitlesVertical(r);
    numberVertical(r);
    supplyVertical(r);
    letterVertical(r);
    settingsEntryVertical(r);
    speedVerticalFirst(r);
    numberChangeVertical(r);
    levelVertical(r);
    thresholdVertical(r);
    gaugeVertical(r);
    languagePromptVertical(r);
    speedVerticalSecond(r);
    leftTitleHorizontal(r);
    numberHorizontal(r);
    supplyHorizontal(r);
    letterHorizontal(r);
    rightTitleHorizontal(r);
    settingsEntryHorizontal(r);
    numberChangeHorizontal(r);
    levelHorizontal(r);
    thresholdHorizontal(r);
    speedHorizontal(r);
    gaugeHorizontal(r);
    languagePromptHorizontal(r);
    waitBarHorizontal(r);
  }

  finalWidth(r);
}

namespace layout {

int Rules::pick(const PerGroup& v) const
{
  switch (group_) {
    case LayoutGroup::EN: return v.en;
    case LayoutGroup::RU: return v.ru;
    case LayoutGroup::DE: return v.de;
    case LayoutGroup::FR: return v.fr;
    case LayoutGroup::KO: return v.ko;
    case LayoutGroup::SR: return v.sr;
    case LayoutGroup::None: break;
  }
  return 0;
}

// Label, gap 30, two radio buttons 15 apart, gap 45, button: the stack is
// centred on the panel, the label and the button on the window's outer width.
void startupChoice(Rules& r)
{
  r.setLeft("btSelectNext", (r.windowWidth() - r.width("btSelectNext")) / 2);
  r.setLeft("lbSelect", (r.windowWidth() - r.width("lbSelect")) / 2);
  r.setLeft("rbAuto", r.left("lbSelect"));
  r.setLeft("rbManual", r.left("lbSelect"));

  r.setTop("lbSelect", (r.height("pnSelect") - 90 - r.height("lbSelect") - r.height("rbAuto") -
                        r.height("rbManual") - r.height("btSelectNext")) /
                           2);
  r.setTop("rbAuto", r.top("lbSelect") + r.height("lbSelect") + 30);
  r.setTop("rbManual", r.top("rbAuto") + r.height("rbAuto") + 15);
  r.setTop("btSelectNext", r.top("rbManual") + r.height("rbManual") + 45);
}

// Port label, combo, number label, edit, button, stacked with fixed gaps; the
// stack is centred on pnSelect's height: both panels fill the same client
// area, and the not-found label hangs below the button, outside the stack.
void manualConnection(Rules& r)
{
  r.setLeft("btManualNext", (r.windowWidth() - r.width("btManualNext")) / 2);
  r.setLeft("lbManualCOM", (r.windowWidth() - r.width("lbManualCOM")) / 2 - 40);
  r.setLeft("cbCOM", r.left("lbManualCOM"));
  r.setLeft("lbManualNumber", r.left("lbManualCOM"));
  r.setLeft("edNumber", r.left("lbManualCOM"));
  r.setLeft("lbNotFound", (r.windowWidth() - r.width("lbNotFound")) / 2);

  r.setTop("lbManualCOM",
           (r.height("pnSelect") - 80 - r.height("lbManualCOM") - r.height("cbCOM") -
            r.height("lbManualNumber") - r.height("edNumber") - r.height("btManualNext")) /
               2);
  r.setTop("cbCOM", r.top("lbManualCOM") + r.height("lbManualCOM") + 10);
  r.setTop("lbManualNumber", r.top("cbCOM") + r.height("cbCOM") + 15);
  r.setTop("edNumber", r.top("lbManualNumber") + r.height("lbManualNumber") + 10);
  r.setTop("btManualNext", r.top("edNumber") + r.height("edNumber") + 45);
  r.setTop("lbNotFound", r.top("btManualNext") + r.height("btManualNext") + 20);
}

// The number-change prompt widens lbAddr2 to 150 while it is open; the pass
// always leaves the caption at its resting width.
void finalWidth(Rules& r)
{
  r.setWidth("lbAddr2", 121);
}

}  // namespace layout
}  // namespace lang
