// showNotice: a message of several lines in the message box's own style (a
// raised and a sunken panel, blue text in the small font at size 5), for
// what the program must tell the user beyond the fixed messages: start-up
// refusals, run-time errors, printouts written. It names the key that
// closes it, waits for it and puts back what lay under it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Shows `lines` (CP437; a line too wide for the screen is broken at a blank
// or "/") and, below them, `closeHint`, centred on the screen; waits for
// Enter or Esc; restores the screen. A quit request while it waits unwinds
// as from every key wait, with the screen restored.
void showNotice(const std::vector<std::string>& lines, std::string_view closeHint);

// The lines showNotice draws for `lines`: too wide ones broken.
std::vector<std::string> noticeLines(const std::vector<std::string>& lines);

// `text` with %1, %2, ... replaced by args in order.
std::string fillIn(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace ui
