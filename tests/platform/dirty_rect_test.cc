// Tests of the changed-rectangle tracking the window backend presents by:
// after each drawing operation the rectangle is exactly the bounding box of
// the pixels that changed, and a new background or a clear is the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace {

using gfx::kHeight;
using gfx::kWidth;

// Copies the framebuffer so that a frame from before a drawing call can be compared with the one
// after it. The tests work out the expected rectangle from the two copies and compare it with what
// takeDirtyRect reports, so they need no knowledge of how an operation picks its pixels. Taking
// the rectangle also resets it, so it has to be taken once after each operation. Drawing state and
// screen contents are global to gfx and carry over from one operation to the next.
std::vector<uint8_t> snapshot() {
  return {gfx::framebuffer(), gfx::framebuffer() + kWidth * kHeight};
}

// Bounding box of the pixels that differ between two frames.
gfx::Rect changedBox(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // The limits start inverted, so the first differing pixel sets all four; if none differs, x1
  // stays below x0 and the result is empty.
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (a[y * kWidth + x] == b[y * kWidth + x]) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y);
      x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (x1 < x0) return {};
  // The limits are inclusive, hence the + 1: changes at (1,2) and (30,7) give x 1, y 2, width 30
  // and height 6.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool sameRect(const gfx::Rect& a, const gfx::Rect& b) {
  // Empty rectangles count as equal whatever their coordinates.
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string show(const gfx::Rect& r) {
  if (r.empty()) return "empty";
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
         std::to_string(r.h);
}

class DirtyRectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
    // Something on screen, so that operations can also leave pixels as they are.
    gfx::setfillstyle(gfx::kSolidFill, gfx::kRed);
    gfx::bar(100, 100, 199, 149);
    gfx::setcolor(gfx::kWhite);
    gfx::setfillstyle(gfx::kSolidFill, gfx::kWhite);
    // Drops the rectangle left by the set-up drawing, which would otherwise be merged into the
    // first operation's.
    gfx::takeDirtyRect();
  }
};

TEST_F(DirtyRectTest, IsTheBoundingBoxOfWhatEachOperationChanged) {
  struct Case {
    const char* name;
    std::function<void()> draw;
  };
  std::vector<uint8_t> image(gfx::imagesize(100, 100, 109, 104));
  // Saved before any case draws. No case before the image ones touches this corner of the red
  // block, so putting the image back in place changes nothing and expects an empty rectangle.
  gfx::getimage(100, 100, 109, 104, image.data());
  const Case cases[] = {
      {"pixel", [] { gfx::putpixel(10, 20, gfx::kYellow); }},
      {"pixel off screen", [] { gfx::putpixel(-1, 5, gfx::kYellow); }},
      {"pixel in its own colour", [] { gfx::putpixel(150, 120, gfx::kRed); }},
      {"bar", [] { gfx::bar(5, 6, 9, 8); }},
      {"bar over the edge", [] { gfx::bar(630, 470, 700, 500); }},
      {"bar partly on the same colour",
       [] {
         // The bar starts inside the red block, which ends at x 199, so only columns 200 to 260
         // change: x 200, y 120, 61 by 11, not the bar's full width.
         gfx::setfillstyle(gfx::kSolidFill, gfx::kRed);
         gfx::bar(150, 120, 260, 130);
       }},
      {"line", [] { gfx::line(3, 40, 0, 49); }},
      {"thick dotted rectangle",
       [] {
         gfx::setlinestyle(gfx::kDottedLine, 0, 3);
         gfx::rectangle(300, 200, 340, 260);
       }},
      {"bitmap text", [] { gfx::outtextxy(400, 300, "Hola"); }},
      {"stroked text",
       [] {
         gfx::settextstyle(gfx::kTriplexFont, 0, 4);
         gfx::outtextxy(20, 380, "gjH");
       }},
      {"image elsewhere", [&] { gfx::putimage(500, 20, image.data(), gfx::kCopyPut); }},
      {"image where it came from", [&] { gfx::putimage(100, 100, image.data(), gfx::kCopyPut); }},
      {"two pixels",
       [] {
         // Two distant pixels must still come back as one rectangle spanning both.
         gfx::putpixel(1, 2, gfx::kGreen);
         gfx::putpixel(30, 7, gfx::kGreen);
       }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> before = snapshot();
    c.draw();
    gfx::Rect want = changedBox(before, snapshot());
    // Taken after the second snapshot and before the next case, so each case sees only its own
    // changes.
    gfx::Rect got = gfx::takeDirtyRect();
    EXPECT_TRUE(sameRect(got, want)) << c.name << ": " << show(got) << ", want " << show(want);
    EXPECT_TRUE(gfx::takeDirtyRect().empty()) << c.name << ": not started afresh";
  }
}

TEST_F(DirtyRectTest, NewBackgroundAndClearAreTheWholeScreen) {
  // These calls are held to the full screen rather than to a pixel comparison: set-up drew only a
  // 100 by 50 block, yet clearing must report everything.
  const gfx::Rect screen{0, 0, kWidth, kHeight};
  gfx::setbkcolor(gfx::kLightGrey);
  EXPECT_TRUE(sameRect(gfx::takeDirtyRect(), screen));
  gfx::setbkcolor(gfx::kLightGrey);  // the same colour again shows nothing new
  EXPECT_TRUE(gfx::takeDirtyRect().empty());
  gfx::cleardevice();
  EXPECT_TRUE(sameRect(gfx::takeDirtyRect(), screen));
  gfx::setcolor(gfx::kRed);  // state alone
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  EXPECT_TRUE(gfx::takeDirtyRect().empty());
}

}  // namespace
