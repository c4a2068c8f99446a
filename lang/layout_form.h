#pragma once
// The layout pass works on this small view of the main window, not on Qt
// widgets directly: the real window and the test fake both implement it, so
// every rule can be checked against exact pixel values without fonts.
//
// Plain C++ on purpose: nothing here needs Qt.

#include <string_view>

namespace lang {

enum class Bound { Left, Top, Width, Height };

// The window's controls, addressed by their object names. Left and Top are in
// the client coordinates of the control's parent.
class LayoutForm {
public:
  virtual ~LayoutForm() = default;
  virtual int bound(std::string_view control, Bound which) const = 0;
  // Sets exactly one bound; the others stay as they are.
  virtual void setBound(std::string_view control, Bound which, int value) = 0;
  // The width at which a control shows its content whole (a list: its
  // widest item beside its drop-down arrow); a control without such a
  // content needs the width it has.
  virtual int neededWidth(std::string_view control) const { return bound(control, Bound::Width); }
  // The main window's outer size (client area plus frame and caption bar).
  virtual int outerWidth() const = 0;
  virtual int outerHeight() const = 0;
};

// Languages share their placement rules in groups; None gets only the
// start-up blocks and the final width of lbAddr2.
enum class LayoutGroup { EN, RU, DE, FR, KO, SR, None };

LayoutGroup layoutGroup(int code);

// The whole pass for a language code. Holds no state between calls: every
// bound it sets is computed from the bounds the form has at that moment.
void applyLayout(int code, LayoutForm& form);

}  // namespace lang
