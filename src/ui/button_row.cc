// Button rows of the students' screens: focus frames and the key loop.
#include "ui/button_row.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/form_keys.h"
#include "ui/widgets.h"

namespace ui {

// Moves the focus frame along a row and runs the keys that drive it. The loop redraws before each
// key and keeps the caller's framed index equal to what is on the screen. The old frame is wiped
// before the new one is drawn, because both may be the same button. The row must hold at least one
// button.
void moveFocusFrame(std::span<const ButtonPlace> row, int previous, int focus) {
  if (previous >= 0) {
    const ButtonPlace& p = row[static_cast<std::size_t>(previous)];
    ui::drawFocusFrame(p.x, p.y, p.label, gfx::kLightGrey);
  }
  const ButtonPlace& f = row[static_cast<std::size_t>(focus)];
  ui::drawFocusFrame(f.x, f.y, f.label, gfx::kBlue);
}

uint8_t runButtonRow(std::span<const ButtonPlace> row, int& focus, int& framed, bool upDownEnds) {
  namespace keys = platform::keys;
  const int count = static_cast<int>(row.size());
  bool nextIsSecond = false;  // the next key read is an extended key's second byte
  for (;;) {
    moveFocusFrame(row, framed, focus);
    framed = focus;
    bool second = nextIsSecond;
    uint8_t key = platform::readKey();
    // Judged on the byte as read, before takeTabAsArrow; a second byte never starts another
    // extended key.
    nextIsSecond = !second && key == keys::kExtended;
    takeTabAsArrow(key, second);
    if (key == keys::kLeft) {
      // Adding count keeps the remainder from going negative: of three buttons, 0 goes to 2.
      focus = (focus + count - 1) % count;
    } else if (key == keys::kRight) {
      focus = (focus + 1) % count;
    } else if (key == keys::kEnter || key == keys::kEsc ||
               (upDownEnds && (key == keys::kUp || key == keys::kDown))) {
      return key;
    }
  }
}

}  // namespace ui
