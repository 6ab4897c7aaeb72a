// The Spanish letters of code page 437 that the `letters = es` setting lets
// the name fields hold: every font draws each one, and differently from the
// letter it is built on, so no accent or tilde is dropped on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"

namespace {

// What `text` puts on a cleared screen in the given font.
std::vector<uint8_t> drawn(int font, int size, std::string_view text) {
  gfx::cleardevice();
  gfx::setcolor(gfx::kWhite);
  gfx::settextstyle(font, 0, size);
  gfx::outtextxy(100, 100, text);
  return {gfx::framebuffer(), gfx::framebuffer() + gfx::kWidth * gfx::kHeight};
}

TEST(SpanishLetters, EveryFontDrawsEachApartFromItsBaseLetter) {
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  // Each letter with the one it is written on.
  const std::pair<char, char> letters[] = {
      {'\xA0', 'a'}, {'\x82', 'e'}, {'\xA1', 'i'}, {'\xA2', 'o'}, {'\xA3', 'u'},
      {'\x81', 'u'}, {'\xA4', 'n'}, {'\xA5', 'N'}, {'\x90', 'E'}, {'\x9A', 'U'}};
  const std::vector<uint8_t> blank = drawn(gfx::kDefaultFont, 0, "");
  struct Style {
    int font, size;
  };
  // The small font at the size the forms, editors and listings draw values in, and every
  // other font at a size it is used in.
  for (Style s : {Style{gfx::kSmallFont, 4}, Style{gfx::kSmallFont, 5}, Style{gfx::kDefaultFont, 0},
                  Style{gfx::kTriplexFont, 4}, Style{gfx::kGothicFont, 4},
                  Style{gfx::kScriptFont, 4}, Style{gfx::kTriplexScriptFont, 4}}) {
    for (auto [letter, base] : letters) {
      std::vector<uint8_t> got = drawn(s.font, s.size, std::string(1, letter));
      EXPECT_NE(got, blank) << "font " << s.font << " byte " << int(uint8_t(letter));
      EXPECT_NE(got, drawn(s.font, s.size, std::string(1, base)))
          << "font " << s.font << " byte " << int(uint8_t(letter));
    }
  }
}

}  // namespace
