// Message boxes with texts of their own (the outcome messages of
// showMessage have fixed codes): a box of up to five centred lines that
// waits for Enter or Esc and puts the screen back, saying which ended it.
#pragma once

#include <span>
#include <string_view>

namespace ui {

// Draws the lines (CP437) in the message box's place, waits for Enter or
// Esc, and restores what was under it. Returns true for Enter.
bool showTextBox(std::span<const std::string_view> lines);

}  // namespace ui
