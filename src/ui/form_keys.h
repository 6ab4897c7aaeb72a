// Tab and Shift+Tab in the forms: every field takes them as Down and Up, so
// that they move to the next and the previous field wherever Down and Up do.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"

namespace ui {

// Turns a key just read (`extended`: it is the second byte of an extended
// key) that is Tab into extended Down and Shift+Tab into extended Up.
inline void takeTabAsArrow(uint8_t& key, bool& extended) {
  namespace keys = platform::keys;
  if (!extended && key == keys::kTab) {
    key = keys::kDown;
    extended = true;
  } else if (extended && key == keys::kShiftTab) {
    key = keys::kUp;
  }
}

}  // namespace ui
