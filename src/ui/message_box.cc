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

void showMessage(uint8_t code) {
  gfx::setlinestyle(gfx::kSolidLine, 0, 0);
  // Exactly imagesize bytes; new[] ends the program with error 203 when the
  // heap is out (the out-of-memory handler), and the block goes back even
  // when a quit request unwinds the key wait.
  const unsigned size = gfx::imagesize(kX1, kY1, kX2, kY2);
  std::unique_ptr<uint8_t[]> saved(new uint8_t[size]);
  gfx::getimage(kX1, kY1, kX2, kY2, saved.get());

  drawPanel(kX1, kY1, kX2, kY2, false);
  drawPanel(kX1 + 2, kY1 + 2, kX2 - 2, kY2 - 2, true);
  // drawPanel left blue: the text is drawn in it.
  gfx::settextstyle(gfx::kSmallFont, 0, 5);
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
