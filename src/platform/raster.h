// Pixel rasterization shared by the primitives and the stroked fonts: one-pixel
// lines and filled convex polygons, handed to a plot callback that clips.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace gfx {

// Bresenham line; plots every pixel from (x0, y0) to (x1, y1), both included,
// in order from the first end.
template <class Plot>
void rasterLine(int x0, int y0, int x1, int y1, Plot&& plot) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x0, y0);
    if (x0 == x1 && y0 == y1) return;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Fills a convex polygon given by n integer vertices, its edges included:
// each row from the top vertex to the bottom one is filled between the
// leftmost and rightmost crossing of its edges. `rowSpan(y, xa, xb)` gets
// xa <= xb.
template <class RowSpan>
void fillConvex(const int* xs, const int* ys, int n, RowSpan&& rowSpan) {
  if (n <= 0) return;
  int top = *std::min_element(ys, ys + n), bottom = *std::max_element(ys, ys + n);
  for (int y = top; y <= bottom; ++y) {
    int lo = INT_MAX, hi = INT_MIN;
    for (int i = 0; i < n; ++i) {
      int xa = xs[i], ya = ys[i], xb = xs[(i + 1) % n], yb = ys[(i + 1) % n];
      if (y < std::min(ya, yb) || y > std::max(ya, yb)) continue;
      if (ya == yb) {
        lo = std::min({lo, xa, xb});
        hi = std::max({hi, xa, xb});
        continue;
      }
      // x of the edge at row y, rounded to the nearest pixel.
      double t = static_cast<double>(y - ya) / (yb - ya);
      int x = xa + static_cast<int>(std::floor(t * (xb - xa) + 0.5));
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    if (lo <= hi) rowSpan(y, lo, hi);
  }
}

}  // namespace gfx
