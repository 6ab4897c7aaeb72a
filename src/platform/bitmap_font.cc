// PSF1 reading for the 8 x 8 font: header, 256 or 512 glyphs, and the optional
// Unicode table that maps glyphs to the characters they show.
#include "platform/bitmap_font.h"

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "platform/cp437.h"

namespace gfx {

namespace {

constexpr uint8_t kMagic0 = 0x36;
constexpr uint8_t kMagic1 = 0x04;
constexpr uint8_t kMode512 = 0x01;
constexpr uint8_t kModeHasTable = 0x02;
constexpr uint8_t kModeHasSequences = 0x04;

struct Psf1 {
  int glyphCount = 0;
  std::vector<uint8_t> bitmaps;         // glyphCount x 8 rows
  std::map<char32_t, int> glyphOfChar;  // empty when the file has no table
};

bool readPsf1(const std::string& path, Psf1& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 4 || data[0] != kMagic0 || data[1] != kMagic1) return false;
  uint8_t mode = data[2];
  if (data[3] != 8) return false;  // bytes per glyph: only 8-row glyphs fit font 0
  out.glyphCount = (mode & kMode512) ? 512 : 256;
  size_t bitmapBytes = static_cast<size_t>(out.glyphCount) * 8;
  if (data.size() < 4 + bitmapBytes) return false;
  out.bitmaps.assign(data.begin() + 4, data.begin() + 4 + bitmapBytes);
  if (mode & (kModeHasTable | kModeHasSequences)) {
    // Per glyph: 16-bit little-endian code points up to 0xFFFF; 0xFFFE starts
    // combining sequences, which we skip.
    size_t i = 4 + bitmapBytes;
    int glyph = 0;
    bool inSequence = false;
    while (i + 1 < data.size() && glyph < out.glyphCount) {
      char32_t u = data[i] | (data[i + 1] << 8);
      i += 2;
      if (u == 0xFFFF) {
        ++glyph;
        inSequence = false;
      } else if (u == 0xFFFE) {
        inSequence = true;
      } else if (!inSequence) {
        out.glyphOfChar.emplace(u, glyph);
      }
    }
  }
  return true;
}

}  // namespace

bool BitmapFont::load(const std::string& path) {
  loaded_ = false;
  Psf1 psf;
  if (!readPsf1(path, psf)) return false;
  for (int c = 0; c < 256; ++c) {
    int glyph = c;
    if (!psf.glyphOfChar.empty()) {
      auto it = psf.glyphOfChar.find(cp437::toUnicode(static_cast<uint8_t>(c)));
      glyph = it == psf.glyphOfChar.end() ? -1 : it->second;
    }
    for (int r = 0; r < 8; ++r) glyphs_[c][r] = glyph < 0 ? 0 : psf.bitmaps[glyph * 8 + r];
  }
  loaded_ = true;
  return true;
}

int BitmapFont::supplement(const std::string& path, const uint8_t* bytes, int count) {
  Psf1 psf;
  if (!loaded_ || !readPsf1(path, psf)) return 0;
  int replaced = 0;
  for (int i = 0; i < count; ++i) {
    auto it = psf.glyphOfChar.find(cp437::toUnicode(bytes[i]));
    if (it == psf.glyphOfChar.end()) continue;
    for (int r = 0; r < 8; ++r) glyphs_[bytes[i]][r] = psf.bitmaps[it->second * 8 + r];
    ++replaced;
  }
  return replaced;
}

}  // namespace gfx
