// Choice groups of the students' form: drawing and the key loop.
#include "ui/choice_group.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/widgets.h"

namespace ui {

namespace {

void drawOption(const ChoiceOption& option, int shadow, int face) {
  gfx::setcolor(shadow);
  gfx::outtextxy(option.x + 1, option.y + 1, option.text);
  gfx::setcolor(face);
  gfx::outtextxy(option.x, option.y, option.text);
}

void drawFocusRect(const ChoiceGroup& group, int colour) {
  gfx::setlinestyle(gfx::kSolidLine, 0, 0);
  gfx::setcolor(colour);
  gfx::rectangle(group.focus.x1, group.focus.y1, group.focus.x2, group.focus.y2);
}

}  // namespace

void drawChoiceGroup(const ChoiceGroup& group) {
  ui::drawPanel(group.outer.x1, group.outer.y1, group.outer.x2, group.outer.y2, true);
  ui::drawPanel(group.inner.x1, group.inner.y1, group.inner.x2, group.inner.y2, false);
  gfx::setcolor(gfx::kBlue);
  gfx::outtextxy(group.titleX, group.titleY, group.title);
  gfx::setcolor(gfx::kWhite);
  for (int i = 0; i < group.optionCount; ++i) {
    gfx::outtextxy(group.options[i].x + 1, group.options[i].y + 1, group.options[i].text);
  }
  gfx::setcolor(gfx::kDarkGrey);
  for (int i = 0; i < group.optionCount; ++i) {
    gfx::outtextxy(group.options[i].x, group.options[i].y, group.options[i].text);
  }
}

void highlightChoice(const ChoiceGroup& group, unsigned value) {
  if (value < 1 || value > static_cast<unsigned>(group.optionCount)) return;
  drawOption(group.options[value - 1], gfx::kLightGrey, gfx::kBlue);
}

void showChoiceOptions(const ChoiceGroup& group, unsigned selected) {
  for (int i = 0; i < group.optionCount; ++i) {
    if (static_cast<unsigned>(i + 1) == selected) {
      drawOption(group.options[i], gfx::kLightGrey, gfx::kBlue);
    } else {
      drawOption(group.options[i], gfx::kWhite, gfx::kDarkGrey);
    }
  }
}

uint8_t runChoiceGroup(const ChoiceGroup& group, uint8_t& field) {
  namespace keys = platform::keys;
  // The options are drawn in the form's text style, whatever a message box
  // left in effect before.
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  // A stored choice stays chosen, so that passing through a group changes
  // nothing; a field outside the group's options (0, none chosen) starts on
  // the first one.
  int selection = field >= 1 && field <= group.optionCount ? field : 1;
  drawFocusRect(group, gfx::kBlue);
  uint8_t key = 0;
  bool nextIsSecond = false;  // the next key read is an extended key's second byte
  for (;;) {
    field = static_cast<uint8_t>(selection);
    showChoiceOptions(group, static_cast<unsigned>(selection));
    const bool second = nextIsSecond;
    key = platform::readKey();
    nextIsSecond = !second && key == keys::kExtended;
    if ((!second && key == keys::kTab) || (second && key == keys::kShiftTab)) {
      // Tab and Shift+Tab leave the group for the next and the previous
      // field, as Down and Up do in the form's other fields.
      key = key == keys::kTab ? keys::kDown : keys::kUp;
      break;
    }
    if (key == keys::kUp) {
      selection = selection == 1 ? group.optionCount : selection - 1;
    } else if (key == keys::kDown) {
      selection = selection == group.optionCount ? 1 : selection + 1;
    } else if (key == keys::kEnter || key == keys::kEsc || key == keys::kLeft ||
               key == keys::kRight) {
      break;
    }
  }
  drawFocusRect(group, gfx::kLightGrey);
  return key;
}

}  // namespace ui
