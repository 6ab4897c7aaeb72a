// Tests of the frame's placement in a window and of the scaled copy of a
// changed rectangle: every window pixel it writes shows the frame pixel
// under it, in the target's pixel size, and nothing outside is touched.
#include "platform/frame_blit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

using gfx::kHeight;
using gfx::kWidth;
using platform::besideBands;
using platform::blitFrame;
using platform::contentBands;
using platform::fitFrame;
using platform::PixelTarget;

// Distinct values in every byte, so a pixel size mix-up shows.
constexpr uint32_t lutValue(int i) {
  return 0x01020304u * static_cast<uint32_t>(i + 1);
}
constexpr uint32_t kLut[16] = {lutValue(0),  lutValue(1),  lutValue(2),  lutValue(3),
                               lutValue(4),  lutValue(5),  lutValue(6),  lutValue(7),
                               lutValue(8),  lutValue(9),  lutValue(10), lutValue(11),
                               lutValue(12), lutValue(13), lutValue(14), lutValue(15)};
constexpr uint8_t kUntouched = 0xEE;

std::vector<uint8_t> patternFrame() {
  std::vector<uint8_t> f(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) f[y * kWidth + x] = static_cast<uint8_t>((x * 7 + y * 3) % 16);
  }
  return f;
}

// A window-sized pixel buffer filled with kUntouched.
struct Window {
  int w, h, bpp, pitch;
  std::vector<uint8_t> bytes;
  Window(int w, int h, int bpp)
      : w(w),
        h(h),
        bpp(bpp),
        pitch(w * bpp + 3),
        bytes(static_cast<size_t>(pitch) * h, kUntouched) {}
  PixelTarget target() { return PixelTarget{bytes.data(), pitch, bpp, w, h}; }
  const uint8_t* at(int x, int y) const { return bytes.data() + y * pitch + x * bpp; }
};

bool holds(const uint8_t* p, int bpp, uint32_t v) {
  uint8_t want[4];
  switch (bpp) {
    case 1:
      want[0] = static_cast<uint8_t>(v);
      break;
    case 2: {
      auto s = static_cast<uint16_t>(v);
      std::memcpy(want, &s, 2);
      break;
    }
    case 3:  // the value's low three bytes, least significant first
      want[0] = static_cast<uint8_t>(v), want[1] = static_cast<uint8_t>(v >> 8);
      want[2] = static_cast<uint8_t>(v >> 16);
      break;
    default:
      std::memcpy(want, &v, 4);
  }
  return std::memcmp(p, want, bpp) == 0;
}

bool untouched(const uint8_t* p, int bpp) {
  for (int i = 0; i < bpp; ++i) {
    if (p[i] != kUntouched) return false;
  }
  return true;
}

TEST(FitFrameTest, LargestWholeMultipleCentredElseBestFit) {
  struct Case {
    int windowW, windowH;
    gfx::Rect want;
  };
  for (Case c : {
           Case{640, 480, {0, 0, 640, 480}},
           Case{1280, 960, {0, 0, 1280, 960}},
           Case{1920, 1080, {320, 60, 1280, 960}},
           Case{1279, 2000, {319, 760, 640, 480}},
           Case{1920, 1440, {0, 0, 1920, 1440}},
           Case{400, 480, {0, 90, 400, 300}},  // smaller than 1x: best fit
           Case{640, 240, {160, 0, 320, 240}},
       }) {
    gfx::Rect r = fitFrame(c.windowW, c.windowH);
    EXPECT_EQ(r.x, c.want.x) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(r.y, c.want.y) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(r.w, c.want.w) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(r.h, c.want.h) << c.windowW << "x" << c.windowH;
  }
  EXPECT_TRUE(fitFrame(0, 0).empty());
}

// Copies `src` into a window and checks every window pixel: inside the
// returned rectangle the frame pixel it shows, outside untouched; and the
// returned rectangle is `want`.
void checkBlit(int windowW, int windowH, int bpp, gfx::Rect src, gfx::Rect view, gfx::Rect want) {
  SCOPED_TRACE(::testing::Message() << windowW << "x" << windowH << " bpp " << bpp << " src "
                                    << src.x << "," << src.y << " " << src.w << "x" << src.h);
  std::vector<uint8_t> frame = patternFrame();
  Window win(windowW, windowH, bpp);
  gfx::Rect got = blitFrame(frame.data(), kLut, src, view, win.target());
  ASSERT_EQ(got.empty(), want.empty());
  if (!want.empty()) {
    ASSERT_EQ(got.x, want.x);
    ASSERT_EQ(got.y, want.y);
    ASSERT_EQ(got.w, want.w);
    ASSERT_EQ(got.h, want.h);
  }
  for (int y = 0; y < windowH; ++y) {
    for (int x = 0; x < windowW; ++x) {
      const uint8_t* p = win.at(x, y);
      bool inside =
          !got.empty() && x >= got.x && x < got.x + got.w && y >= got.y && y < got.y + got.h;
      if (!inside) {
        ASSERT_TRUE(untouched(p, bpp)) << x << "," << y;
        continue;
      }
      int fx = (x - view.x) * kWidth / view.w, fy = (y - view.y) * kHeight / view.h;
      ASSERT_TRUE(fx >= src.x && fx < src.x + src.w && fy >= src.y && fy < src.y + src.h)
          << x << "," << y;
      ASSERT_TRUE(holds(p, bpp, kLut[frame[fy * kWidth + fx]])) << x << "," << y;
    }
  }
}

TEST(BlitFrameTest, WritesExactlyTheWindowPixelsOfTheRectangle) {
  const gfx::Rect twoX{10, 6, 1280, 960};
  // At 2x with a letterbox: a small rectangle, in every pixel size.
  for (int bpp : {1, 2, 3, 4}) checkBlit(1300, 972, bpp, {3, 4, 2, 3}, twoX, {16, 14, 4, 6});
  // The whole frame at 2x and at 1x.
  checkBlit(1300, 972, 4, {0, 0, kWidth, kHeight}, twoX, {10, 6, 1280, 960});
  checkBlit(640, 480, 4, {0, 0, kWidth, kHeight}, {0, 0, 640, 480}, {0, 0, 640, 480});
  // A rectangle partly off the frame is cut to it.
  checkBlit(1300, 972, 4, {-5, 470, 10, 20}, twoX, {10, 946, 10, 20});
  // The bottom right corner at 3x, the view larger than the window.
  checkBlit(1000, 700, 4, {630, 470, 10, 10}, {-920, -740, 1920, 1440}, {970, 670, 30, 30});
  // Smaller than 1x: every other frame pixel.
  checkBlit(320, 240, 2, {0, 0, kWidth, kHeight}, {0, 0, 320, 240}, {0, 0, 320, 240});
  checkBlit(320, 240, 4, {101, 51, 1, 1}, {0, 0, 320, 240}, {});  // shows no odd pixel
  // Nothing to copy.
  checkBlit(64, 48, 4, {}, {0, 0, 640, 480}, {});
  checkBlit(64, 48, 4, {700, 0, 5, 5}, {0, 0, 640, 480}, {});
}

TEST(ContentBandsTest, RowsWithAnythingButTheBackgroundAndWhatLiesBesideThem) {
  // Index 0 shows the background as 7 does (a background colour set by
  // number); the high bits of a frame byte do not count.
  uint32_t lut[16];
  std::copy(std::begin(kLut), std::end(kLut), lut);
  lut[0] = lut[7];
  std::vector<uint8_t> f(kWidth * kHeight, 7);
  auto put = [&](int x, int y, uint8_t v) { f[y * kWidth + x] = v; };
  EXPECT_TRUE(contentBands(f.data(), lut, lut[7]).empty());
  put(5, 0, 1);
  for (int y = 10; y < 13; ++y) std::fill_n(&f[y * kWidth + 100], 100, uint8_t{4});
  put(639, 11, 15);
  put(300, 13, 0x10);  // row 13: background only, ending the band
  put(301, 14, 0x17);
  put(0, 479, 9);
  const std::vector<gfx::Rect> got = contentBands(f.data(), lut, lut[7]);
  const std::vector<gfx::Rect> want = {{5, 0, 1, 1}, {100, 10, 540, 3}, {0, 479, 1, 1}};
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].x, want[i].x) << i;
    EXPECT_EQ(got[i].y, want[i].y) << i;
    EXPECT_EQ(got[i].w, want[i].w) << i;
    EXPECT_EQ(got[i].h, want[i].h) << i;
  }
  // The bands and what lies beside them cover every pixel once.
  for (const auto& bands : {got, std::vector<gfx::Rect>{}, std::vector<gfx::Rect>{{0, 0, 640, 480}},
                            std::vector<gfx::Rect>{{0, 0, 3, 1}, {637, 1, 3, 479}}}) {
    std::vector<int> covered(kWidth * kHeight, 0);
    std::vector<gfx::Rect> all = besideBands(bands);
    all.insert(all.end(), bands.begin(), bands.end());
    for (const gfx::Rect& r : all) {
      for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) ++covered[y * kWidth + x];
      }
    }
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), kWidth * kHeight) << bands.size();
  }
}

}  // namespace

// ---- The fit scale: the largest 4:3 area, drawn sharp ----------------------

TEST(FitFrame43, FillsTheLargestFourByThreeArea) {
  struct Case {
    int w, h;
    gfx::Rect want;
  } cases[] = {
      {1366, 768, {171, 0, 1024, 768}}, {1024, 768, {0, 0, 1024, 768}},
      {800, 800, {0, 100, 800, 600}},   {1920, 1080, {240, 0, 1440, 1080}},
      {640, 480, {0, 0, 640, 480}},     {0, 480, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    gfx::Rect r = platform::fitFrame43(c.w, c.h);
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}),
              (std::vector<int>{c.want.x, c.want.y, c.want.w, c.want.h}))
        << c.w << "x" << c.h;
  }
}

// Blue on the left half, white on the right, in 8-bit channels.
constexpr uint32_t kBlue = 0x0000AA, kWhite = 0xFFFFFF;
uint32_t kTwoLut[16];

std::vector<uint32_t> sharpView(const std::vector<uint8_t>& frame, gfx::Rect view, gfx::Rect src,
                                std::vector<uint32_t> pixels = {}) {
  if (pixels.empty()) pixels.assign(static_cast<size_t>(view.w * view.h), 0xEEEEEEEE);
  PixelTarget t{pixels.data(), view.w * 4, 4, view.w, view.h};
  platform::blitFrameSharp(frame.data(), kTwoLut, src, gfx::Rect{0, 0, view.w, view.h}, t);
  return pixels;
}

TEST(BlitFrameSharp, EdgesBlendOverOnePixelAndAreasKeepTheirColour) {
  std::fill(std::begin(kTwoLut), std::end(kTwoLut), kBlue);
  kTwoLut[15] = kWhite;
  std::vector<uint8_t> frame(kWidth * kHeight, 1);
  for (int y = 0; y < kHeight; ++y)
    for (int x = kWidth / 2; x < kWidth; ++x) frame[y * kWidth + x] = 15;
  const gfx::Rect view{0, 0, 1024, 768};
  const std::vector<uint32_t> px = sharpView(frame, view, {0, 0, kWidth, kHeight});
  for (int y : {0, 300, 767}) {
    int blended = 0;
    for (int x = 0; x < view.w; ++x) {
      const uint32_t v = px[static_cast<size_t>(y * view.w + x)];
      if (x < 510) {
        EXPECT_EQ(v, kBlue) << x;
      }
      if (x > 513) {
        EXPECT_EQ(v, kWhite) << x;
      }
      blended += v != kBlue && v != kWhite;
    }
    // Linear filtering, not nearest: the edge blends, over at most the 1.6
    // pixels that one frame pixel spans.
    EXPECT_GE(blended, 1) << "row " << y;
    EXPECT_LE(blended, 2) << "row " << y;
  }
}

TEST(BlitFrameSharp, AWholeMultipleIsTheNearestNeighbourPicture) {
  for (int i = 0; i < 16; ++i) kTwoLut[i] = 0x010203u * static_cast<uint32_t>(i * 13 + 1);
  const std::vector<uint8_t> frame = patternFrame();
  const gfx::Rect view{0, 0, 1280, 960};
  const std::vector<uint32_t> sharp = sharpView(frame, view, {0, 0, kWidth, kHeight});
  std::vector<uint32_t> nearest(static_cast<size_t>(view.w * view.h));
  PixelTarget t{nearest.data(), view.w * 4, 4, view.w, view.h};
  platform::blitFrame(frame.data(), kTwoLut, {0, 0, kWidth, kHeight}, view, t);
  EXPECT_TRUE(sharp == nearest);
}

TEST(BlitFrameSharp, AChangedRectangleRedrawsWhatTheWholeFrameWould) {
  for (int i = 0; i < 16; ++i) kTwoLut[i] = 0x010203u * static_cast<uint32_t>(i * 13 + 1);
  std::vector<uint8_t> frame = patternFrame();
  const gfx::Rect view{0, 0, 1024, 768};
  std::vector<uint32_t> before = sharpView(frame, view, {0, 0, kWidth, kHeight});
  for (int y = 100; y < 140; ++y)
    for (int x = 200; x < 260; ++x) frame[y * kWidth + x] = 15;
  const std::vector<uint32_t> part = sharpView(frame, view, {200, 100, 60, 40}, before);
  const std::vector<uint32_t> whole = sharpView(frame, view, {0, 0, kWidth, kHeight});
  EXPECT_TRUE(part == whole);
}
