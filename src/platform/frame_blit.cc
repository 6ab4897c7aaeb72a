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
