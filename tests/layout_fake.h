#pragma once
// A stand-in for the main window in layout tests: the designed bounds of
// every control the pass reads or moves, a log of each bound set, and an
// outer window size. Tests give auto-sized labels their caption sizes by hand,
// so every expected value is exact and independent of the machine's fonts.

#include "lang/layout_form.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace layout_test {

struct Rect {
  int left, top, width, height;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct SetCall {
  std::string control;
  lang::Bound bound;
  int value;
};

class FakeForm final : public lang::LayoutForm {
public:
  FakeForm();

  int bound(std::string_view control, lang::Bound which) const override
  {
    const Rect& r = at(control);
    switch (which) {
      case lang::Bound::Left: return r.left;
      case lang::Bound::Top: return r.top;
      case lang::Bound::Width: return r.width;
      case lang::Bound::Height: return r.height;
    }
    return 0;
  }

  void setBound(std::string_view control, lang::Bound which, int value) override
  {
    Rect& r = at(control);
    switch (which) {
      case lang::Bound::Left: r.left = value; break;
      case lang::Bound::Top: r.top = value; break;
      case lang::Bound::Width: r.width = value; break;
      case lang::Bound::Height: r.height = value; break;
    }
    log.push_back({std::string(control), which, value});
  }

  // A list's width for its widest item, where a test gives one; otherwise
  // the width it has.
  int neededWidth(std::string_view control) const override
  {
    const auto it = needed.find(control);
    return it != needed.end() ? it->second : bound(control, lang::Bound::Width);
  }

  int outerWidth() const override { return outerW; }
  int outerHeight() const override { return outerH; }

  // Direct access for fixtures and checks; does not go into the log.
  Rect& operator[](std::string_view control) { return at(control); }
  const std::map<std::string, Rect, std::less<>>& controls() const { return controls_; }

  // A client area of 1016 x 565 with an 8 px frame each side and a caption bar.
  int outerW = 1032;
  int outerH = 604;
  std::vector<SetCall> log;
  std::map<std::string, int, std::less<>> needed;

private:
  Rect& at(std::string_view control) const
  {
    auto it = controls_.find(control);
    if (it == controls_.end())
      throw std::out_of_range("the pass names a control the window lacks: " +
                              std::string(control));
    return const_cast<Rect&>(it->second);
  }

  std::map<std::string, Rect, std::less<>> controls_;
};

// Designed bounds of the main window's controls (Left, Top, Width, Height in
// the parent's client coordinates). Auto-sized labels carry their design-time
// caption sizes; tests override them where a caption matters.
inline FakeForm::FakeForm()
{
  controls_ = {
      // Start-up choice and manual connection; both panels fill the client
      // area once shown and keep their designed size while hidden.
      {"pnSelect", {450, 46, 566, 454}},
      {"lbSelect", {304, 135, 65, 23}},
      {"rbAuto", {304, 184, 200, 29}},
      {"rbManual", {301, 232, 200, 29}},
      {"btSelectNext", {270, 284, 96, 30}},
      {"pnManual", {450, 46, 566, 454}},
      {"lbManualCOM", {304, 135, 6, 23}},
      {"cbCOM", {120, 184, 145, 21}},
      {"lbManualNumber", {312, 143, 6, 23}},
      {"edNumber", {119, 226, 145, 21}},
      {"lbNotFound", {320, 151, 6, 23}},
      {"btManualNext", {270, 284, 96, 30}},
      // Search screen and language prompt, on the window itself.
      {"lbSearch", {300, 275, 11, 25}},
      {"lbCountDevice", {296, 416, 105, 23}},
      {"pbSearch", {320, 300, 225, 42}},
      {"lbLanguage", {452, 303, 6, 23}},
      {"cbLanguage", {416, 330, 168, 27}},
      // Left column.
      {"sPanel5", {0, 46, 320, 454}},
      {"sPanel12", {0, 0, 320, 30}},
      {"sLabel1", {60, 9, 187, 16}},
      {"sPanel6", {0, 30, 320, 142}},
      {"lbAddress", {38, 19, 99, 54}},
      {"lbAddress2", {38, 95, 213, 41}},
      {"cbAddress", {180, 33, 75, 42}},
      {"sPanel7", {0, 172, 320, 142}},
      {"lbRxPower", {24, 28, 140, 61}},
      {"lbRxPower2", {24, 95, 271, 41}},
      {"edRxPower", {180, 26, 75, 42}},
      {"sPanel8", {0, 314, 320, 140}},
      {"lbLetter", {60, 44, 44, 18}},
      {"lbLetter2", {24, 85, 271, 49}},
      {"edLetter", {180, 24, 75, 42}},
      // Middle column.
      {"sPanel3", {320, 46, 375, 454}},
      {"cZone1", {130, 80, 100, 350}},
      {"PaintBox1", {130, 80, 100, 350}},
      {"Image1", {253, 80, 47, 350}},
      {"Label1", {322, 400, 46, 40}},
      {"Label2", {322, 345, 46, 40}},
      {"Label3", {322, 230, 46, 40}},
      {"Label4", {322, 115, 46, 40}},
      {"edValue", {130, 20, 100, 48}},
      {"lbWaitTres", {67, 200, 153, 21}},
      {"pbWaitTres", {64, 227, 150, 25}},
      // Right column.
      {"sPanel2", {695, 46, 320, 454}},
      {"sPanel15", {0, 0, 320, 30}},
      {"sLabel7", {25, 9, 184, 16}},
      {"sPanel14", {0, 30, 320, 142}},
      {"sLabel3", {53, 6, 178, 18}},
      {"sLabel2", {48, 29, 209, 96}},
      {"sButton1", {80, 105, 150, 30}},
      {"sPanel16", {0, 172, 320, 142}},
      {"lbAddr", {53, 5, 213, 18}},
      {"lbAddr2", {24, 40, 121, 65}},
      {"edAddr", {180, 41, 75, 42}},
      {"btChangeAddr", {80, 105, 150, 30}},
      {"btOk", {56, 104, 83, 32}},
      {"btCancel", {160, 104, 83, 32}},
      {"sPanel11", {0, 314, 320, 140}},
      {"lbSpeed", {5, 11, 152, 36}},
      {"lbSpeed2", {42, 74, 230, 53}},
      {"lbSpeed3", {280, 20, 23, 19}},
      {"cbSpeed", {180, 13, 95, 34}},
      {"sPanel9", {0, 30, 320, 213}},
      {"lbUst", {16, 22, 158, 50}},
      {"lbUst2", {24, 102, 289, 34}},
      {"edUst", {180, 20, 75, 42}},
      {"btNext", {80, 171, 150, 30}},
      {"sPanel10", {0, 243, 320, 213}},
      {"lbTres", {13, 15, 141, 36}},
      {"lbTres2", {6, 94, 299, 53}},
      {"edTres", {180, 15, 60, 42}},
      {"btCloseSetting", {88, 175, 150, 30}},
      // Wizard step panels in PanelSetup, each 320 x 213.
      {"PanelAddress", {-121, 57, 320, 213}},
      {"lbStepAddress", {38, 27, 94, 57}},
      {"lbStepAddress2", {10, 95, 249, 38}},
      {"cbStepAddress", {180, 33, 75, 42}},
      {"PanelNumberChange", {123, 106, 320, 213}},
      {"lbStepAddr", {53, 5, 213, 18}},
      {"lbStepAddr2", {15, 40, 121, 58}},
      {"edStepAddr", {232, 39, 75, 42}},
      {"btStepChangeAddr", {80, 105, 150, 30}},
      {"btStepOk", {56, 104, 83, 32}},
      {"btStepCancel", {160, 104, 83, 32}},
      {"PanelRxPower", {123, 106, 320, 213}},
      {"lbStepRxPower", {38, 28, 140, 61}},
      {"lbStepRxPower2", {24, 95, 561, 19}},
      {"edStepRxPower", {180, 26, 75, 42}},
      {"PanelLetter", {123, 106, 320, 213}},
      {"lbStepLetter", {60, 44, 40, 19}},
      {"lbStepLetter2", {24, 85, 271, 49}},
      {"edStepLetter", {180, 24, 75, 42}},
      {"PanelSpeed", {123, 106, 320, 213}},
      {"lbStepSpeed", {34, 19, 156, 70}},
      {"lbStepSpeed2", {115, 74, 270, 60}},
      {"lbStepSpeed3", {80, 19, 23, 19}},
      {"cbStepSpeed", {246, 15, 95, 34}},
      {"PanelUst", {123, 106, 320, 213}},
      {"lbStepUst", {16, 48, 158, 50}},
      {"lbStepUst2", {24, 128, 289, 34}},
      {"edStepUst", {196, 47, 75, 42}},
  };
}

// One expected bound.
struct Expect {
  const char* control;
  lang::Bound bound;
  int value;
};

inline int read(const FakeForm& f, const char* control, lang::Bound b)
{
  return f.bound(control, b);
}

inline const char* boundName(lang::Bound b)
{
  switch (b) {
    case lang::Bound::Left: return "Left";
    case lang::Bound::Top: return "Top";
    case lang::Bound::Width: return "Width";
    case lang::Bound::Height: return "Height";
  }
  return "?";
}

inline void expectAll(const FakeForm& f, std::initializer_list<Expect> rows,
                      const std::string& context = {})
{
  for (const Expect& e : rows)
    EXPECT_EQ(read(f, e.control, e.bound), e.value)
        << context << e.control << "." << boundName(e.bound);
}

// One expected bound per layout group, in the order EN, RU, DE, FR, KO, SR.
struct ByGroup {
  const char* control;
  lang::Bound bound;
  std::array<int, 6> value;
};

// A language code of each group, in the order of ByGroup::value.
inline constexpr std::array<int, 6> kGroupCodes{0, 1, 2, 3, 7, 8};
inline constexpr std::array<const char*, 6> kGroupNames{"EN", "RU", "DE", "FR", "KO", "SR"};

// Runs one pass per group, each on a freshly designed window, and checks
// every row. `prepare` gives the captions' sizes before the pass.
template <class Prepare>
void expectByGroup(std::initializer_list<ByGroup> rows, Prepare prepare)
{
  for (std::size_t g = 0; g < kGroupCodes.size(); ++g) {
    FakeForm f;
    prepare(f);
    lang::applyLayout(kGroupCodes[g], f);
    for (const ByGroup& row : rows)
      EXPECT_EQ(read(f, row.control, row.bound), row.value[g])
          << kGroupNames[g] << ": " << row.control << "." << boundName(row.bound);
  }
}

inline void expectByGroup(std::initializer_list<ByGroup> rows)
{
  expectByGroup(rows, [](FakeForm&) {});
}

}  // namespace layout_test
