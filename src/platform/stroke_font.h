// A stroked (vector) font: the Hershey glyphs of one .jhf file for ASCII, plus
// the CP437 characters the screens need (accented letters, arrows, triangles,
// box lines, blocks) composed from strokes and filled shapes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// Glyph geometry in Hershey units: x to the right, y downwards, the capital
// letters standing from y = -12 to the baseline y = 9.
struct StrokePoint {
  float x, y;
};

struct StrokeGlyph {
  float left = 0, right = 0;                      // the advance is right - left
  std::vector<std::vector<StrokePoint>> strokes;  // polylines
  std::vector<std::vector<StrokePoint>> fills;    // convex polygons, filled
  // A composed letter with a mark above it: where the letter's own ink
  // starts; above it, the mark and the clear space under it.
  float baseTop = 0;
  float markBottom = 0;  // the mark's lowest point
  bool markAbove = false;
};

// Where a font's text cell lies, in Hershey units: `top` is the line drawn at
// the y given to outtextxy, `bottom` the lowest descender. `weight` is how many
// parallel strokes the composed characters get, to match the font's own.
//
// Fitted spacing (when `gap` is set): text is laid out on whole pixels, each
// glyph's ink starting right where the one before it ended plus `gap`, so
// letters never touch and the width of a text follows from its inks alone;
// no ink is wider than `widest`. Otherwise the font's own advances hold.
//
// Fixed pitch (when `pitchWidth` is set): a character drawn on its own is
// one cell of fixed-pitch text (the editors draw one character every few
// pixels and wipe a cell with the full block). Its ink keeps inside the box
// `pitchWidth` wide from the pen and from `pitchTop` to `pitchBottom`,
// narrowed or lowered where it would not fit, and centred across the box;
// the full block covers exactly that box.
struct StrokeCell {
  int top = -12;
  int bottom = 16;
  int weight = 1;
  float gap = 0;
  float widest = 0;
  float pitchWidth = 0;
  float pitchTop = 0, pitchBottom = 0;
};

class StrokeFont {
 public:
  // Reads a Hershey font in James Hurt's .jhf format: one record per glyph
  // for the characters 32..127 in order. False when the file is missing or
  // malformed; the font then stays unloaded.
  bool load(const std::string& path, const StrokeCell& cell);

  bool loaded() const { return loaded_; }
  const StrokeCell& cell() const { return cell_; }
  // The advance of the composed characters, in units.
  float cellWidth() const { return cellWidth_; }
  // The glyph of a CP437 byte; characters without one draw nothing and
  // advance cellWidth().
  const StrokeGlyph& glyph(uint8_t c) const { return glyphs_[c]; }

  // Width of `text` in pixels at sx pixels per unit across.
  int width(std::string_view text, double sx) const;

  // Draws `text` with its cell's top left at (x, y), scaled by (sx, sy) pixels
  // per unit, as one-pixel segments and filled polygons in pixel coordinates.
  using Segment = std::function<void(int x0, int y0, int x1, int y1)>;
  using Fill = std::function<void(const int* xs, const int* ys, int n)>;
  void render(std::string_view text, int x, int y, double sx, double sy, const Segment& segment,
              const Fill& fill) const;

 private:
  void compose();

  std::vector<StrokeGlyph> glyphs_ = std::vector<StrokeGlyph>(256);
  StrokeCell cell_;
  float cellWidth_ = 16;
  bool loaded_ = false;
};

}  // namespace gfx
