// The graphics library: a 640 x 480, 16-colour framebuffer with the classic
// state-machine drawing operations the screens are written against.
// Every operation clips to the screen; text is CP437 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gfx {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Standard 16-colour palette indices.
enum Colour : uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

// Font numbers as the screens use them.
enum Font : int {
  kDefaultFont = 0,  // 8 x 8 bitmap
  kTriplexFont = 1,
  kSmallFont = 2,
  kSansSerifFont = 3,  // not used by the screens; falls back to the 8 x 8 font
  kGothicFont = 4,
  kScriptFont = 5,
  kTriplexScriptFont = 7,
};

enum LineStyle : int { kSolidLine = 0, kDottedLine = 1 };
enum FillStyle : int { kEmptyFill = 0, kSolidFill = 1 };
enum PutMode : int { kCopyPut = 0 };

// The message printed when drawing is attempted without graphics.
inline constexpr const char* kNotInitializedMessage =
    "BGI Error: Graphics not initialized (use InitGraph)";

// Starts graphics: loads the fonts from `fontDir` (see fonts.h for the lookup)
// and opens the active display backend. `driver` 0 means detect; on return
// `driver` and `mode` hold what was chosen, or a negative driver on failure.
// A failure is not reported here: the first drawing operation ends the
// program with kNotInitializedMessage and exit code 1.
void initgraph(int16_t& driver, int16_t& mode, const char* fontDir);
void closegraph();
bool graphicsActive();

void setbkcolor(int colour);
int getbkcolor();
void cleardevice();
void setcolor(int colour);
int getcolor();
void setfillstyle(int style, int colour);
void setlinestyle(int style, unsigned pattern, int thickness);
void settextstyle(int font, int direction, int size);

void bar(int x1, int y1, int x2, int y2);
void rectangle(int x1, int y1, int x2, int y2);
void line(int x1, int y1, int x2, int y2);
void putpixel(int x, int y, int colour);
int getpixel(int x, int y);

// (x, y) is the top left corner of the text.
void outtextxy(int x, int y, std::string_view text);
int textwidth(std::string_view text);
int textheight(std::string_view text);

// Save and restore a screen rectangle (corners inclusive).
unsigned imagesize(int x1, int y1, int x2, int y2);
void getimage(int x1, int y1, int x2, int y2, void* buffer);
void putimage(int x, int y, const void* buffer, int mode);

// The drawing state, as the widgets leave it; tests read it back.
struct DrawState {
  uint8_t colour = kWhite;
  uint8_t bkColour = kBlack;
  int fillStyle = kSolidFill;
  uint8_t fillColour = kWhite;
  int lineStyle = kSolidLine;
  int font = kDefaultFont;
  int direction = 0;
  int textSize = 0;
};
const DrawState& drawState();

// All of the drawing state, the line pattern and thickness with it: what a
// box drawn over a screen that goes on drawing afterwards puts back.
struct SavedDrawState {
  DrawState state;
  unsigned linePattern = 0xFFFF;
  int thickness = 1;
};
SavedDrawState saveDrawState();
void restoreDrawState(const SavedDrawState& saved);

// The framebuffer: palette indices, row-major. Palette entry 0 shows as the
// current background colour; displayColour() applies that.
const uint8_t* framebuffer();
uint8_t displayColour(uint8_t index);
// Bumped on every change of what the screen shows; backends present only when
// it moved.
uint64_t frameGeneration();

// A screen rectangle: top left corner and size; empty when w or h is 0.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};
// The bounding box of the pixels changed since the last call (the whole
// screen after initgraph, cleardevice or a new background colour), and starts
// a new one. For the display backend, which repaints only that much.
Rect takeDirtyRect();

// RGB of a palette index (standard VGA palette).
struct Rgb {
  uint8_t r, g, b;
};
Rgb paletteRgb(uint8_t index);

// Writes the screen as a 640 x 480 RGB PNG. Returns false on failure.
bool writeScreenshot(const std::string& path);

// For unit tests: starts graphics with the fonts of `fontDir` and no display
// backend at all. Returns false when the 8 x 8 font could not be loaded.
bool initForTests(const char* fontDir);

}  // namespace gfx
