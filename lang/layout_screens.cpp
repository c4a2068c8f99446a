// The search screen, the titles of the two side columns and the first-launch
// language prompt: each is centred on its own reference and reads nothing
// that another block sets.

#include "lang/layout_rules.h"

namespace lang::layout {

// lbSearch, the bar and the found count form one column; 70 px, not the two
// gaps of 20, come off the outer height before halving.
void searchScreen(Rules& r)
{
  r.setLeft("lbSearch", (r.windowWidth() - r.width("lbSearch")) / 2);
  r.setLeft("lbCountDevice", (r.windowWidth() - r.width("lbCountDevice")) / 2);
  r.setLeft("pbSearch", (r.windowWidth() - r.width("pbSearch")) / 2);

  r.setTop("lbSearch", (r.windowHeight() - 70 - r.height("pbSearch") - r.height("lbSearch") -
                        r.height("lbCountDevice")) /
                           2);
  r.setTop("pbSearch", r.top("lbSearch") + r.height("lbSearch") + 20);
  r.setTop("lbCountDevice", r.top("pbSearch") + r.height("pbSearch") + 20);
}

void columnTitlesVertical(Rules& r)
{
  r.setTop("sLabel1", (r.height("sPanel12") - r.height("sLabel1")) / 2);
  r.setTop("sLabel7", (r.height("sPanel15") - r.height("sLabel7")) / 2);
}

void leftTitleHorizontal(Rules& r)
{
  r.setLeft("sLabel1", (r.width("sPanel12") - r.width("sLabel1")) / 2);
}

void rightTitleHorizontal(Rules& r)
{
  r.setLeft("sLabel7", (r.width("sPanel15") - r.width("sLabel7")) / 2);
}

// The prompt is hidden whenever the pass runs (start-up places it by its own
// rules when it shows it), so these places are never seen with the prompt.
void languagePromptVertical(Rules& r)
{
  r.setTop("cbLanguage",
           (r.height("sPanel3") - 6 - r.height("cbLanguage") - r.height("lbLanguage")) / 2);
  r.setTop("lbLanguage", r.top("cbLanguage") + r.height("lbLanguage") + 12);
}

void languagePromptHorizontal(Rules& r)
{
  r.setLeft("cbLanguage", (r.windowWidth() - r.width("cbLanguage")) / 2);
  r.setLeft("lbLanguage", (r.windowWidth() - r.width("lbLanguage")) / 2);
}

}  // namespace lang::layout
