// The text box: the message box's frame and place, its lines centred by
// the small font's width.
#include "ui/text_box.h"

#include <memory>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace ui {

namespace {
constexpr int kX1 = 170, kY1 = 150, kX2 = 470, kY2 = 290;
constexpr int kLineHeight = 22;
constexpr std::size_t kMostLines = 5;
}  // namespace

bool showTextBox(std::span<const std::string_view> lines) {
  std::unique_ptr<uint8_t[]> saved = saveBoxArea(kX1, kY1, kX2, kY2);
  drawBoxFrame(kX1, kY1, kX2, kY2);
  const std::size_t n = std::min(lines.size(), kMostLines);
  int y = (kY1 + kY2) / 2 - static_cast<int>(n) * kLineHeight / 2;
  for (std::size_t i = 0; i < n; ++i, y += kLineHeight) {
    const int w = gfx::textwidth(lines[i]);
    gfx::outtextxy((kX1 + kX2 - w) / 2, y, lines[i]);
  }

  const bool enter = waitForEnterOrEsc() == platform::keys::kEnter;
  gfx::putimage(kX1, kY1, saved.get(), gfx::kCopyPut);
  return enter;
}

}  // namespace ui
