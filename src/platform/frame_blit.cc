// Frame placement and the scaled copy of a changed rectangle into window
// pixels: one row is converted, rows that show the same frame row again are
// copied from it.
#include "platform/frame_blit.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace platform {

namespace {

using gfx::kHeight;
using gfx::kWidth;

// First window offset (from the view's edge) whose frame coordinate is at
// least `frameCoord`, for a frame of `frameSize` shown `viewSize` wide.
int firstCovering(int frameCoord, int frameSize, int viewSize) {
  long long v = static_cast<long long>(frameCoord) * viewSize;
  return static_cast<int>((v + frameSize - 1) / frameSize);
}

template <int Bpp>
void store(uint8_t* p, uint32_t v) {
  if constexpr (Bpp == 1) {
    *p = static_cast<uint8_t>(v);
  } else if constexpr (Bpp == 2) {
    auto w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
  } else if constexpr (Bpp == 3) {
    // Packed 24-bit pixels keep the value's bytes in memory order.
    if constexpr (std::endian::native == std::endian::little) {
      p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
    } else {
      p[0] = static_cast<uint8_t>(v >> 16), p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v);
    }
  } else {
    std::memcpy(p, &v, 4);
  }
}

// Converts frame row `frameRow` into the window row `out` through the
// column map `xs` (frame column of each window pixel).
template <int Bpp>
void convertRow(const uint8_t* frameRow, const std::vector<int>& xs, const uint32_t (&lut)[16],
                uint8_t* out) {
  for (int sx : xs) {
    store<Bpp>(out, lut[frameRow[sx] & 0x0F]);
    out += Bpp;
  }
}

}  // namespace

gfx::Rect fitFrame(int windowW, int windowH) {
  gfx::Rect r;
  if (windowW <= 0 || windowH <= 0) return r;
  int scale = std::min(windowW / kWidth, windowH / kHeight);
  if (scale >= 1) {
    r.w = kWidth * scale;
    r.h = kHeight * scale;
  } else if (windowW * kHeight < windowH * kWidth) {
    r.w = windowW;
    r.h = windowW * kHeight / kWidth;
  } else {
    r.h = windowH;
    r.w = windowH * kWidth / kHeight;
  }
  r.x = (windowW - r.w) / 2;
  r.y = (windowH - r.h) / 2;
  return r;
}

gfx::Rect fitFrame43(int windowW, int windowH) {
  gfx::Rect r;
  if (windowW <= 0 || windowH <= 0) return r;
  if (static_cast<long long>(windowW) * 3 > static_cast<long long>(windowH) * 4) {
    r.h = windowH;
    r.w = windowH * 4 / 3;
  } else {
    r.w = windowW;
    r.h = windowW * 3 / 4;
  }
  r.x = (windowW - r.w) / 2;
  r.y = (windowH - r.h) / 2;
  return r;
}

namespace {

// One axis of the sharp scaling: for each view pixel, the two frame pixels
// it lies between and the second one's weight (0 to 256). The frame is first
// `factor` times its size (nearest neighbour); the view samples that linearly.
struct Taps {
  std::vector<int> a, b, w;
};
Taps tapsFor(int frameSize, int viewSize, int factor, int from, int to) {
  Taps t;
  const long long big = static_cast<long long>(frameSize) * factor;
  for (int v = from; v < to; ++v) {
    // Centre of view pixel v in the scaled frame's pixels, times 2 viewSize.
    long long pos2 = (2LL * v + 1) * big - viewSize;  // (v + 0.5) * big / viewSize - 0.5
    long long den = 2LL * viewSize;
    long long i0 = pos2 >= 0 ? pos2 / den : -1;
    int weight = static_cast<int>(((pos2 - i0 * den) * 256) / den);
    long long i1 = i0 + 1;
    if (i0 < 0) i0 = 0, weight = 0;
    if (i1 >= big) i1 = big - 1, weight = 0;
    t.a.push_back(static_cast<int>(i0 / factor));
    t.b.push_back(static_cast<int>(i1 / factor));
    t.w.push_back(weight);
  }
  return t;
}

inline uint32_t blend(uint32_t p, uint32_t q, int w) {
  if (p == q || w == 0) return p;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((p >> shift) & 0xFF), b = static_cast<int>((q >> shift) & 0xFF);
    out |= static_cast<uint32_t>(a + (((b - a) * w) >> 8)) << shift;
  }
  return out;
}

}  // namespace

gfx::Rect blitFrameSharp(const uint8_t* frame, const uint32_t (&lut)[16], gfx::Rect src,
                         gfx::Rect view, const PixelTarget& target) {
  int sx0 = std::max(src.x, 0), sy0 = std::max(src.y, 0);
  int sx1 = std::min(src.x + src.w, kWidth), sy1 = std::min(src.y + src.h, kHeight);
  if (src.empty() || sx0 >= sx1 || sy0 >= sy1 || view.empty() || frame == nullptr ||
      target.pixels == nullptr || target.bytesPerPixel != 4) {
    return {};
  }
  const int factor = std::max(1, std::min(view.w / kWidth, view.h / kHeight));
  // The view pixels whose taps reach the changed frame pixels: one frame
  // pixel more on each side covers the filter's reach.
  auto span = [](int s0, int s1, int frameSize, int viewSize, int& v0, int& v1) {
    v0 = static_cast<int>(static_cast<long long>(std::max(s0 - 1, 0)) * viewSize / frameSize);
    v1 = firstCovering(std::min(s1 + 1, frameSize), frameSize, viewSize);
  };
  int vx0, vx1, vy0, vy1;
  span(sx0, sx1, kWidth, view.w, vx0, vx1);
  span(sy0, sy1, kHeight, view.h, vy0, vy1);
  vx0 = std::max(vx0, -view.x), vy0 = std::max(vy0, -view.y);
  vx1 = std::min(vx1, target.w - view.x), vy1 = std::min(vy1, target.h - view.y);
  if (vx0 >= vx1 || vy0 >= vy1) return {};

  const Taps xs = tapsFor(kWidth, view.w, factor, vx0, vx1);
  const Taps ys = tapsFor(kHeight, view.h, factor, vy0, vy1);
  auto* base = static_cast<uint8_t*>(target.pixels);
  for (int y = vy0; y < vy1; ++y) {
    const int j = y - vy0;
    const uint8_t* rowA = frame + static_cast<ptrdiff_t>(ys.a[j]) * kWidth;
    const uint8_t* rowB = frame + static_cast<ptrdiff_t>(ys.b[j]) * kWidth;
    uint8_t* out = base + static_cast<ptrdiff_t>(view.y + y) * target.pitch +
                   static_cast<ptrdiff_t>(view.x + vx0) * 4;
    for (int i = 0; i < vx1 - vx0; ++i) {
      const uint32_t top = blend(lut[rowA[xs.a[i]] & 0x0F], lut[rowA[xs.b[i]] & 0x0F], xs.w[i]);
      const uint32_t bottom = blend(lut[rowB[xs.a[i]] & 0x0F], lut[rowB[xs.b[i]] & 0x0F], xs.w[i]);
      const uint32_t v = blend(top, bottom, ys.w[j]);
      std::memcpy(out, &v, 4);
      out += 4;
    }
  }
  return gfx::Rect{view.x + vx0, view.y + vy0, vx1 - vx0, vy1 - vy0};
}

gfx::Rect blitFrame(const uint8_t* frame, const uint32_t (&lut)[16], gfx::Rect src, gfx::Rect view,
                    const PixelTarget& target) {
  // The source inside the frame, then the window pixels showing it, inside
  // both the view and the target.
  int sx0 = std::max(src.x, 0), sy0 = std::max(src.y, 0);
  int sx1 = std::min(src.x + src.w, kWidth), sy1 = std::min(src.y + src.h, kHeight);
  if (src.empty() || sx0 >= sx1 || sy0 >= sy1 || view.empty() || frame == nullptr ||
      target.pixels == nullptr || target.bytesPerPixel < 1 || target.bytesPerPixel > 4) {
    return {};
  }
  int x0 = view.x + firstCovering(sx0, kWidth, view.w);
  int x1 = view.x + firstCovering(sx1, kWidth, view.w);
  int y0 = view.y + firstCovering(sy0, kHeight, view.h);
  int y1 = view.y + firstCovering(sy1, kHeight, view.h);
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, target.w), y1 = std::min(y1, target.h);
  if (x0 >= x1 || y0 >= y1) return {};

  std::vector<int> xs(static_cast<size_t>(x1 - x0));
  for (int x = x0; x < x1; ++x) {
    xs[x - x0] = static_cast<int>(static_cast<long long>(x - view.x) * kWidth / view.w);
  }
  const int bpp = target.bytesPerPixel;
  const size_t rowBytes = xs.size() * static_cast<size_t>(bpp);
  auto* base = static_cast<uint8_t*>(target.pixels);
  int lastFrameRow = -1;
  uint8_t* lastOut = nullptr;
  for (int y = y0; y < y1; ++y) {
    int sy = static_cast<int>(static_cast<long long>(y - view.y) * kHeight / view.h);
    uint8_t* out =
        base + static_cast<ptrdiff_t>(y) * target.pitch + static_cast<ptrdiff_t>(x0) * bpp;
    if (sy == lastFrameRow) {
      std::memcpy(out, lastOut, rowBytes);
      continue;
    }
    const uint8_t* row = frame + static_cast<ptrdiff_t>(sy) * kWidth;
    switch (bpp) {
      case 1:
        convertRow<1>(row, xs, lut, out);
        break;
      case 2:
        convertRow<2>(row, xs, lut, out);
        break;
      case 3:
        convertRow<3>(row, xs, lut, out);
        break;
      default:
        convertRow<4>(row, xs, lut, out);
        break;
    }
    lastFrameRow = sy;
    lastOut = out;
  }
  return gfx::Rect{x0, y0, x1 - x0, y1 - y0};
}

std::vector<gfx::Rect> contentBands(const uint8_t* frame, const uint32_t (&lut)[16],
                                    uint32_t background) {
  bool shows[256];
  for (int v = 0; v < 256; ++v) shows[v] = lut[v & 0x0F] != background;
  std::vector<gfx::Rect> bands;
  bool open = false;
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* row = frame + static_cast<ptrdiff_t>(y) * kWidth;
    int first = 0, last = kWidth - 1;
    while (first < kWidth && !shows[row[first]]) ++first;
    if (first == kWidth) {
      open = false;
      continue;
    }
    while (!shows[row[last]]) --last;
    if (!open) {
      bands.push_back({first, y, last + 1 - first, 1});
      open = true;
      continue;
    }
    gfx::Rect& b = bands.back();
    const int x0 = std::min(b.x, first), x1 = std::max(b.x + b.w, last + 1);
    b = {x0, b.y, x1 - x0, b.h + 1};
  }
  return bands;
}

std::vector<gfx::Rect> besideBands(const std::vector<gfx::Rect>& bands) {
  std::vector<gfx::Rect> rest;
  auto add = [&](int x, int y, int w, int h) {
    if (w > 0 && h > 0) rest.push_back({x, y, w, h});
  };
  int y = 0;
  for (const gfx::Rect& b : bands) {
    add(0, y, kWidth, b.y - y);
    add(0, b.y, b.x, b.h);
    add(b.x + b.w, b.y, kWidth - b.x - b.w, b.h);
    y = b.y + b.h;
  }
  add(0, y, kWidth, kHeight - y);
  return rest;
}

}  // namespace platform
