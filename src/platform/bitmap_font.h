// The 8 x 8 bitmap font (font 0): 256 glyphs of 8 rows, indexed by CP437 byte,
// read from a PC screen font (PSF version 1) file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace gfx {

class BitmapFont {
 public:
  // Loads `path`, a PSF1 font of 8 x 8 glyphs. A font with a Unicode table is
  // mapped through code page 437; one without is taken as laid out in code
  // page 437 already. Returns false (and leaves the font unloaded) when the
  // file is missing or is not such a font.
  bool load(const std::string& path);

  // Replaces the glyphs of the bytes whose layout differs from code page 437
  // in the primary font (`bytes`), taking them by Unicode from `path`, a PSF1
  // font with a Unicode table. Bytes the supplement lacks keep their glyph.
  // Returns the number of glyphs replaced.
  int supplement(const std::string& path, const uint8_t* bytes, int count);

  bool loaded() const { return loaded_; }
  // Row r of glyph c; bit 7 is the leftmost pixel.
  uint8_t row(uint8_t c, int r) const { return glyphs_[c][r]; }

 private:
  std::array<std::array<uint8_t, 8>, 256> glyphs_{};
  bool loaded_ = false;
};

}  // namespace gfx
