// Showing the 640 x 480 frame in a window of any size: where it lands
// (whole multiples, letterboxed) and the nearest-neighbour copy of one changed
// rectangle into the window's own pixels. Free of SDL, so tests can check it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

namespace platform {

// The largest whole multiple of the frame that fits the window, centred; a
// window smaller than 1x (a tiny full screen) gets the best fit instead.
gfx::Rect fitFrame(int windowW, int windowH);

// The largest 4:3 area of the window, centred: where the frame is shown
// when it is to fill the window (the `fit` scale).
gfx::Rect fitFrame43(int windowW, int windowH);

// Window pixels of 1 to 4 bytes each, rows `pitch` bytes apart.
struct PixelTarget {
  void* pixels = nullptr;
  int pitch = 0;
  int bytesPerPixel = 4;
  int w = 0, h = 0;
};

// Writes the frame's rectangle `src` (palette indices, turned into pixel
// values of the target's format by `lut`) into `target`, the frame being
// shown at `view`. Returns the window rectangle written, clipped to the
// target; empty when nothing was.
gfx::Rect blitFrame(const uint8_t* frame, const uint32_t (&lut)[16], gfx::Rect src, gfx::Rect view,
                    const PixelTarget& target);

// As blitFrame, for a view of any size, drawn sharp: the frame as scaled by
// the largest whole factor that fits the view (nearest neighbour), then to
// the view's size with linear filtering. Needs a target of 4 bytes a pixel
// whose colour channels are whole bytes (the lut's values blend byte by
// byte). The window rectangle written covers `src` and the pixels its
// filtering reaches.
gfx::Rect blitFrameSharp(const uint8_t* frame, const uint32_t (&lut)[16], gfx::Rect src,
                         gfx::Rect view, const PixelTarget& target);

// The frame's bands of rows that show anything but the background: each a
// run of rows with a pixel whose value (through `lut`) is not `background`,
// as wide as those pixels reach. Rows of background alone part the bands.
std::vector<gfx::Rect> contentBands(const uint8_t* frame, const uint32_t (&lut)[16],
                                    uint32_t background);
// The rest of the frame beside those bands, in rectangles: the rows between
// them and the ends of their rows.
std::vector<gfx::Rect> besideBands(const std::vector<gfx::Rect>& bands);

}  // namespace platform
