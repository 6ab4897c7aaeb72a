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

// Where showNotice draws: its box and each line (the closing key's last)
// with the top left corner of its text.
struct NoticeLine {
  int x = 0, y = 0;
  std::string text;
};
struct NoticeLayout {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::vector<NoticeLine> lines;
};
NoticeLayout noticeLayout(const std::vector<std::string>& lines, std::string_view closeHint);

// `text` with %1, %2, ... replaced by args in order.
std::string fillIn(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace ui
