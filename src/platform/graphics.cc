// The graphics library: framebuffer, drawing state, clipped primitives, text,
// image save/restore, start-up and shutdown, and screenshots.
#include "platform/graphics.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/fonts.h"
#include "platform/png_writer.h"
#include "platform/raster.h"

namespace gfx {

namespace {

constexpr Rgb kVgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Line style patterns, one bit per pixel along the line, bit 0 first.
constexpr unsigned kLinePatterns[4] = {0xFFFF, 0x3333, 0x1E3F, 0x1F1F};
constexpr int kUserLine = 4;
constexpr int kThickWidth = 3;

// Results of initgraph.
constexpr int16_t kVgaDriver = 9, kVgaHiMode = 2;
constexpr int16_t kNotDetected = -2, kFileNotFound = -3;

// image buffers: a header of width and height (16 bits each, little endian),
// then one palette index per pixel, row by row.
constexpr unsigned kImageHeader = 4;
constexpr int kMaxImageSide = 0xFFFF;

struct Graphics {
  std::array<uint8_t, kWidth * kHeight> pixels{};
  DrawState state;
  unsigned linePattern = 0xFFFF;
  int thickness = 1;
  bool active = false;
  bool displayOpen = false;  // opened through the backend, to close again
  bool changed = false;      // a pixel or the background changed in this call
  uint64_t generation = 0;
  // Changed since the last takeDirtyRect, corners inclusive; empty while
  // dirtyX1 < dirtyX0.
  int dirtyX0 = kWidth, dirtyY0 = kHeight, dirtyX1 = -1, dirtyY1 = -1;
  FontSet fonts;
};

Graphics& g() {
  static Graphics* instance = new Graphics;  // lives for the whole process
  return *instance;
}

// Every drawing or state-setting operation starts here: without graphics the
// program ends at once, as the classic library does.
Graphics& active() {
  Graphics& gr = g();
  if (!gr.active) {
    std::fprintf(stderr, "%s\n", kNotInitializedMessage);
    std::fflush(stderr);
    _exit(1);
  }
  return gr;
}

// Publishes the changes of one operation as one new frame.
struct FrameScope {
  Graphics& gr;
  explicit FrameScope(Graphics& gr) : gr(gr) {}
  ~FrameScope() {
    if (gr.changed) ++gr.generation;
    gr.changed = false;
  }
};

void markAllDirty(Graphics& gr) {
  gr.dirtyX0 = 0;
  gr.dirtyY0 = 0;
  gr.dirtyX1 = kWidth - 1;
  gr.dirtyY1 = kHeight - 1;
}

inline void plot(Graphics& gr, int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  uint8_t& p = gr.pixels[y * kWidth + x];
  if (p != colour) {
    p = colour;
    gr.changed = true;
    gr.dirtyX0 = std::min(gr.dirtyX0, x);
    gr.dirtyY0 = std::min(gr.dirtyY0, y);
    gr.dirtyX1 = std::max(gr.dirtyX1, x);
    gr.dirtyY1 = std::max(gr.dirtyY1, y);
  }
}

// As plot on each pixel from x0 to x1, a row at a time: only the pixels that
// change count, and the first and last of them bound the changed rectangle.
void span(Graphics& gr, int y, int x0, int x1, uint8_t colour) {
  if (y < 0 || y >= kHeight) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, kWidth - 1);
  uint8_t* row = gr.pixels.data() + y * kWidth;
  while (x0 <= x1 && row[x0] == colour) ++x0;
  while (x1 >= x0 && row[x1] == colour) --x1;
  if (x0 > x1) return;
  std::memset(row + x0, colour, static_cast<std::size_t>(x1 - x0 + 1));
  gr.changed = true;
  gr.dirtyX0 = std::min(gr.dirtyX0, x0);
  gr.dirtyY0 = std::min(gr.dirtyY0, y);
  gr.dirtyX1 = std::max(gr.dirtyX1, x1);
  gr.dirtyY1 = std::max(gr.dirtyY1, y);
}

void fillRect(Graphics& gr, int x1, int y1, int x2, int y2, uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  y1 = std::max(y1, 0);
  y2 = std::min(y2, kHeight - 1);
  for (int y = y1; y <= y2; ++y) span(gr, y, x1, x2, colour);
}

// A line in the current colour, line style and thickness. The pattern starts
// afresh at the first end of every line.
void styledLine(Graphics& gr, int x1, int y1, int x2, int y2) {
  const uint8_t colour = gr.state.colour;
  const unsigned pattern = gr.linePattern;
  const bool thick = gr.thickness >= kThickWidth;
  const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
  unsigned step = 0;
  rasterLine(x1, y1, x2, y2, [&](int x, int y) {
    if (pattern & (1u << (step++ % 16))) {
      plot(gr, x, y, colour);
      if (thick) {
        // Widen across the line: sideways for steep lines, up and down else.
        plot(gr, x - (steep ? 1 : 0), y - (steep ? 0 : 1), colour);
        plot(gr, x + (steep ? 1 : 0), y + (steep ? 0 : 1), colour);
      }
    }
  });
}

// Coordinates are 16-bit on the screens' side; clamping to that range keeps
// the arithmetic of far-off shapes bounded and free of overflow.
int coord(int v) {
  return std::clamp(v, -32768, 32767);
}

uint8_t colourIndex(int colour) {
  return static_cast<uint8_t>(colour & 0x0F);
}

struct ImageRect {
  int x1, y1, w, h;
};

std::optional<ImageRect> imageRect(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  long w = static_cast<long>(x2) - x1 + 1, h = static_cast<long>(y2) - y1 + 1;
  if (w > kMaxImageSide || h > kMaxImageSide) return std::nullopt;
  return ImageRect{x1, y1, static_cast<int>(w), static_cast<int>(h)};
}

// A blank screen and the default drawing state, fonts not loaded yet.
void resetScreen(Graphics& gr) {
  gr.pixels.fill(0);
  gr.state = DrawState{};
  gr.linePattern = kLinePatterns[kSolidLine];
  gr.thickness = 1;
  gr.changed = false;
  ++gr.generation;
  markAllDirty(gr);
  gr.fonts = FontSet{};
}

}  // namespace

void initgraph(int16_t& driver, int16_t& mode, const char* fontDir) {
  Graphics& gr = g();
  if (gr.active) closegraph();
  resetScreen(gr);
  if (!gr.fonts.loadFirst(fontDirCandidates(fontDir))) {
    driver = kFileNotFound;
    return;
  }
  platform::Backend* b = platform::backend();
  if (b == nullptr || !b->openDisplay()) {
    driver = kNotDetected;
    return;
  }
  gr.displayOpen = true;
  gr.active = true;
  driver = kVgaDriver;
  mode = kVgaHiMode;
}

bool initForTests(const char* fontDir) {
  Graphics& gr = g();
  gr.active = false;
  gr.displayOpen = false;
  resetScreen(gr);
  if (!gr.fonts.load(fontDir != nullptr ? fontDir : ".")) return false;
  gr.active = true;
  return true;
}

void closegraph() {
  Graphics& gr = g();
  if (gr.displayOpen) {
    if (platform::Backend* b = platform::backend()) b->closeDisplay();
    gr.displayOpen = false;
  }
  gr.active = false;
}

bool graphicsActive() {
  return g().active;
}

void setbkcolor(int colour) {
  Graphics& gr = active();
  FrameScope frame(gr);
  uint8_t c = colourIndex(colour);
  if (gr.state.bkColour != c) {
    gr.changed = true;
    markAllDirty(gr);  // every pixel of index 0 now shows the new colour
  }
  gr.state.bkColour = c;
}

int getbkcolor() {
  return g().state.bkColour;
}

void cleardevice() {
  Graphics& gr = active();
  FrameScope frame(gr);
  fillRect(gr, 0, 0, kWidth - 1, kHeight - 1, 0);
  markAllDirty(gr);
}

void setcolor(int colour) {
  active().state.colour = colourIndex(colour);
}

int getcolor() {
  return g().state.colour;
}

void setfillstyle(int style, int colour) {
  Graphics& gr = active();
  gr.state.fillStyle = style;
  gr.state.fillColour = colourIndex(colour);
}

void setlinestyle(int style, unsigned pattern, int thickness) {
  Graphics& gr = active();
  if (style == kUserLine) {
    gr.linePattern = pattern & 0xFFFF;
  } else if (style >= 0 && style < kUserLine) {
    gr.linePattern = kLinePatterns[style];
  } else {
    return;  // an unknown style leaves the line style as it was
  }
  gr.state.lineStyle = style;
  gr.thickness = thickness;
}

void settextstyle(int font, int direction, int size) {
  Graphics& gr = active();
  gr.state.font = font;
  gr.state.direction = direction;
  gr.state.textSize = size;
}

void bar(int x1, int y1, int x2, int y2) {
  Graphics& gr = active();
  FrameScope frame(gr);
  // The empty fill paints the background; every other fill is solid.
  uint8_t colour = gr.state.fillStyle == kEmptyFill ? 0 : gr.state.fillColour;
  fillRect(gr, coord(x1), coord(y1), coord(x2), coord(y2), colour);
}

void rectangle(int x1, int y1, int x2, int y2) {
  Graphics& gr = active();
  FrameScope frame(gr);
  x1 = coord(x1), y1 = coord(y1), x2 = coord(x2), y2 = coord(y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  styledLine(gr, x1, y1, x2, y1);
  styledLine(gr, x2, y1, x2, y2);
  styledLine(gr, x2, y2, x1, y2);
  styledLine(gr, x1, y2, x1, y1);
}

void line(int x1, int y1, int x2, int y2) {
  Graphics& gr = active();
  FrameScope frame(gr);
  styledLine(gr, coord(x1), coord(y1), coord(x2), coord(y2));
}

void putpixel(int x, int y, int colour) {
  Graphics& gr = active();
  FrameScope frame(gr);
  plot(gr, x, y, colourIndex(colour));
}

int getpixel(int x, int y) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
  return g().pixels[y * kWidth + x];
}

void outtextxy(int x, int y, std::string_view text) {
  Graphics& gr = active();
  FrameScope frame(gr);
  const uint8_t colour = gr.state.colour;
  gr.fonts.render(
      gr.state.font, gr.state.textSize, coord(x), coord(y), text,
      [&](int px, int py) { plot(gr, px, py, colour); },
      [&](int py, int x0, int x1) { span(gr, py, x0, x1, colour); });
}

int textwidth(std::string_view text) {
  const Graphics& gr = g();
  return gr.fonts.width(gr.state.font, gr.state.textSize, text);
}

int textheight(std::string_view) {
  const Graphics& gr = g();
  return gr.fonts.height(gr.state.font, gr.state.textSize);
}

unsigned imagesize(int x1, int y1, int x2, int y2) {
  std::optional<ImageRect> r = imageRect(x1, y1, x2, y2);
  if (!r) return 0;
  return kImageHeader + static_cast<unsigned>(r->w) * static_cast<unsigned>(r->h);
}

void getimage(int x1, int y1, int x2, int y2, void* buffer) {
  active();
  std::optional<ImageRect> r = imageRect(x1, y1, x2, y2);
  if (!r || buffer == nullptr) return;
  auto* out = static_cast<uint8_t*>(buffer);
  out[0] = static_cast<uint8_t>(r->w & 0xFF);
  out[1] = static_cast<uint8_t>(r->w >> 8);
  out[2] = static_cast<uint8_t>(r->h & 0xFF);
  out[3] = static_cast<uint8_t>(r->h >> 8);
  uint8_t* p = out + kImageHeader;
  // Pixels off the screen are kept as 0; putimage never writes them back.
  for (int dy = 0; dy < r->h; ++dy) {
    for (int dx = 0; dx < r->w; ++dx) *p++ = static_cast<uint8_t>(getpixel(r->x1 + dx, r->y1 + dy));
  }
}

void putimage(int x, int y, const void* buffer, int mode) {
  Graphics& gr = active();
  if (buffer == nullptr) return;
  FrameScope frame(gr);
  x = coord(x), y = coord(y);
  const auto* in = static_cast<const uint8_t*>(buffer);
  int w = in[0] | (in[1] << 8), h = in[2] | (in[3] << 8);
  const uint8_t* p = in + kImageHeader;
  for (int dy = 0; dy < h; ++dy) {
    for (int dx = 0; dx < w; ++dx, ++p) {
      int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
      uint8_t old = gr.pixels[py * kWidth + px];
      uint8_t v = *p;
      switch (mode) {
        case 1:
          v = old ^ v;
          break;  // XOR
        case 2:
          v = old | v;
          break;  // OR
        case 3:
          v = old & v;
          break;  // AND
        case 4:
          v = ~v & 0x0F;
          break;  // NOT (copy of the inverse)
        default:
          break;  // copy
      }
      plot(gr, px, py, v & 0x0F);
    }
  }
}

const DrawState& drawState() {
  return g().state;
}

SavedDrawState saveDrawState() {
  const Graphics& gr = g();
  return {gr.state, gr.linePattern, gr.thickness};
}

// The background colour is left alone: a change would repaint the screen.
void restoreDrawState(const SavedDrawState& saved) {
  Graphics& gr = active();
  const uint8_t bk = gr.state.bkColour;
  gr.state = saved.state;
  gr.state.bkColour = bk;
  gr.linePattern = saved.linePattern;
  gr.thickness = saved.thickness;
}

const uint8_t* framebuffer() {
  return g().pixels.data();
}

uint8_t displayColour(uint8_t index) {
  index &= 0x0F;
  return index == 0 ? g().state.bkColour : index;
}

uint64_t frameGeneration() {
  return g().generation;
}

Rect takeDirtyRect() {
  Graphics& gr = g();
  Rect r;
  if (gr.dirtyX1 >= gr.dirtyX0 && gr.dirtyY1 >= gr.dirtyY0) {
    r = Rect{gr.dirtyX0, gr.dirtyY0, gr.dirtyX1 - gr.dirtyX0 + 1, gr.dirtyY1 - gr.dirtyY0 + 1};
  }
  gr.dirtyX0 = kWidth;
  gr.dirtyY0 = kHeight;
  gr.dirtyX1 = -1;
  gr.dirtyY1 = -1;
  return r;
}

Rgb paletteRgb(uint8_t index) {
  return kVgaPalette[index & 0x0F];
}

bool writeScreenshot(const std::string& path) {
  const Graphics& gr = g();
  Rgb lut[16];
  for (uint8_t i = 0; i < 16; ++i) lut[i] = paletteRgb(displayColour(i));
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (size_t i = 0; i < gr.pixels.size(); ++i) {
    const Rgb& c = lut[gr.pixels[i] & 0x0F];
    rgb[3 * i] = c.r;
    rgb[3 * i + 1] = c.g;
    rgb[3 * i + 2] = c.b;
  }
  return writeRgbPng(path, kWidth, kHeight, rgb.data());
}

}  // namespace gfx
