// The pass as a whole: which rules a language code gets, the start-up blocks
// every code gets, and the properties that hold across all blocks.

#include "tests/layout_fake.h"

#include <climits>
#include <set>
#include <utility>

using namespace layout_test;
using lang::Bound;
using lang::LayoutGroup;

namespace {
constexpr Bound L = Bound::Left, T = Bound::Top, W = Bound::Width, H = Bound::Height;

FakeForm afterPass(int code)
{
  FakeForm f;
  lang::applyLayout(code, f);
  return f;
}
}  // namespace

TEST(LayoutDispatch, EveryCodeMapsToItsGroup)
{
  const std::pair<int, LayoutGroup> table[] = {
      {INT_MIN, LayoutGroup::None}, {-1, LayoutGroup::None}, {0, LayoutGroup::EN},
      {1, LayoutGroup::RU},         {2, LayoutGroup::DE},    {3, LayoutGroup::FR},
      {4, LayoutGroup::FR},         {5, LayoutGroup::None},  {6, LayoutGroup::RU},
      {7, LayoutGroup::KO},         {8, LayoutGroup::SR},    {9, LayoutGroup::EN},
      {10, LayoutGroup::EN},        {11, LayoutGroup::EN},   {12, LayoutGroup::KO},
      {13, LayoutGroup::None},      {INT_MAX, LayoutGroup::None},
  };
  for (auto [code, group] : table) EXPECT_EQ(lang::layoutGroup(code), group) << "code " << code;
}

// Codes of one group must lay the window out identically; codes of different
// groups must not, or the dispatch would be invisible.
TEST(LayoutDispatch, CodesOfOneGroupGiveTheSameBounds)
{
  const std::pair<int, int> sameAs[] = {{9, 0}, {10, 0}, {11, 0}, {6, 1}, {4, 3}, {12, 7},
                                        {13, 5}, {-1, 5}, {INT_MIN, 5}, {INT_MAX, 5}};
  for (auto [code, reference] : sameAs)
    EXPECT_EQ(afterPass(code).controls(), afterPass(reference).controls())
        << "code " << code << " vs " << reference;

  const int representatives[] = {0, 1, 2, 3, 5, 7, 8};
  for (int a : representatives)
    for (int b : representatives)
      if (a < b) {
        EXPECT_NE(afterPass(a).controls(), afterPass(b).controls()) << a << " vs " << b;
      }
}

// The start-up blocks are the same for every code, the group none included.
TEST(LayoutStartup, DesignedSizesGiveTheWorkedExample)
{
  for (int code : {0, 1, 2, 3, 5, 7, 8, -1}) {
    const FakeForm f = afterPass(code);
    expectAll(f,
              {
                  {"btSelectNext", L, 468}, {"lbSelect", L, 483},     {"rbAuto", L, 483},
                  {"rbManual", L, 483},     {"lbSelect", T, 126},     {"rbAuto", T, 179},
                  {"rbManual", T, 223},     {"btSelectNext", T, 297}, {"btManualNext", L, 468},
                  {"lbManualCOM", L, 473},  {"cbCOM", L, 473},        {"lbManualNumber", L, 473},
                  {"edNumber", L, 473},     {"lbNotFound", L, 513},   {"lbManualCOM", T, 128},
                  {"cbCOM", T, 161},        {"lbManualNumber", T, 197}, {"edNumber", T, 230},
                  {"btManualNext", T, 296}, {"lbNotFound", T, 346},   {"lbAddr2", W, 121},
              },
              "code " + std::to_string(code) + ": ");
  }
}

TEST(LayoutStartup, HalvesTruncateTowardZero)
{
  struct Case {
    const char* what;
    void (*prepare)(FakeForm&);
    std::initializer_list<Expect> expect;
  };
  const Case cases[] = {
      {"odd difference rounds down",
       [](FakeForm& f) { f["lbSelect"].width = 1032 - 647; },
       {{"lbSelect", L, 323}}},
      {"labels 7 px wider than the window",
       [](FakeForm& f) {
         f["lbSelect"].width = 1039;
         f["lbManualCOM"].width = 1039;
       },
       {{"lbSelect", L, -3}, {"rbAuto", L, -3}, {"lbManualCOM", L, -43}, {"edNumber", L, -43}}},
      {"stack 1 px taller than the panel",
       [](FakeForm& f) { f["pnSelect"].height = 200; },
       {{"lbSelect", T, 0}, {"rbAuto", T, 53}}},
      {"stack 3 px taller than the panel",
       [](FakeForm& f) { f["pnSelect"].height = 198; },
       {{"lbSelect", T, -1}, {"rbAuto", T, 52}}},
      // pnManual's own height plays no part: both panels fill the same area.
      {"manual block follows pnSelect",
       [](FakeForm& f) {
         f["pnSelect"].height = 400;
         f["pnManual"].height = 300;
       },
       {{"lbManualCOM", T, 101}, {"lbNotFound", T, 319}}},
      {"outer width as reported",
       [](FakeForm& f) { f.outerW = 1016; },
       {{"btSelectNext", L, 460}, {"lbManualCOM", L, 465}}},
  };
  for (const Case& c : cases) {
    FakeForm f;
    c.prepare(f);
    lang::applyLayout(0, f);
    expectAll(f, c.expect, std::string(c.what) + ": ");
  }
}

// A code of no group gets the two start-up blocks and the final width: 21
// placements, nothing else, also after a pass of a group has moved things.
TEST(LayoutGroupNone, MovesOnlyItsOwnBounds)
{
  const std::set<std::pair<std::string, Bound>> own = {
      {"btSelectNext", L}, {"lbSelect", L},     {"rbAuto", L},         {"rbManual", L},
      {"lbSelect", T},     {"rbAuto", T},       {"rbManual", T},       {"btSelectNext", T},
      {"btManualNext", L}, {"lbManualCOM", L},  {"cbCOM", L},          {"lbManualNumber", L},
      {"edNumber", L},     {"lbNotFound", L},   {"lbManualCOM", T},    {"cbCOM", T},
      {"lbManualNumber", T}, {"edNumber", T},   {"btManualNext", T},   {"lbNotFound", T},
      {"lbAddr2", W},      {"cbSpeed", W},      {"lbSpeed3", L},       {"cbStepSpeed", W},
  };
  for (int code : {5, 13, 255, -1, INT_MIN, INT_MAX}) {
    FakeForm f;
    lang::applyLayout(3, f);  // a previous pass of a group (FR)
    const auto before = f.controls();
    f.log.clear();
    lang::applyLayout(code, f);

    ASSERT_EQ(f.log.size(), 24u) << "code " << code;
    for (const SetCall& c : f.log)
      EXPECT_TRUE(own.count({c.control, c.bound})) << "code " << code << " set " << c.control;

    for (const auto& [name, rect] : f.controls()) {
      Rect expected = before.at(name);
      if (own.count({name, L})) expected.left = rect.left;
      if (own.count({name, T})) expected.top = rect.top;
      if (own.count({name, W})) expected.width = rect.width;
      EXPECT_EQ(rect, expected) << "code " << code << " moved " << name;
    }
  }
}

// Rules that add to a bound instead of setting it would drift on every pass.
TEST(LayoutRepeat, SecondPassGivesTheSameBounds)
{
  for (int code = -1; code <= 13; ++code) {
    FakeForm f;
    f["lbTres"] = {13, 15, 191, 36};
    f["lbStepAddress2"].height = 57;
    lang::applyLayout(code, f);
    const auto first = f.controls();
    lang::applyLayout(code, f);
    EXPECT_EQ(f.controls(), first) << "code " << code;
  }
}

// The pass only sets bounds of controls the window has (the fake throws for
// any other name) and sets each one through one setter call.
TEST(LayoutRepeat, NoPassTouchesAnUnknownControl)
{
  for (int code = -1; code <= 13; ++code) EXPECT_NO_THROW(afterPass(code)) << "code " << code;
}

// The wizard's supply, letter and speed rows line up with the number row as
// the number block has just placed it in the same pass.
TEST(LayoutDependencies, WizardRowsFollowTheNumberRow)
{
  for (std::size_t g = 0; g < kGroupCodes.size(); ++g) {
    FakeForm f;
    f["cbStepAddress"].height = 40;    // (213 - 47 - 40) / 2 + 5 = 68
    f["lbStepAddress2"].height = 19;   // 213 - 19 - 14 = 180
    f["lbStepAddress"].width = 114;    // (210 - 114) / 2 + 18 or + 8
    lang::applyLayout(kGroupCodes[g], f);

    const bool ko = kGroupNames[g] == std::string("KO");
    const bool enKo = ko || kGroupNames[g] == std::string("EN");
    expectAll(f,
              {
                  {"cbStepAddress", T, 68},
                  {"edStepRxPower", T, 68},
                  {"lbStepRxPower", T, ko ? 80 : 72},
                  {"edStepLetter", T, 68},
                  {"lbStepLetter", T, 82},
                  {"lbStepLetter2", T, 180},
                  {"cbStepSpeed", T, 68},
                  {"lbStepSpeed", T, ko ? 80 : 68},
                  {"lbStepSpeed3", T, 75},
                  {"lbStepAddress", L, enKo ? 66 : 56},
                  {"lbStepRxPower", L, enKo ? 54 : 44},
              },
              std::string(kGroupNames[g]) + ": ");
  }
}
