// The help panel's note about a letter a field did not take.
#include "ui/field_note.h"

#include "platform/graphics.h"

namespace ui {

namespace {

// The text area of the help panel, as showHelpLine clears it.
constexpr int kX1 = 11, kY1 = 426, kX2 = 369, kY2 = 469;

}  // namespace

void FieldNote::show(const std::string_view (&lines)[2]) {
  const gfx::SavedDrawState state = gfx::saveDrawState();
  if (!saved_) {
    saved_.reset(new uint8_t[gfx::imagesize(kX1, kY1, kX2, kY2)]);
    gfx::getimage(kX1, kY1, kX2, kY2, saved_.get());
  }
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(kX1, kY1, kX2, kY2);
  gfx::setcolor(gfx::kMagenta);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  const bool two = !lines[1].empty();
  for (int i = 0; i < (two ? 2 : 1); ++i) {
    const int x = kX1 + (kX2 - kX1 - gfx::textwidth(lines[i])) / 2;
    gfx::outtextxy(x, two ? 430 + 20 * i : 440, lines[i]);
  }
  gfx::restoreDrawState(state);
}

void FieldNote::clear() {
  if (!saved_) return;
  gfx::putimage(kX1, kY1, saved_.get(), gfx::kCopyPut);
  saved_.reset();
}

}  // namespace ui
