// PNG output through libpng's simplified write API, which reports errors by
// its return value (no setjmp).
#include "platform/png_writer.h"

#include <png.h>

#include <cstdio>

namespace gfx {

bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb) {
  if (width <= 0 || height <= 0 || rgb == nullptr) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb, width * 3, nullptr) != 0;
  png_image_free(&image);
  if (!ok) std::remove(path.c_str());  // no half-written file left behind
  return ok;
}

}  // namespace gfx
