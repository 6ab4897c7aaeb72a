// Choice groups: a small bevelled box of engraved options of which one may be
// highlighted, and the key loop that moves the choice while the group has the
// focus. The geometry comes from the form that owns the group.
#pragma once

#include <cstdint>
#include <string_view>

namespace ui {

struct BoxRect {
  int x1, y1, x2, y2;
};

struct ChoiceOption {
  std::string_view text;
  int x, y;  // where the option is drawn; its white copy goes one pixel right and below
};

struct ChoiceGroup {
  std::string_view title;
  BoxRect outer;  // sunken
  BoxRect inner;  // raised
  int titleX, titleY;
  ChoiceOption options[4];  // in the order of their values, the first is 1
  int optionCount;
  BoxRect focus;  // drawn about the group while it has the focus
};

// The group as the empty form shows it: panels, title in blue, every option
// engraved (all white copies, then all dark grey ones).
void drawChoiceGroup(const ChoiceGroup& group);
// Highlights the option of `value` (light grey copy, blue at its place);
// any value outside 1..optionCount highlights nothing.
void highlightChoice(const ChoiceGroup& group, unsigned value);
// Shows every option, the one of `selected` highlighted, the others plain.
void showChoiceOptions(const ChoiceGroup& group, unsigned selected);

// The group's key loop: the choice starts at the option `field` holds when
// that is one of the group's, at the first option otherwise, and is stored
// in `field` at every step; Up and Down move it round the options. Ends on
// Enter, Esc, Left or Right, which it returns; every other key (the zero byte
// of an extended key included) only redraws. The focus rectangle is drawn
// blue on entry and wiped in light grey on leaving.
uint8_t runChoiceGroup(const ChoiceGroup& group, uint8_t& field);

}  // namespace ui
