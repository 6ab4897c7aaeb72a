// Pixel helpers for the screen kit's tests: snapshots of the framebuffer,
// the pixels a text lights on its own (the glyph oracle), and a comparison
// that names the first differing pixel. Plus a fake backend that records the
// screen at the first key read, at each delay and at each blink step's wait.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "support/fake_backend.h"

namespace probe {

using Screen = std::vector<uint8_t>;

inline Screen snapshot() {
  const uint8_t* fb = gfx::framebuffer();
  return Screen(fb, fb + gfx::kWidth * gfx::kHeight);
}
inline uint8_t at(const Screen& s, int x, int y) {
  return s[y * gfx::kWidth + x];
}
inline uint8_t at(int x, int y) {
  return gfx::framebuffer()[y * gfx::kWidth + x];
}
inline void set(Screen& s, int x, int y, uint8_t c) {
  s[y * gfx::kWidth + x] = c;
}

inline void fill(int colour) {
  gfx::setfillstyle(gfx::kSolidFill, colour);
  gfx::bar(0, 0, gfx::kWidth - 1, gfx::kHeight - 1);
}
// A screen where neighbouring pixels differ, so a misplaced restore shows.
inline void fillPattern() {
  for (int y = 0; y < gfx::kHeight; ++y)
    for (int x = 0; x < gfx::kWidth; ++x) gfx::putpixel(x, y, (x * 7 + y * 3 + (x ^ y)) % 16);
}
inline void fillRect(Screen& s, int x1, int y1, int x2, int y2, uint8_t c) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) set(s, x, y, c);
}

// One text as the screens place it.
struct Text {
  int font, size, x, y;
  std::string_view text;
};
using Mask = std::vector<bool>;
// The pixels this text lights when drawn alone. Overwrites the screen.
inline Mask mask(const Text& t) {
  fill(gfx::kBlack);
  gfx::settextstyle(t.font, 0, t.size);
  gfx::setcolor(gfx::kWhite);
  gfx::outtextxy(t.x, t.y, t.text);
  Mask m(gfx::kWidth * gfx::kHeight);
  const uint8_t* fb = gfx::framebuffer();
  bool lit = false;
  for (size_t i = 0; i < m.size(); ++i) {
    m[i] = fb[i] == gfx::kWhite;
    lit = lit || m[i];
  }
  // A text with any visible character must light something, or every
  // comparison built on it would hold vacuously.
  if (!lit && t.text.find_first_not_of(' ') != std::string_view::npos)
    ADD_FAILURE() << "no pixels for \"" << t.text << "\"";
  fill(gfx::kBlack);
  return m;
}
inline bool any(const Mask& m) {
  for (bool b : m)
    if (b) return true;
  return false;
}
inline void paint(Screen& s, const Mask& m, uint8_t colour) {
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i]) s[i] = colour;
}
// Leftmost lit column of a mask within rows y1..y2, or -1.
inline int leftmost(const Mask& m, int y1, int y2) {
  for (int x = 0; x < gfx::kWidth; ++x)
    for (int y = y1; y <= y2; ++y)
      if (m[y * gfx::kWidth + x]) return x;
  return -1;
}

// "" when the rectangle matches, else a count and the first differing pixel.
inline std::string differences(const Screen& got, const Screen& want, int x1 = 0, int y1 = 0,
                               int x2 = gfx::kWidth - 1, int y2 = gfx::kHeight - 1) {
  long count = 0;
  std::ostringstream first;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (at(got, x, y) != at(want, x, y)) {
        if (count++ == 0)
          first << " first at (" << x << ", " << y << "): got " << int(at(got, x, y)) << " want "
                << int(at(want, x, y));
      }
  if (count == 0) return "";
  return std::to_string(count) + " pixels differ;" + first.str();
}

class RecordingBackend : public testing_support::FakeBackend {
 public:
  uint8_t readKey() override {
    if (!atFirstRead) atFirstRead = snapshot();
    return FakeBackend::readKey();
  }
  void delay(unsigned ms) override {
    atDelay.push_back(snapshot());
    FakeBackend::delay(ms);
  }
  bool waitForKey(unsigned ms) override {
    atWait.push_back(snapshot());
    return FakeBackend::waitForKey(ms);
  }
  platform::Date today() override {
    ++todayCalls;
    return FakeBackend::today();
  }
  std::optional<Screen> atFirstRead;
  std::vector<Screen> atDelay;
  std::vector<Screen> atWait;  // at each blink step's wait
  int todayCalls = 0;
};

// A drawing state no widget leaves, to see what each one sets.
inline void dirtyState() {
  gfx::setcolor(gfx::kRed);
  gfx::setfillstyle(gfx::kEmptyFill, gfx::kYellow);
  gfx::setlinestyle(gfx::kDottedLine, 0, 0);
  gfx::settextstyle(gfx::kGothicFont, 0, 2);
}

}  // namespace probe
