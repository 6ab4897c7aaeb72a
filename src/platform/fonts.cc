// Font files, lookup of the bgi directory, and text drawing and measuring on
// top of the bitmap and stroked font readers.
#include "platform/fonts.h"

#include <algorithm>
#include <cmath>

#include "platform/program_files.h"
#include "platform/raster.h"

#ifndef ORVI_DATA_DIR
// Used when the build does not define it. It must be a string literal, because fontDirCandidates
// joins it to "/bgi" at compile time.
#define ORVI_DATA_DIR "/usr/local/share/orvi"
#endif

namespace gfx {

namespace {

std::string join(const std::string& dir, const char* file) {
  // An empty dir gives the bare name, not "/file" at the root.
  return dir.empty() ? std::string(file) : dir + "/" + file;
}

int roundToInt(double v) {
  // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
  return static_cast<int>(std::floor(v + 0.5));
}

}  // namespace

std::vector<std::string> fontDirCandidates(const char* dir) {
  std::vector<std::string> dirs;
  dirs.push_back(dir != nullptr && *dir != '\0' ? dir : ".");
  std::string exe = platform::executableDir();
  // Without this test an unknown executable directory would put "/bgi" at the root on the list.
  if (!exe.empty()) dirs.push_back(exe + "/bgi");
  if (!exe.empty()) dirs.push_back(exe + "/" ORVI_DATA_DIR_FROM_BIN "/bgi");
  dirs.push_back(ORVI_DATA_DIR "/bgi");
  return dirs;
}

bool FontSet::load(const std::string& dir) {
  if (!bitmap_.load(join(dir, kBitmapFontFile))) return false;
  // Must follow the primary load, since supplement does nothing on an unloaded font. Its result is
  // ignored: the primary glyphs then stay.
  bitmap_.supplement(join(dir, kBitmapSupplementFile), kBitmapSupplementBytes,
                     static_cast<int>(std::size(kBitmapSupplementBytes)));
  for (size_t i = 0; i < std::size(kStrokeFonts); ++i) {
    // stroked_ and kStrokeFonts share their index. A failed load shows up later through loaded().
    stroked_[i].load(join(dir, kStrokeFonts[i].file), kStrokeFonts[i].cell);
  }
  return true;
}

bool FontSet::loadFirst(const std::vector<std::string>& dirs) {
  // Stops at the first directory that loads; an empty list gives false.
  return std::any_of(dirs.begin(), dirs.end(), [&](const std::string& d) { return load(d); });
}

const StrokeFont* FontSet::stroked(int font) const {
  for (size_t i = 0; i < std::size(kStrokeFonts); ++i) {
    // Font numbers have gaps (1, 2, 4, 5, 7), so they are matched and not used as an index.
    if (kStrokeFonts[i].font == font) return stroked_[i].loaded() ? &stroked_[i] : nullptr;
  }
  return nullptr;
}

FontSet::Resolved FontSet::resolve(int font, int size) const {
  Resolved r;
  // Keeps the index inside the 11 entries of kSizeRatio. Font 2 at size 5 gets sx = 0.32 * 1.25 =
  // 0.4.
  int clamped = std::clamp(size, 0, 10);
  if (font != 0) {
    for (size_t i = 0; i < std::size(kStrokeFonts); ++i) {
      if (kStrokeFonts[i].font != font || !stroked_[i].loaded()) continue;
      r.stroke = &stroked_[i];
      r.sx = kStrokeFonts[i].sx * kSizeRatio[clamped];
      r.sy = kStrokeFonts[i].sy * kSizeRatio[clamped];
      return r;
    }
    return r;  // no such stroked font: the 8 x 8 font at size 1
  }
  // Size 0 draws at magnification 1.
  r.magnify = std::max(1, clamped);
  return r;
}

void FontSet::render(int font, int size, int x, int y, std::string_view text, const Plot& plot,
                     const Span& span) const {
  Resolved r = resolve(font, size);
  if (r.stroke != nullptr) {
    r.stroke->render(
        text, x, y, r.sx, r.sy,
        [&](int x0, int y0, int x1, int y1) { rasterLine(x0, y0, x1, y1, plot); },
        [&](const int* xs, const int* ys, int n) { fillConvex(xs, ys, n, span); });
    return;
  }
  if (!bitmap_.loaded()) return;
  const int m = r.magnify;
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<uint8_t>(text[i]);
    int cx = x + static_cast<int>(i) * 8 * m;
    for (int row = 0; row < 8; ++row) {
      uint8_t bits = bitmap_.row(c, row);
      for (int col = 0; col < 8; ++col) {
        if (!(bits & (0x80 >> col))) continue;
        int px = cx + col * m, py = y + row * m;
        // Each set bit becomes an m by m block, drawn as m rows with both ends included. This path
        // calls span, not plot.
        for (int dy = 0; dy < m; ++dy) span(py + dy, px, px + m - 1);
      }
    }
  }
}

int FontSet::width(int font, int size, std::string_view text) const {
  Resolved r = resolve(font, size);
  if (r.stroke != nullptr) return r.stroke->width(text, r.sx);
  return static_cast<int>(text.size()) * 8 * r.magnify;
}

int FontSet::height(int font, int size) const {
  Resolved r = resolve(font, size);
  if (r.stroke != nullptr) {
    const StrokeCell& cell = r.stroke->cell();
    // The top and bottom lines both count, hence the 1. A cell from -15 to 16 at sy 0.33 is 10.23,
    // so 11 pixels.
    return roundToInt((cell.bottom - cell.top) * r.sy) + 1;
  }
  return 8 * r.magnify;
}

}  // namespace gfx
