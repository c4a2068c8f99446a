// The blocks of the pass with the designed sizes, group by group, and the
// cases where a caption's size or an earlier pass changes the result.

#include "tests/layout_fake.h"

using namespace layout_test;
using lang::Bound;

namespace {
// Single-letter aliases for the four bounds used in every expectation row below.
constexpr Bound L = Bound::Left, T = Bound::Top, W = Bound::Width, H = Bound::Height;

// Builds a window with the designed bounds, lets `prepare` change caption or panel sizes, runs one
// pass for `code` on it, and returns the window so that one expectAll call can check the result.
template <class Prepare>
FakeForm afterPass(int code, Prepare prepare)
{
  // A fresh FakeForm holds only the designed bounds and an empty log, so no earlier pass affects
  // the result.
  FakeForm f;
  prepare(f);
  // The pass runs after `prepare`, so it sees the sizes the test gave and not the designed ones.
  lang::applyLayout(code, f);
  return f;
}
}  // namespace

//                                     EN    RU    DE    FR    KO    SR
TEST(LayoutSearchAndTitles, DesignedSizesInEveryGroup)
{
  // Each group's pass runs with the outer height lowered from the fake's 604 to 600; every value
  // in this table is the one expected at that height.
  expectByGroup(
      {
          {"lbSearch", L, {510, 510, 510, 510, 510, 510}},
          {"lbCountDevice", L, {463, 463, 463, 463, 463, 463}},
          {"pbSearch", L, {403, 403, 403, 403, 403, 403}},
          {"lbSearch", T, {220, 220, 220, 220, 220, 220}},
          {"pbSearch", T, {265, 265, 265, 265, 265, 265}},
          {"lbCountDevice", T, {327, 327, 327, 327, 327, 327}},
          {"sLabel1", T, {7, 7, 7, 7, 7, 7}},
          {"sLabel7", T, {7, 7, 7, 7, 7, 7}},
          {"sLabel1", L, {66, 66, 66, 66, 66, 66}},
          {"sLabel7", L, {68, 68, 68, 68, 68, 68}},
          {"cbLanguage", T, {199, 199, 199, 199, 199, 199}},
          {"lbLanguage", T, {234, 234, 234, 234, 234, 234}},
          {"cbLanguage", L, {432, 432, 432, 432, 432, 432}},
          {"lbLanguage", L, {513, 513, 513, 513, 513, 513}},
      },
      [](FakeForm& f) { f.outerH = 600; });
}

// The same title size goes to both panel titles, so both should land at the same place.
TEST(LayoutSearchAndTitles, OverhangingTitlesTruncateTowardZero)
{
  // The title panels are 320 by 30. Centring gives (320 - 330) / 2 = -5, (320 - 325) / 2 = -2
  // (truncated toward zero, not -3), and (320 - 187) / 2 = 66. The tops are (30 - 16) / 2 = 7 and
  // (30 - 17) / 2 = 6.
  const struct {
    int width, height, left, top;
  } titles[] = {{330, 16, -5, 7}, {325, 16, -2, 7}, {187, 17, 66, 6}};
  for (const auto& t : titles) {
    // `t` is captured by reference, and each iteration gets its own fresh window from afterPass.
    const FakeForm f = afterPass(0, [&](FakeForm& f) {
      f["sLabel1"].width = f["sLabel7"].width = t.width;
      f["sLabel1"].height = f["sLabel7"].height = t.height;
    });
    expectAll(f, {{"sLabel1", L, t.left}, {"sLabel7", L, t.left}, {"sLabel1", T, t.top},
                  {"sLabel7", T, t.top}},
              "title " + std::to_string(t.width) + "x" + std::to_string(t.height) + ": ");
  }
}

// The columns follow kGroupCodes (0, 1, 2, 3, 7, 8), and each group gets a freshly designed
// window.
TEST(LayoutNumberBlock, DesignedSizesInEveryGroup)
{
  expectByGroup({
      {"cbAddress", T, {26, 26, 26, 26, 26, 26}},
      {"lbAddress2", H, {41, 41, 41, 76, 41, 41}},
      {"lbAddress", H, {38, 38, 38, 57, 38, 38}},
      {"lbAddress", T, {30, 30, 30, 30, 38, 30}},
      {"lbAddress2", T, {98, 98, 98, 70, 98, 98}},
      {"cbStepAddress", T, {67, 67, 67, 67, 67, 67}},
      {"lbStepAddress", H, {38, 38, 38, 38, 38, 38}},
      {"lbStepAddress", T, {71, 71, 71, 71, 79, 71}},
      {"lbStepAddress2", T, {171, 171, 171, 171, 171, 171}},
      {"lbAddress", L, {58, 48, 48, 48, 58, 48}},
      {"lbAddress2", L, {43, 53, 53, 53, 53, 53}},
      {"cbStepAddress", L, {210, 210, 210, 210, 210, 210}},
      {"lbStepAddress", L, {76, 66, 66, 66, 76, 66}},
      {"lbStepAddress2", L, {25, 35, 35, 35, 35, 35}},
  });
}

// The first checks use a fresh window each time. The later ones reuse one window across passes to
// see which bounds a pass resets and which it keeps.
TEST(LayoutNumberBlock, CaptionSizesAndHistory)
{
  // Wider than the space left of the combo: placed as computed, no clamp.
  expectAll(afterPass(0, [](FakeForm& f) { f["lbAddress"].width = 200; }), {{"lbAddress", L, 8}});
  // The same 200 px caption lands 10 px further left under code 1 than under code 0. The
  // designed-size table shows the same 10 px gap (58 against 48).
  expectAll(afterPass(1, [](FakeForm& f) { f["lbAddress"].width = 200; }), {{"lbAddress", L, -2}});
  // A description shorter or taller than the band: (47 - 57) / 2 is -5.
  expectAll(afterPass(0, [](FakeForm& f) { f["lbStepAddress2"].height = 19; }),
            {{"lbStepAddress2", T, 180}});
  // Heights 19 and 57 differ by 38, and the tops differ by 19, so the description stays centred on
  // one line.
  expectAll(afterPass(0, [](FakeForm& f) { f["lbStepAddress2"].height = 57; }),
            {{"lbStepAddress2", T, 161}});

  // The French pass leaves lbAddress2 76 high; later passes place that height.
  FakeForm f;
  // Both passes run on the same window, so the EN pass starts from whatever the FR pass left
  // behind.
  lang::applyLayout(3, f);
  lang::applyLayout(0, f);
  // The EN pass does not restore lbAddress2's height, and it places the 76 px caption 18 px above
  // the 41 px one (98 becomes 80). lbAddress's height, by contrast, returns to 38.
  expectAll(f, {{"lbAddress2", H, 76}, {"lbAddress2", T, 80}, {"lbAddress", H, 38}},
            "FR then EN: ");
  // For i = 0, 1, 2 this runs codes 2, 7, 2. Repeated passes must leave the step fields at 210 and
  // not shift them further each time.
  for (int i = 0; i < 3; ++i) lang::applyLayout(i % 2 ? 7 : 2, f);
  expectAll(f, {{"cbStepAddress", L, 210}, {"edStepRxPower", L, 210}, {"edStepLetter", L, 210}},
            "after many passes: ");
}

// The columns again follow EN, RU, DE, FR, KO, SR, with a fresh window for each group.
TEST(LayoutSupplyBlock, DesignedSizesInEveryGroup)
{
  expectByGroup({
      {"edRxPower", T, {26, 26, 26, 26, 26, 26}},
      {"lbRxPower", H, {38, 38, 57, 38, 38, 38}},
      {"lbRxPower", T, {30, 30, 30, 30, 30, 30}},
      {"lbRxPower2", T, {98, 98, 108, 103, 98, 103}},
      {"edStepRxPower", T, {67, 67, 67, 67, 67, 67}},
      {"lbStepRxPower", H, {38, 38, 38, 38, 38, 38}},
      {"lbStepRxPower", T, {71, 71, 71, 71, 79, 71}},
      {"lbStepRxPower2", H, {19, 19, 38, 19, 19, 19}},
      {"lbStepRxPower2", T, {170, 170, 161, 170, 170, 170}},
      {"lbRxPower", L, {24, 24, 24, 24, 24, 24}},
      {"lbRxPower2", L, {24, 24, 24, 24, 44, 24}},
      {"edStepRxPower", L, {210, 210, 210, 210, 210, 210}},
      {"lbStepRxPower", L, {64, 54, 54, 54, 64, 54}},
      // The designed 561 px in a 320 px panel: -241 / 2 is -120.
      {"lbStepRxPower2", L, {-120, -120, -120, -120, -120, -120}},
  });
}

TEST(LayoutSupplyBlock, CaptionSizesAndHistory)
{
  // The step panel is 320 wide, so a 100 px caption is centred at (320 - 100) / 2 = 110 in every
  // group.
  expectByGroup({{"lbStepRxPower2", L, {110, 110, 110, 110, 110, 110}}},
                [](FakeForm& f) { f["lbStepRxPower2"].width = 100; });
  // Raising the caption from the designed 41 px to 50 px moves its top from 98 to 93. That is
  // about half the 9 px added, so the caption keeps its middle.
  expectAll(afterPass(0, [](FakeForm& f) { f["lbRxPower2"].height = 50; }),
            {{"lbRxPower2", T, 93}});

  FakeForm f;
  // This relies on DE leaving the taller 38 px step caption in place for the next pass.
  lang::applyLayout(2, f);  // DE leaves lbStepRxPower2 38 high
  // RU places the 38 px caption at 161, which is the DE top for that height, and not at 170 as for
  // the designed 19 px.
  lang::applyLayout(1, f);
  expectAll(f, {{"lbStepRxPower2", T, 161}}, "DE then RU: ");
  // The KO values (44 and 79) appear after this pass, and the EN pass then sets them back to 24
  // and 71. So these bounds are written on every pass, not only when they change.
  lang::applyLayout(7, f);
  expectAll(f, {{"lbRxPower2", L, 44}, {"lbStepRxPower", T, 79}}, "then KO: ");
  lang::applyLayout(0, f);
  expectAll(f, {{"lbRxPower2", L, 24}, {"lbStepRxPower", T, 71}}, "then EN: ");
}

TEST(LayoutLetterAndSpeed, DesignedSizesInEveryGroup)
{
  // Codes 0, 1, 2, 3, 7, 8 in column order, each on a fresh window.
  expectByGroup({
      {"edLetter", T, {25, 25, 25, 25, 25, 25}},
      {"lbLetter", T, {39, 39, 39, 39, 39, 39}},
      {"lbLetter2", T, {98, 98, 98, 88, 98, 98}},
      {"edStepLetter", T, {67, 67, 67, 67, 67, 67}},
      {"lbStepLetter", T, {81, 81, 81, 81, 81, 81}},
      {"lbStepLetter2", T, {171, 171, 171, 171, 171, 171}},
      {"cbSpeed", T, {53, 53, 53, 53, 53, 53}},
      {"lbSpeed", H, {57, 57, 57, 76, 57, 57}},
      {"lbSpeed", T, {41, 41, 53, 32, 41, 53}},
      {"cbStepSpeed", T, {67, 67, 67, 67, 67, 67}},
      {"lbStepSpeed", H, {38, 38, 57, 76, 38, 38}},
      {"lbStepSpeed", T, {67, 67, 67, 67, 79, 67}},
      {"lbStepSpeed3", T, {74, 74, 74, 74, 74, 74}},
      // (47 - 53) / 2 is -3 and (47 - 60) / 2 is -6, not -7.
      {"lbSpeed2", T, {75, 75, 75, 75, 75, 75}},
      {"lbSpeed3", T, {60, 60, 60, 60, 60, 60}},
      {"lbStepSpeed2", T, {134, 134, 134, 134, 134, 134}},
      {"lbLetter", L, {68, 68, 68, 68, 68, 68}},
      {"lbLetter2", L, {24, 24, 24, 24, 24, 24}},
      {"edStepLetter", L, {210, 210, 210, 210, 210, 210}},
      {"lbStepLetter", L, {85, 85, 85, 85, 85, 85}},
      {"lbStepLetter2", L, {24, 24, 24, 24, 24, 24}},
      {"lbSpeed", W, {150, 150, 150, 150, 150, 150}},
      {"lbSpeed", L, {15, 23, 23, 23, 30, 23}},
      {"lbSpeed2", L, {45, 45, 45, 45, 55, 45}},
      {"lbSpeed3", L, {280, 280, 280, 280, 280, 280}},
      {"lbStepSpeed", L, {15, 15, 15, 15, 15, 15}},
      {"cbStepSpeed", L, {181, 181, 181, 181, 181, 181}},
      {"lbStepSpeed2", L, {45, 45, 45, 45, 45, 45}},
      {"lbStepSpeed3", L, {286, 286, 286, 286, 286, 286}},
  });
}

TEST(LayoutLetterAndSpeed, CaptionSizesAndHistory)
{
  // The results match (180 - width) / 2, where 180 is the left of edLetter: width 45 gives 67, and
  // width 190 gives -10 / 2 = -5.
  expectAll(afterPass(0, [](FakeForm& f) { f["lbLetter"].width = 45; }), {{"lbLetter", L, 67}});
  expectAll(afterPass(0, [](FakeForm& f) { f["lbLetter"].width = 190; }), {{"lbLetter", L, -5}});
  // A 24 px unit caption stands 2 px above the designed 19 px one (74 becomes 72).
  expectAll(afterPass(0, [](FakeForm& f) { f["lbStepSpeed3"].height = 24; }),
            {{"lbStepSpeed3", T, 72}});

  FakeForm f;
  // FR then EN on one window. EN resets lbSpeed and lbStepSpeed to its own heights and moves
  // lbLetter2 back from FR's 88 to 98.
  lang::applyLayout(3, f);
  lang::applyLayout(0, f);
  expectAll(f, {{"lbSpeed", H, 57}, {"lbStepSpeed", H, 38}, {"lbLetter2", T, 98}},
            "FR then EN: ");
}

// A speed list whose widest item needs more than the designed 95 px gets
// that width in every code, its unit moving with it; one that needs less
// keeps the designed width.
TEST(LayoutLetterAndSpeed, SpeedListsTakeTheWidthTheirItemsNeed)
{
  // Code 5 is not a group code, but it is run here too, so the width rule is checked for it as
  // well.
  for (int code : {0, 1, 2, 3, 7, 8, 5}) {
    SCOPED_TRACE(::testing::Message() << "code " << code);
    FakeForm wide;
    // needed makes the fake report these widths as the lists' widest items, in place of the widths
    // they have.
    wide.needed = {{"cbSpeed", 101}, {"cbStepSpeed", 101}};
    lang::applyLayout(code, wide);
    // The list grows from 95 to 101, and its unit moves by the same 6 px (280 becomes 286).
    expectAll(wide, {{"cbSpeed", W, 101}, {"lbSpeed3", L, 286}, {"cbStepSpeed", W, 101}});
    // The step unit is not checked under code 5. For the other codes it moves 6 px to 292.
    if (code != 5) expectAll(wide, {{"lbStepSpeed3", L, 292}});
    // Wider still, the unit keeps 4 px to the panel's edge.
    FakeForm wider;
    // At 110 px, 286 + 15 would overrun the panel. The unit instead stops at 320 - 4 - 23 = 293,
    // where 23 is its own width.
    wider.needed = {{"cbStepSpeed", 110}};
    lang::applyLayout(code, wider);
    if (code != 5) expectAll(wider, {{"lbStepSpeed3", L, 320 - 4 - 23}});
    FakeForm narrow;
    // A widest item of 80 px is narrower than the designed 95, so both lists keep 95.
    narrow.needed = {{"cbSpeed", 80}, {"cbStepSpeed", 80}};
    lang::applyLayout(code, narrow);
    expectAll(narrow, {{"cbSpeed", W, 95}, {"lbSpeed3", L, 280}, {"cbStepSpeed", W, 95}});
  }
}

TEST(LayoutSettingsAndNumberChange, DesignedSizesInEveryGroup)
{
  // Codes 0, 1, 2, 3, 7, 8 in column order, each on a fresh window.
  expectByGroup({
      {"edAddr", T, {41, 41, 41, 41, 41, 41}},
      {"lbAddr2", T, {43, 43, 43, 43, 53, 43}},
      {"edStepAddr", T, {77, 77, 77, 77, 77, 77}},
      {"lbStepAddr2", T, {79, 79, 79, 79, 79, 79}},
      {"btStepChangeAddr", T, {162, 162, 162, 162, 162, 162}},
      {"btStepOk", T, {162, 162, 162, 162, 162, 162}},
      {"btStepCancel", T, {162, 162, 162, 162, 162, 162}},
      {"sLabel2", T, {29, 29, 29, 29, 41, 29}},
      {"sLabel2", L, {55, 55, 55, 55, 55, 55}},
      {"sLabel3", L, {71, 71, 71, 71, 71, 71}},
      {"sButton1", L, {85, 85, 85, 85, 85, 85}},
      {"lbAddr", L, {53, 53, 53, 53, 53, 53}},
      {"btChangeAddr", L, {85, 85, 85, 85, 85, 85}},
      {"lbAddr2", L, {44, 44, 44, 44, 49, 44}},
      {"lbStepAddr", L, {53, 53, 53, 53, 53, 53}},
      {"btStepChangeAddr", L, {85, 85, 85, 85, 85, 85}},
      {"lbStepAddr2", L, {25, 25, 25, 25, 25, 25}},
      {"lbAddr2", W, {121, 121, 121, 121, 121, 121}},
      // The number-change buttons keep the form's places.
      {"btOk", L, {56, 56, 56, 56, 56, 56}},
      {"btCancel", L, {160, 160, 160, 160, 160, 160}},
      {"btOk", T, {104, 104, 104, 104, 104, 104}},
      {"btStepOk", L, {56, 56, 56, 56, 56, 56}},
      {"btStepCancel", L, {160, 160, 160, 160, 160, 160}},
  });
}

// Both cases set the prompt's full rectangle before the pass, as if a number change had already
// resized it.
TEST(LayoutSettingsAndNumberChange, PassDuringANumberChange)
{
  // The monitor's prompt: 150 wide at 18, 35; placed for 150, then narrowed.
  expectByGroup({{"lbAddr2", L, {30, 30, 30, 30, 35, 30}},
                 {"lbAddr2", T, {43, 43, 43, 43, 53, 43}},
                 {"lbAddr2", W, {121, 121, 121, 121, 121, 121}}},
                [](FakeForm& f) { f["lbAddr2"] = {18, 35, 150, 65}; });
  // The wizard's prompt: 150 wide, 10 px up, its edit 5 px up; no final width.
  expectByGroup({{"lbStepAddr2", L, {11, 11, 11, 11, 11, 11}},
                 {"lbStepAddr2", T, {79, 79, 79, 79, 79, 79}},
                 {"lbStepAddr2", W, {150, 150, 150, 150, 150, 150}},
                 {"edStepAddr", T, {77, 77, 77, 77, 77, 77}}},
                [](FakeForm& f) {
                  // The wizard prompt keeps the 150 px width it was given; only its left and top
                  // are changed.
                  f["lbStepAddr2"] = {30, 69, 150, 58};
                  // The edit starts at 72 rather than 39, yet it ends at the same 77 as with the
                  // designed bounds.
                  f["edStepAddr"].top = 72;
                });
}

TEST(LayoutSettingsAndNumberChange, CaptionSizesAndHistory)
{
  // The panel is 320 wide. (320 - 331) / 2 is -11 / 2, which truncates to -5, so both widths give
  // -5.
  expectAll(afterPass(0, [](FakeForm& f) { f["lbAddr"].width = 331; }), {{"lbAddr", L, -5}});
  expectAll(afterPass(0, [](FakeForm& f) { f["lbAddr"].width = 330; }), {{"lbAddr", L, -5}});

  // One window through KO, then EN, then code 5, to see which bounds carry over.
  FakeForm f;
  lang::applyLayout(7, f);
  lang::applyLayout(0, f);
  // EN leaves sLabel2 at KO's 41 (a fresh EN window gives 29), while lbAddr2 returns to its EN
  // place.
  expectAll(f, {{"sLabel2", T, 41}, {"lbAddr2", T, 43}, {"lbAddr2", L, 44}}, "KO then EN: ");
  // Code 5 is not a group code, and the pass leaves sLabel2 where KO put it.
  lang::applyLayout(5, f);
  expectAll(f, {{"sLabel2", T, 41}}, "then none: ");
}

TEST(LayoutLevelAndThreshold, DesignedSizesInEveryGroup)
{
  // Codes 0, 1, 2, 3, 7, 8 in column order, each on a fresh window.
  expectByGroup({
      {"edUst", T, {19, 19, 19, 19, 19, 19}},
      {"lbUst", T, {21, 21, 21, 21, 21, 21}},
      {"lbUst2", T, {89, 94, 94, 94, 99, 94}},
      {"btNext", T, {162, 162, 162, 162, 162, 162}},
      {"edStepUst", T, {87, 87, 87, 87, 87, 87}},
      {"lbStepUst", T, {89, 89, 89, 89, 89, 89}},
      {"lbStepUst2", T, {142, 147, 147, 147, 152, 147}},
      {"edTres", T, {19, 19, 19, 19, 19, 19}},
      {"lbTres", T, {31, 21, 21, 21, 31, 21}},
      {"lbTres2", T, {90, 85, 85, 85, 100, 85}},
      {"btCloseSetting", T, {162, 162, 162, 162, 162, 162}},
      {"lbUst", L, {16, 11, 11, 11, 16, 11}},
      {"lbUst2", L, {23, 15, 15, 15, 23, 15}},
      {"btNext", L, {85, 85, 85, 85, 85, 85}},
      {"lbStepUst", L, {24, 19, 19, 19, 24, 19}},
      {"lbStepUst2", L, {8, 15, 15, 15, 23, 15}},
      {"lbTres", L, {21, 19, 19, 19, 21, 19}},
      {"lbTres2", L, {10, 10, 10, 10, 10, 10}},
      {"btCloseSetting", L, {85, 85, 85, 85, 85, 85}},
  });
}

TEST(LayoutLevelAndThreshold, TruncationAndCaptionSizes)
{
  // -11 / 2 is -5.
  expectByGroup({{"lbTres", L, {-3, -5, -5, -5, -3, -5}}},
                [](FakeForm& f) { f["lbTres"].width = 191; });
  // The button's band starts at (2 * 215) / 3 = 143, not 2 * 71.
  expectAll(afterPass(0, [](FakeForm& f) { f["sPanel9"].height = 215; }), {{"btNext", T, 163}});
  // The setting panels are designed 213 high, which puts the button at 162. At 215 the band starts
  // at 143 instead of 142, and the button moves to 163.
  expectAll(afterPass(0, [](FakeForm& f) { f["sPanel10"].height = 215; }),
            {{"btCloseSetting", T, 163}});
  // A one-line caption of 18 px in KO has its middle at the field's middle.
  expectAll(afterPass(7, [](FakeForm& f) { f["lbTres"].height = 18; }), {{"lbTres", T, 31}});
  // In EN the wizard's advice stands at 8 whatever the sizes.
  expectAll(afterPass(0,
                      [](FakeForm& f) {
                        // Neither the panel's width nor the caption's width changes the EN left of
                        // 8.
                        f["PanelUst"].width = 400;
                        f["lbStepUst2"].width = 100;
                      }),
            {{"lbStepUst2", L, 8}});
}

TEST(LayoutGaugeRow, DesignedSizesInEveryGroup)
{
  // Codes 0, 1, 2, 3, 7, 8 in column order, each on a fresh window.
  expectByGroup({
      {"cZone1", T, {82, 82, 82, 82, 82, 82}},
      {"PaintBox1", T, {82, 82, 82, 82, 82, 82}},
      {"Image1", T, {82, 82, 82, 82, 82, 82}},
      {"edValue", T, {22, 22, 22, 22, 22, 22}},
      {"Label4", T, {62, 62, 62, 62, 62, 62}},
      {"Label3", T, {177, 177, 177, 177, 177, 177}},
      {"Label2", T, {292, 292, 292, 292, 292, 292}},
      {"Label1", T, {407, 407, 407, 407, 407, 407}},
      {"cZone1", L, {68, 68, 68, 68, 68, 68}},
      {"PaintBox1", L, {68, 68, 68, 68, 68, 68}},
      {"edValue", L, {68, 68, 68, 68, 68, 68}},
      {"Image1", L, {193, 193, 193, 193, 193, 193}},
      {"Label1", L, {260, 260, 260, 260, 260, 260}},
      {"Label2", L, {260, 260, 260, 260, 260, 260}},
      {"Label3", L, {260, 260, 260, 260, 260, 260}},
      {"Label4", L, {260, 260, 260, 260, 260, 260}},
      {"pbWaitTres", L, {112, 112, 112, 112, 112, 112}},
      {"pbWaitTres", T, {227, 227, 227, 227, 227, 227}},
      {"lbWaitTres", L, {111, 111, 111, 111, 111, 111}},
      {"lbWaitTres", T, {200, 200, 200, 200, 200, 200}},
  });
}

TEST(LayoutGaugeRow, SizesThatShiftTheRow)
{
  // Each half truncates on its own: 105 / 2 + 47 / 2 + 6.
  expectAll(afterPass(0,
                      [](FakeForm& f) {
                        // Both the panel and the edit get odd heights, so the halving can be seen
                        // on each part separately.
                        f["sPanel3"].height = 455;
                        f["edValue"].height = 47;
                      }),
            {{"cZone1", T, 81}, {"edValue", T, 22}});
  // A taller value edit: the gauge 5 px lower, the edit 5 px higher, gap 12.
  expectAll(afterPass(0, [](FakeForm& f) { f["edValue"].height = 58; }),
            {{"cZone1", T, 87}, {"edValue", T, 17}, {"Label4", T, 67}, {"Label1", T, 412}});
  // Another scale picture keeps the row centred.
  expectAll(afterPass(0, [](FakeForm& f) { f["Image1"].width = 57; }),
            {{"cZone1", L, 63}, {"edValue", L, 63}, {"Image1", L, 188}, {"Label1", L, 265}});
  // A wait caption wider than the panel: -65 / 2 and -66 / 2.
  expectAll(afterPass(0, [](FakeForm& f) { f["lbWaitTres"].width = 440; }),
            {{"lbWaitTres", L, -32}});
  // The panel is 375 wide, and the results match (375 - width) / 2: the designed 153 gives 111,
  // 440 gives -32 and 441 gives -33, truncating toward zero.
  expectAll(afterPass(0, [](FakeForm& f) { f["lbWaitTres"].width = 441; }),
            {{"lbWaitTres", L, -33}});
}
