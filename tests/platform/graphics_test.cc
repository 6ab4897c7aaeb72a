// Tests of the graphics library on its framebuffer: primitives and clipping,
// line styles, background colour, image save/restore, text placement and the
// font calibration the screens rely on, start-up failures, screenshots.
#include "platform/graphics.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "support/fake_backend.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using gfx::kHeight;
using gfx::kWidth;

uint8_t px(int x, int y) {
  return gfx::framebuffer()[y * kWidth + x];
}

std::vector<uint8_t> snapshot() {
  return {gfx::framebuffer(), gfx::framebuffer() + kWidth * kHeight};
}

struct Box {
  int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;
  bool empty() const { return x1 > x2; }
};

// Bounding box of the pixels that differ from colour 0.
Box inkBox() {
  Box b;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (px(x, y) == 0) continue;
      b.x1 = std::min(b.x1, x);
      b.y1 = std::min(b.y1, y);
      b.x2 = std::max(b.x2, x);
      b.y2 = std::max(b.y2, y);
    }
  }
  return b;
}

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
    gfx::cleardevice();
  }
  // Draws `text` on a cleared screen in the given style and returns its ink.
  Box drawAlone(int font, int size, int x, int y, std::string_view text) {
    gfx::cleardevice();
    gfx::setcolor(gfx::kWhite);
    gfx::settextstyle(font, 0, size);
    gfx::outtextxy(x, y, text);
    return inkBox();
  }
};

TEST_F(GraphicsTest, BarFillsBothCornersInAnyOrderWithoutOutline) {
  struct Case {
    int x1, y1, x2, y2;
  };
  for (Case c :
       {Case{10, 20, 30, 25}, Case{30, 25, 10, 20}, Case{30, 20, 10, 25}, Case{5, 5, 5, 5}}) {
    gfx::cleardevice();
    gfx::setcolor(gfx::kYellow);  // the outline colour, which bar must not use
    gfx::setfillstyle(gfx::kSolidFill, gfx::kRed);
    gfx::bar(c.x1, c.y1, c.x2, c.y2);
    int xa = std::min(c.x1, c.x2), xb = std::max(c.x1, c.x2);
    int ya = std::min(c.y1, c.y2), yb = std::max(c.y1, c.y2);
    for (int y = ya - 1; y <= yb + 1; ++y) {
      for (int x = xa - 1; x <= xb + 1; ++x) {
        bool inside = x >= xa && x <= xb && y >= ya && y <= yb;
        ASSERT_EQ(px(x, y), inside ? gfx::kRed : gfx::kBlack) << x << "," << y;
      }
    }
  }
}

TEST_F(GraphicsTest, RectangleDrawsTheFourEdgesOnly) {
  gfx::setcolor(gfx::kGreen);
  gfx::rectangle(40, 30, 10, 20);
  for (int y = 19; y <= 31; ++y) {
    for (int x = 9; x <= 41; ++x) {
      bool edge = ((x == 10 || x == 40) && y >= 20 && y <= 30) ||
                  ((y == 20 || y == 30) && x >= 10 && x <= 40);
      ASSERT_EQ(px(x, y), edge ? gfx::kGreen : gfx::kBlack) << x << "," << y;
    }
  }
}

TEST_F(GraphicsTest, DottedLinesRepeatTwoOnTwoOffAndSolidComesBack) {
  gfx::setcolor(gfx::kBlue);
  gfx::setlinestyle(gfx::kDottedLine, 0, 0);
  gfx::line(0, 10, 31, 10);
  gfx::line(50, 0, 50, 31);
  for (int i = 0; i < 32; ++i) {
    uint8_t expected = i % 4 < 2 ? gfx::kBlue : gfx::kBlack;
    EXPECT_EQ(px(i, 10), expected) << i;
    EXPECT_EQ(px(50, i), expected) << i;
  }
  EXPECT_EQ(gfx::drawState().lineStyle, gfx::kDottedLine);
  gfx::setlinestyle(gfx::kSolidLine, 0, 1);
  gfx::line(0, 12, 31, 12);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(px(i, 12), gfx::kBlue) << i;
}

TEST_F(GraphicsTest, BackgroundColourShowsThroughIndexZeroAndBumpsTheFrame) {
  uint64_t before = gfx::frameGeneration();
  gfx::setcolor(gfx::kRed);  // state only: nothing on screen changes
  EXPECT_EQ(gfx::frameGeneration(), before);
  gfx::setbkcolor(gfx::kLightGrey);
  EXPECT_GT(gfx::frameGeneration(), before);
  EXPECT_EQ(gfx::displayColour(0), gfx::kLightGrey);
  EXPECT_EQ(gfx::displayColour(gfx::kBlue), gfx::kBlue);
  gfx::putpixel(3, 4, gfx::kMagenta);
  gfx::cleardevice();
  EXPECT_EQ(gfx::getpixel(3, 4), 0);
  EXPECT_EQ(gfx::getbkcolor(), gfx::kLightGrey);
}

TEST_F(GraphicsTest, ImagesRoundTripPixelForPixelAlsoPartlyOffScreen) {
  struct Case {
    int x1, y1, x2, y2, putX, putY;
  };
  for (Case c : {Case{170, 110, 440, 340, 170, 110}, Case{-20, -10, 15, 12, -20, -10},
                 Case{600, 450, 700, 520, 600, 450}, Case{0, 0, kWidth - 1, kHeight - 1, 0, 0}}) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) gfx::putpixel(x, y, (x * 7 + y * 3) % 16);
    }
    std::vector<uint8_t> before = snapshot();
    std::vector<uint8_t> buffer(gfx::imagesize(c.x1, c.y1, c.x2, c.y2));
    ASSERT_GE(buffer.size(), static_cast<size_t>(c.x2 - c.x1 + 1) * (c.y2 - c.y1 + 1));
    gfx::getimage(c.x1, c.y1, c.x2, c.y2, buffer.data());
    gfx::setfillstyle(gfx::kSolidFill, gfx::kWhite);
    gfx::bar(c.x1, c.y1, c.x2, c.y2);
    gfx::putimage(c.putX, c.putY, buffer.data(), gfx::kCopyPut);
    ASSERT_EQ(snapshot(), before) << c.x1 << "," << c.y1;
  }
}

TEST_F(GraphicsTest, PutImageElsewhereCopiesAndClips) {
  gfx::setfillstyle(gfx::kSolidFill, gfx::kCyan);
  gfx::bar(0, 0, 9, 9);
  std::vector<uint8_t> buffer(gfx::imagesize(0, 0, 9, 9));
  gfx::getimage(0, 0, 9, 9, buffer.data());
  gfx::putimage(kWidth - 5, kHeight - 3, buffer.data(), gfx::kCopyPut);
  EXPECT_EQ(px(kWidth - 5, kHeight - 3), gfx::kCyan);
  EXPECT_EQ(px(kWidth - 1, kHeight - 1), gfx::kCyan);
  EXPECT_EQ(px(kWidth - 6, kHeight - 1), gfx::kBlack);
}

TEST_F(GraphicsTest, ShapesFarOffScreenAreClipped) {
  gfx::setcolor(gfx::kWhite);
  gfx::setfillstyle(gfx::kSolidFill, gfx::kWhite);
  gfx::line(-10, -10, 10, 10);
  EXPECT_EQ(px(0, 0), gfx::kWhite);
  EXPECT_EQ(px(10, 10), gfx::kWhite);
  gfx::line(INT_MIN, 5, INT_MAX, 5);
  EXPECT_EQ(px(kWidth - 1, 5), gfx::kWhite);
  gfx::rectangle(-5, -5, kWidth + 5, kHeight + 5);
  gfx::putpixel(-1, 0, 1);
  gfx::putpixel(kWidth, kHeight, 1);
  EXPECT_EQ(gfx::getpixel(-1, 0), 0);
  for (int font : {0, 1, 2, 4, 5, 7}) {
    gfx::settextstyle(font, 0, 10);
    gfx::outtextxy(-30, -20, "Hgj\xDB\xB3");
    gfx::outtextxy(kWidth - 10, kHeight - 10, "Hgj\xDB\xB3\x11\x18");
    gfx::outtextxy(INT_MAX, INT_MIN, "H");
  }
  gfx::bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(inkBox().x2, kWidth - 1);
  EXPECT_EQ(snapshot(), std::vector<uint8_t>(kWidth * kHeight, gfx::kWhite));
}

// Every font: the ink of "H" starts at or just inside (x, y), and the ink of
// letters with ascenders and descenders stays within textwidth x textheight.
// (Brackets, "/" and "|" reach a little above the capitals, as in the
// Hershey designs.)
TEST_F(GraphicsTest, TextHangsFromItsTopLeftCornerWithinItsMeasure) {
  struct Case {
    int font, size;
  };
  for (Case c : {Case{0, 0}, Case{0, 1}, Case{0, 3}, Case{1, 1}, Case{1, 3}, Case{1, 6}, Case{2, 4},
                 Case{2, 5}, Case{4, 2}, Case{5, 1}, Case{7, 4}}) {
    SCOPED_TRACE(::testing::Message() << "font " << c.font << " size " << c.size);
    Box h = drawAlone(c.font, c.size, 100, 200, "H");
    ASSERT_FALSE(h.empty());
    int height = gfx::textheight("H"), width = gfx::textwidth("H");
    EXPECT_GE(h.y1, 200);
    EXPECT_LE(h.y1, 200 + height / 4);
    EXPECT_GE(h.x1, 100);
    EXPECT_LE(h.x1, 100 + width / 3);

    const std::string text = "Hgjy Wb";
    Box t = drawAlone(c.font, c.size, 100, 200, text);
    EXPECT_GE(t.x1, 100);
    EXPECT_LE(t.x2, 100 + gfx::textwidth(text));
    EXPECT_GE(t.y1, 200);
    EXPECT_LT(t.y2, 200 + gfx::textheight(text));
  }
}

TEST_F(GraphicsTest, DefaultFontIsEightPixelsACharacterAndScales) {
  gfx::settextstyle(gfx::kDefaultFont, 0, 0);
  EXPECT_EQ(gfx::textwidth("Password:"), 72);
  EXPECT_EQ(gfx::textheight("P"), 8);
  gfx::settextstyle(gfx::kDefaultFont, 0, 2);
  EXPECT_EQ(gfx::textwidth("ab"), 32);
  // The full block fills its cell, scaled.
  Box b = drawAlone(0, 2, 10, 10, "\xDB");
  EXPECT_EQ(b.x1, 10);
  EXPECT_EQ(b.y1, 10);
  EXPECT_EQ(b.x2, 25);
  EXPECT_EQ(b.y2, 25);
}

// Where the screens put text and what must hold for it to look right.
TEST_F(GraphicsTest, StrokedFontsFitTheScreensGeometry) {
  struct Case {
    int font, size, x, y;
    const char* text;
    Box within;
    int minWidth;
  };
  const Case cases[] = {
      {7, 4, 540, 5, "ORVI", {540, 5, 634, 44}, 60},                 // banner, right
      {7, 4, 10, 5, "KENU", {6, 5, 94, 44}, 60},                     // banner, left of "MIRABETO"
      {1, 6, 160, 210, "O   R   V   I", {160, 210, 480, 270}, 300},  // title
      {1, 6, 260, 70, "KENU", {260, 70, 420, 135}, 100},
      {4, 2, 191, 112, "O R V I", {176, 116, 329, 138}, 70},  // about box header
      {4, 2, 331, 112, "K E N U", {331, 116, 434, 138}, 70},
      {5, 1, 215, 180, "Dise\xA4o y Programacion ", {212, 170, 434, 215}, 150},
      {2, 4, 535, 430, "Hoy es miercoles", {535, 430, 629, 469}, 80},  // date panel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Box b = drawAlone(c.font, c.size, c.x, c.y, c.text);
    EXPECT_GE(b.x1, c.within.x1);
    EXPECT_GE(b.y1, c.within.y1);
    EXPECT_LE(b.x2, c.within.x2);
    EXPECT_LE(b.y2, c.within.y2);
    EXPECT_GE(b.x2 - b.x1, c.minWidth);
  }
}

TEST_F(GraphicsTest, SmallFontAdvancesAboutSixPixelsAndGrowsAQuarterAtSizeFive) {
  const std::string text = "Contrasena suministrada por el administrador";
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  double size4 = gfx::textwidth(text);
  EXPECT_NEAR(size4 / text.size(), 6.0, 0.75);
  EXPECT_LE(gfx::textheight(text), 12);
  gfx::settextstyle(gfx::kSmallFont, 0, 5);
  EXPECT_NEAR(gfx::textwidth(text) / size4, 1.25, 0.05);
  EXPECT_LE(gfx::textheight(text), 15);
}

// The editors' way of typing and erasing in an input box (y .. y + 15, text
// at y + 2, pitch 6): the eraser, character 219 drawn white at the pen and 3
// pixels lower, wipes each character and never touches the box's border.
TEST_F(GraphicsTest, SmallFontEraserWipesCharactersInsideAnInputBox) {
  const int bx = 100, by = 100, right = bx + 8 * 10, ty = by + 2;
  gfx::setfillstyle(gfx::kSolidFill, gfx::kWhite);
  gfx::bar(bx, by, right, by + 15);
  gfx::setcolor(gfx::kDarkGrey);
  gfx::rectangle(bx, by, right, by + 15);
  const std::vector<uint8_t> emptyBox = snapshot();
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  const std::string typed = "MWmgjy|/Q@(";
  int pen = bx + 2;
  for (char c : typed) {
    gfx::outtextxy(pen, ty, std::string(1, c));
    pen += 6;
  }
  gfx::outtextxy(pen, ty, "\xB3");  // the cursor
  for (int y = by + 1; y < by + 15; ++y) {
    for (int x = bx + 1; x < right; ++x) ASSERT_NE(px(x, y), 0) << "text left the box";
  }
  gfx::setcolor(gfx::kWhite);
  for (size_t i = 0; i <= typed.size(); ++i) {
    gfx::outtextxy(pen, ty, "\xDB");
    gfx::outtextxy(pen, ty + 3, "\xDB");
    pen -= 6;
  }
  std::vector<uint8_t> now = snapshot();
  for (size_t i = 0; i < now.size(); ++i) {
    ASSERT_EQ(now[i], emptyBox[i]) << "at " << i % kWidth << "," << i / kWidth;
  }
}

// Fixed-pitch typing: every character drawn on its own in the small font at
// size 4 keeps its ink inside the five columns and nine rows that the full
// block wipes (one column of its 6-pixel cell stays clear, and nothing
// reaches the row it is drawn at), so the eraser wiping the next cell leaves
// it whole. The ink stands centred across those five columns.
TEST_F(GraphicsTest, SmallFontCharactersKeepInsideTheirCellAtTheEditorsPitch) {
  const int x = 100, y = 100;
  Box block = drawAlone(gfx::kSmallFont, 4, x, y, "\xDB");
  EXPECT_EQ(block.x1, x);
  EXPECT_EQ(block.x2, x + 4);
  EXPECT_EQ(block.y1, y + 1);
  EXPECT_EQ(block.y2, y + 9);
  for (int c = 33; c < 256; ++c) {
    if (c == 0xDB || c == 0xDC || c == 0xDD || c == 0xDE || c == 0xDF) continue;
    const std::string ch(1, static_cast<char>(c));
    Box ink = drawAlone(gfx::kSmallFont, 4, x, y, ch);
    if (ink.empty()) continue;
    EXPECT_GE(ink.x1, x) << "character " << c;
    EXPECT_LE(ink.x2, x + 4) << "character " << c;
    EXPECT_GE(ink.y1, y + 1) << "character " << c;
    EXPECT_LE(std::abs((ink.x1 - x) - (x + 4 - ink.x2)), 1) << "character " << c << " off centre";
    const std::vector<uint8_t> alone = snapshot();
    gfx::setcolor(0);
    gfx::outtextxy(x + 6, y, "\xDB");
    gfx::outtextxy(x + 6, y + 3, "\xDB");
    EXPECT_EQ(snapshot(), alone) << "the next cell's eraser took part of character " << c;
    gfx::outtextxy(x, y, "\xDB");
    gfx::outtextxy(x, y + 3, "\xDB");
    EXPECT_TRUE(inkBox().empty()) << "the eraser left part of character " << c;
  }
}

// The composed letters of code page 437 in the small font at size 4, in a
// text and alone in a cell: the base letter's ink, a clear row, then the mark
// above it (below it for the cedilla); the tilde a wave at least two rows
// tall and three columns wide; the Spanish opening marks their closing marks
// turned over.
TEST_F(GraphicsTest, SmallFontComposedLettersShowTheirMarkApartFromTheLetter) {
  struct Case {
    uint8_t composed;
    char base;
    bool tilde;
  };
  const Case cases[] = {{164, 'n', true},  {165, 'N', true},  {160, 'a', false}, {130, 'e', false},
                        {161, 'i', false}, {162, 'o', false}, {163, 'u', false}, {129, 'u', false},
                        {144, 'E', false}, {154, 'U', false}};
  for (bool alone : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(alone ? "alone, " : "in a text, ") + std::to_string(c.composed));
      // In a text: followed by a blank, which draws nothing.
      auto draw = [&](char ch) -> Box {
        std::string t(1, ch);
        if (!alone) t += ' ';
        return drawAlone(gfx::kSmallFont, 4, 100, 100, t);
      };
      const Box base = draw(c.base);
      const Box letter = draw(static_cast<char>(c.composed));
      std::vector<bool> rows;
      for (int y = letter.y1; y <= letter.y2; ++y) {
        bool lit = false;
        for (int x = letter.x1; x <= letter.x2; ++x) lit = lit || px(x, y) != 0;
        rows.push_back(lit);
      }
      // A clear row between the mark (the top run of lit rows) and the rest.
      std::size_t top = 0;
      while (top < rows.size() && rows[top]) ++top;
      ASSERT_LT(top, rows.size()) << "the mark touches the letter";
      std::size_t next = top;
      while (next < rows.size() && !rows[next]) ++next;
      ASSERT_LT(next, rows.size());
      if (!alone && c.base != 'i') {  // the i loses its dot under the mark
        EXPECT_EQ(letter.y1 + static_cast<int>(next), base.y1) << "the letter stays where it was";
      }
      const bool capital = c.base >= 'A' && c.base <= 'Z';
      if (alone && capital) {
        // In an editor's cell (rows 1 to 9 below y) a capital stays a
        // capital: a row shorter than its plain form at most, so taller
        // than any small letter; its mark inside the cell above it.
        EXPECT_GE(letter.y1, 101) << "the mark above the cell";
        EXPECT_LE(letter.y2, 109) << "the letter below the cell";
        const int height = letter.y2 - (letter.y1 + static_cast<int>(next)) + 1;
        EXPECT_GE(height, base.y2 - base.y1) << "drawn as a small letter";
        const Box small = draw(static_cast<char>(c.base - 'A' + 'a'));
        EXPECT_GT(height, small.y2 - small.y1 + 1) << "drawn as a small letter";
        draw(static_cast<char>(c.composed));  // back on the screen for the tilde's check
      }
      if (c.tilde) {
        // Over a capital in a cell the tilde has one row to itself.
        EXPECT_GE(top, alone && capital ? 1u : 2u) << "the tilde is a wave, not a bar";
        int x1 = INT_MAX, x2 = INT_MIN;
        for (int y = letter.y1; y < letter.y1 + static_cast<int>(top); ++y) {
          for (int x = letter.x1; x <= letter.x2; ++x) {
            if (px(x, y) == 0) continue;
            x1 = std::min(x1, x);
            x2 = std::max(x2, x);
          }
        }
        EXPECT_GE(x2 - x1 + 1, 3);
      }
    }
  }
  // The opening marks: the closing mark's dot at the top instead of below.
  for (auto [opening, closing] : {std::pair{168, '?'}, std::pair{173, '!'}}) {
    Box open =
        drawAlone(gfx::kSmallFont, 4, 100, 100, std::string(1, static_cast<char>(opening)) + " ");
    const bool dotOnTop = px((open.x1 + open.x2) / 2, open.y1) != 0 || px(open.x1, open.y1) != 0 ||
                          px(open.x2, open.y1) != 0;
    Box close = drawAlone(gfx::kSmallFont, 4, 100, 100, std::string(1, closing) + " ");
    EXPECT_EQ(open.y2 - open.y1, close.y2 - close.y1) << opening;
    EXPECT_TRUE(dotOnTop) << opening;
  }
}

TEST_F(GraphicsTest, ComposedCharactersDrawInEveryStrokedFont) {
  for (int font : {1, 2, 4, 5, 7}) {
    SCOPED_TRACE(font);
    int size = font == 2 ? 4 : 3;
    std::vector<std::vector<uint8_t>> seen;
    for (uint8_t c : {17, 24, 25, 26, 27, 179, 217, 219, 164}) {
      Box b = drawAlone(font, size, 50, 50, std::string(1, static_cast<char>(c)));
      ASSERT_FALSE(b.empty()) << int(c);
      seen.push_back(snapshot());
      if (c == 179) {
        EXPECT_LE(b.x2 - b.x1, 3) << "the bar is thin";
      }
      if (c == 219) {
        // The small font's lone block is its fixed-pitch cell (tested above).
        if (font != gfx::kSmallFont) {
          EXPECT_GE(b.y2 - b.y1 + 1, gfx::textheight("\xDB") - 1);
        }
        for (int y = b.y1; y <= b.y2; ++y) {
          for (int x = b.x1; x <= b.x2; ++x) ASSERT_NE(px(x, y), 0) << "the block is solid";
        }
      }
    }
    for (size_t i = 0; i < seen.size(); ++i) {
      for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " " << j;
    }
    // n with a tilde in a text: the n itself, plus marks above it.
    Box n = drawAlone(font, size, 50, 50, "n ");
    std::vector<uint8_t> plainN = snapshot();
    Box enye = drawAlone(font, size, 50, 50, "\xA4 ");
    EXPECT_LT(enye.y1, n.y1);
    for (size_t i = 0; i < plainN.size(); ++i) {
      if (plainN[i] != 0) {
        ASSERT_NE(gfx::framebuffer()[i], 0);
      }
    }
  }
}

TEST_F(GraphicsTest, ScreenshotIsAnRgbPngInTheVgaPaletteWithTheBackground) {
  gfx::setbkcolor(gfx::kLightGrey);
  gfx::cleardevice();
  gfx::setfillstyle(gfx::kSolidFill, gfx::kBlue);
  gfx::bar(10, 10, 19, 19);
  const testfiles::TempDir tmp("orvi_gfx");
  const std::string dir = tmp.path.string();
  std::string path = dir + "/shot.png";
  ASSERT_TRUE(gfx::writeScreenshot(path));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 480u);
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_COLOR, PNG_FORMAT_FLAG_COLOR);
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  auto at = [&](int x, int y) {
    const uint8_t* p = &rgb[(y * 640 + x) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(0, 0), (std::vector<int>{0xAA, 0xAA, 0xAA}));
  EXPECT_EQ(at(15, 15), (std::vector<int>{0x00, 0x00, 0xAA}));

  EXPECT_FALSE(gfx::writeScreenshot(dir + "/no/such/dir/shot.png"));
}

TEST(GraphicsFontsTest, MissingStrokedFontFallsBackToTheDefaultFontAtSizeOne) {
  const testfiles::TempDir tmp("orvi_gfx");
  const std::string dir = tmp.path.string();
  for (const char* file : {"cp865-8x8.psf", "lat1u-08.psf"}) {
    fs::copy_file(fs::path(ORVI_TEST_BGI_DIR) / file, fs::path(dir) / file);
  }
  ASSERT_TRUE(gfx::initForTests(dir.c_str()));
  gfx::setcolor(gfx::kWhite);
  gfx::settextstyle(gfx::kDefaultFont, 0, 1);
  gfx::outtextxy(20, 30, "Salir");
  std::vector<uint8_t> expected = snapshot();
  gfx::cleardevice();
  gfx::settextstyle(gfx::kTriplexFont, 0, 6);
  gfx::outtextxy(20, 30, "Salir");
  EXPECT_EQ(snapshot(), expected);
  EXPECT_EQ(gfx::textwidth("Salir"), 40);
  EXPECT_EQ(gfx::drawState().font, gfx::kTriplexFont);
}

TEST(GraphicsStartTest, WithoutTheDefaultFontTheFirstDrawingEndsTheProgram) {
  const testfiles::TempDir tmp("orvi_gfx");
  const std::string dir = tmp.path.string();
  EXPECT_FALSE(gfx::initForTests(dir.c_str()));
  EXPECT_FALSE(gfx::graphicsActive());
  EXPECT_EXIT(gfx::cleardevice(), ::testing::ExitedWithCode(1),
              "^BGI Error: Graphics not initialized \\(use InitGraph\\)\n$");
  EXPECT_EXIT(gfx::setcolor(1), ::testing::ExitedWithCode(1), "Graphics not initialized");
}

TEST(GraphicsStartTest, FontsAreLookedUpAsGivenThenBesideTheProgramThenInstalled) {
  std::vector<std::string> dirs = gfx::fontDirCandidates("bgi");
  ASSERT_EQ(dirs.size(), 4u);
  EXPECT_EQ(dirs[0], "bgi");
  const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path();
  EXPECT_EQ(dirs[1], (exe / "bgi").string());
  EXPECT_EQ(fs::path(dirs[2]).lexically_normal(),
            (exe / ".." / "share" / "orvi" / "bgi").lexically_normal());
  EXPECT_TRUE(fs::path(dirs[3]).is_absolute());
  EXPECT_EQ(fs::path(dirs[3]).filename(), "bgi");
}

TEST(GraphicsStartTest, InitgraphOpensTheDisplayAndClosegraphClosesIt) {
  struct CountingBackend : testing_support::FakeBackend {
    bool openDisplay() override {
      ++opens;
      return displayAvailable;
    }
    void closeDisplay() override { ++closes; }
    int opens = 0, closes = 0;
  } backend;
  int16_t driver = 0, mode = 0;
  gfx::initgraph(driver, mode, ORVI_TEST_BGI_DIR);
  EXPECT_EQ(driver, 9);
  EXPECT_EQ(mode, 2);
  EXPECT_TRUE(gfx::graphicsActive());
  EXPECT_EQ(backend.opens, 1);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  EXPECT_LT(gfx::textwidth("Salir"), 40);  // the stroked fonts came along
  gfx::closegraph();
  EXPECT_FALSE(gfx::graphicsActive());
  EXPECT_EQ(backend.closes, 1);

  backend.displayAvailable = false;
  driver = 0;
  gfx::initgraph(driver, mode, ORVI_TEST_BGI_DIR);
  EXPECT_LT(driver, 0);
  EXPECT_FALSE(gfx::graphicsActive());
  EXPECT_EXIT(gfx::bar(0, 0, 1, 1), ::testing::ExitedWithCode(1), "Graphics not initialized");
}

}  // namespace
