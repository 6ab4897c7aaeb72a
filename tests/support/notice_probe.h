// Reading a message in the window back from a screenshot: the notice box
// laid out as showNotice lays it out, its lines in blue on the box's grey,
// the closing key's line included.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "support/e2e_registers.h"
#include "support/screen_probe.h"
#include "ui/notice.h"
#include "ui/office_texts.h"

namespace probe {

// "" when the shot shows exactly these lines (and the closing key) inside the
// notice's inner panel, else where it differs. Needs the test fonts loaded.
inline std::string notice(const std::filesystem::path& shot, const std::vector<std::string>& lines,
                          std::string_view closeHint = ui::office::kCloseEnd) {
  const ui::NoticeLayout n = ui::noticeLayout(lines, closeHint);
  std::vector<uint8_t> got = e2e::readShot(shot);
  if (got.empty()) return "cannot read " + shot.string();
  Screen want(gfx::kWidth * gfx::kHeight, gfx::kLightGrey);
  for (const ui::NoticeLine& l : n.lines) {
    paint(want, mask({gfx::kSmallFont, 5, l.x, l.y, l.text}), gfx::kBlue);
  }
  return differences(got, want, n.x1 + 4, n.y1 + 4, n.x2 - 4, n.y2 - 4);
}

}  // namespace probe
