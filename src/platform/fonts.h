// The fonts of the graphics library: which file in the bgi directory backs
// each font number, the per-font size calibration, where the bgi directory is
// looked up, and text drawing and measuring in any of the fonts.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap_font.h"
#include "platform/stroke_font.h"

namespace gfx {

// Font 0: an 8 x 8 console font in code page 865 layout, which differs from
// code page 437 only in the bytes below; those glyphs come from a Unicode-
// mapped Latin-1 console font.
inline constexpr const char* kBitmapFontFile = "cp865-8x8.psf";
inline constexpr const char* kBitmapSupplementFile = "lat1u-08.psf";
inline constexpr uint8_t kBitmapSupplementBytes[] = {0x9B, 0x9D, 0xAF};  // ¢ ¥ »

// A stroked font and its calibration: at size 4, sx and sy pixels per
// Hershey unit across and down; other sizes scale by kSizeRatio. The cell's
// top line (in units) lands on the y given to outtextxy.
struct StrokeFontSpec {
  int font;
  const char* file;
  double sx, sy;
  StrokeCell cell;
};

// The small font sets every label, header and value of the screens (3 units
// are a pixel at size 4). Its capitals stand one pixel below the y given, so
// a value drawn at its box's top edge keeps off the frame. Fitted spacing: a
// one-pixel gap between letters (two at size 5) and inks at most five pixels
// wide let every label end before its box and a full R.F.C. of the widest
// letters fit its listing column. Fixed pitch: a character on its own inks at
// most five columns and rows 1 to 9, so in the editors' 6-pixel cells one
// column stays clear between characters and the cell the block wipes (also
// 3 pixels lower, as the editors do) stays inside the field's box.
inline constexpr StrokeCell kSmallCell = {.top = -15,
                                          .bottom = 16,
                                          .weight = 1,
                                          .gap = 4,
                                          .widest = 14,
                                          .pitchWidth = 12,
                                          .pitchTop = -12,
                                          .pitchBottom = 12};

inline constexpr StrokeFontSpec kStrokeFonts[] = {
    {1, "rowmant.jhf", 0.97, 0.97, {-12, 16, 3}},    // triplex
    {2, "rowmans.jhf", 0.32, 0.33, kSmallCell},      // small
    {4, "gothiceng.jhf", 1.00, 1.15, {-20, 16, 2}},  // gothic
    {5, "scripts.jhf", 1.10, 1.10, {-12, 21, 1}},    // script
    {7, "scriptc.jhf", 0.92, 1.25, {-16, 21, 2}},    // triplex script
};

// Scale of each size relative to size 4; size 0 draws as size 4.
inline constexpr double kSizeRatio[11] = {1.0, 0.5, 0.65, 0.8, 1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

// The directories tried for the bgi files, in order: `dir` as given
// (relative to the current directory), the "bgi" directory beside the
// executable, the installed data directory's "bgi" as seen from the
// executable (an install under any prefix), then as configured.
std::vector<std::string> fontDirCandidates(const char* dir);

class FontSet {
 public:
  // Loads every font from `dir`. Returns false when the 8 x 8 font cannot be
  // loaded; stroked fonts that fail are left out (their text falls back).
  bool load(const std::string& dir);
  bool loadFirst(const std::vector<std::string>& dirs);

  const BitmapFont& bitmap() const { return bitmap_; }
  // The stroked font behind a font number, or nullptr when that number has
  // none or its file did not load.
  const StrokeFont* stroked(int font) const;

  // Draws `text` with its top left at (x, y): `plot` gets every pixel of the
  // 8 x 8 font and of the strokes, `span` every row of a filled shape.
  using Plot = std::function<void(int x, int y)>;
  using Span = std::function<void(int y, int x0, int x1)>;
  void render(int font, int size, int x, int y, std::string_view text, const Plot& plot,
              const Span& span) const;
  int width(int font, int size, std::string_view text) const;
  int height(int font, int size) const;

 private:
  // What a (font, size) pair draws as: a stroked font and its scale, or the
  // 8 x 8 font at an integer magnification.
  struct Resolved {
    const StrokeFont* stroke = nullptr;
    double sx = 1, sy = 1;
    int magnify = 1;
  };
  Resolved resolve(int font, int size) const;

  BitmapFont bitmap_;
  std::array<StrokeFont, std::size(kStrokeFonts)> stroked_;
};

}  // namespace gfx
