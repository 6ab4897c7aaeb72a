// showMessage: the modal box of outcome messages. It saves the rectangle it
// covers in a heap block of exactly imagesize bytes, waits for Enter or Esc
// and puts every pixel back.
#include "ui/message_box.h"

#include <memory>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/help_box.h"
#include "ui/texts.h"
#include "ui/widgets.h"

namespace ui {
namespace {

constexpr int kX1 = 190, kY1 = 150, kX2 = 450, kY2 = 290;

}  // namespace

uint8_t waitForEnterOrEsc() {
  for (;;) {
    const uint8_t k = platform::readKey();
    if (k == platform::keys::kEnter || k == platform::keys::kEsc) return k;
    if (k == platform::keys::kExtended) platform::readKey();
  }
}

std::unique_ptr<uint8_t[]> saveBoxArea(int x1, int y1, int x2, int y2) {
  gfx::setlinestyle(gfx::kSolidLine, 0, 0);
  const unsigned size = gfx::imagesize(x1, y1, x2, y2);
  std::unique_ptr<uint8_t[]> saved(new uint8_t[size]);
  gfx::getimage(x1, y1, x2, y2, saved.get());
  return saved;
}

void drawBoxFrame(int x1, int y1, int x2, int y2) {
  drawPanel(x1, y1, x2, y2, false);
  drawPanel(x1 + 2, y1 + 2, x2 - 2, y2 - 2, true);
  gfx::settextstyle(gfx::kSmallFont, 0, 5);
}

void showMessage(uint8_t code) {
  // The block goes back to the heap even when a quit request unwinds the
  // key wait.
  std::unique_ptr<uint8_t[]> saved = saveBoxArea(kX1, kY1, kX2, kY2);
  drawBoxFrame(kX1, kY1, kX2, kY2);
  if (code >= 1 && code <= texts::kMessageCount) {
    for (const texts::MessageLine& line : texts::kMessages[code - 1].lines) {
      if (!line.text.empty()) gfx::outtextxy(line.x, line.y, line.text);
    }
  }

  {
    HelpScope help(&office::kHelpMessage);
    waitForEnterOrEsc();
  }

  gfx::putimage(kX1, kY1, saved.get(), gfx::kCopyPut);
}

}  // namespace ui
