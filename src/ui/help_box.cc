// The help box of F1 and the scopes that say which help a screen shows.
#include "ui/help_box.h"

#include <memory>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/message_box.h"
#include "ui/widgets.h"

namespace ui {

namespace {

// The box's width and top; its height follows from the lines.
constexpr int kX1 = 150, kY1 = 110, kX2 = 490;
constexpr int kFirstLine = kY1 + 40, kLineStep = 20;

}  // namespace

void showHelpBox(const office::HelpText& text) {
  int lines = 0;
  for (std::string_view line : text.lines) lines += line.empty() ? 0 : 1;
  const int kY2 = kFirstLine + kLineStep * lines + 35;
  const gfx::SavedDrawState state = gfx::saveDrawState();
  const unsigned size = gfx::imagesize(kX1, kY1, kX2, kY2);
  std::unique_ptr<uint8_t[]> saved(new uint8_t[size]);
  gfx::getimage(kX1, kY1, kX2, kY2, saved.get());

  gfx::setlinestyle(gfx::kSolidLine, 0, 0);
  drawBoxFrame(kX1, kY1, kX2, kY2);  // the texts are drawn in its blue
  const int centre = (kX1 + kX2) / 2;
  gfx::outtextxy(centre - gfx::textwidth(text.title) / 2, kY1 + 12, text.title);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  int y = kFirstLine;
  for (std::string_view line : text.lines) {
    if (line.empty()) continue;
    gfx::outtextxy(kX1 + 20, y, line);
    y += kLineStep;
  }
  gfx::setcolor(gfx::kDarkGrey);
  gfx::outtextxy(centre - gfx::textwidth(office::kHelpClose) / 2, kY2 - 25, office::kHelpClose);

  if (platform::readKey() == platform::keys::kExtended && platform::keyPressed()) {
    platform::readKey();
  }

  gfx::putimage(kX1, kY1, saved.get(), gfx::kCopyPut);
  gfx::restoreDrawState(state);
}

HelpScope::HelpScope(const office::HelpText* text) {
  platform::HelpKeyHandler handler;
  if (text != nullptr) handler = [text] { showHelpBox(*text); };
  previous_ = platform::setHelpKeyHandler(std::move(handler));
}

HelpScope::~HelpScope() {
  platform::setHelpKeyHandler(std::move(previous_));
}

}  // namespace ui
