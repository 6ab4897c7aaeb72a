// PNG output for screenshots: an 8-bit RGB image written with libpng.
#pragma once

#include <cstdint>
#include <string>

namespace gfx {

// Writes `rgb` (width x height pixels, 3 bytes each, rows top to bottom) to
// `path` as an 8-bit RGB PNG. Returns false when the file cannot be written.
bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb);

}  // namespace gfx
