// Tests of the screen frame and widgets: geometry and colours checked pixel by
// pixel at the layout's coordinates, and the drawing state each widget leaves.
#include "ui/widgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "support/screen_probe.h"

namespace {

using probe::at;
using probe::Mask;
using probe::Screen;
using probe::Text;

constexpr uint8_t kBlack = gfx::kBlack, kBlue = gfx::kBlue, kGrey = gfx::kLightGrey,
                  kDark = gfx::kDarkGrey, kWhite = gfx::kWhite;

// A new fixture object, and with it a new backend, is made for every test, but the cases inside
// one test share both. Loops therefore clear the backend records they check and, where needed,
// repaint the screen between cases.
class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no widget draws on graphics that
    // did not start.
    ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
    // Black is the base of the expected pictures, which start as a Screen filled with kBlack.
    // Comparing whole screens then also catches pixels drawn outside a widget's own area.
    probe::fill(kBlack);
  }
  probe::RecordingBackend backend;
};

// Expected panel: light grey, white frame, dark grey on the shaded sides.
void paintPanel(Screen& s, int x1, int y1, int x2, int y2, bool sunken) {
  probe::fillRect(s, x1, y1, x2, y2, kGrey);
  // White goes on all four sides first and the shaded pair is painted over it, so the order
  // decides the shared corners. Whether sunken or raised, the top right and bottom left corners
  // end dark grey, because each lies on one dark side.
  probe::fillRect(s, x1, y1, x2, y1, kWhite);
  probe::fillRect(s, x1, y2, x2, y2, kWhite);
  probe::fillRect(s, x1, y1, x1, y2, kWhite);
  probe::fillRect(s, x2, y1, x2, y2, kWhite);
  if (sunken) {
    probe::fillRect(s, x1, y1, x2, y1, kDark);
    probe::fillRect(s, x1, y1, x1, y2, kDark);
  } else {
    probe::fillRect(s, x1, y2, x2, y2, kDark);
    probe::fillRect(s, x2, y1, x2, y2, kDark);
  }
}

TEST_F(WidgetsTest, PanelBevelSunkenAndRaised) {
  for (bool sunken : {true, false}) {
    SCOPED_TRACE(sunken ? "sunken" : "raised");
    probe::fill(kBlack);
    ui::drawPanel(100, 100, 200, 150, sunken);
    // Spot checks of the shaded sides, then the whole picture.
    EXPECT_EQ(at(150, 100), sunken ? kDark : kWhite);
    EXPECT_EQ(at(100, 125), sunken ? kDark : kWhite);
    EXPECT_EQ(at(150, 150), sunken ? kWhite : kDark);
    EXPECT_EQ(at(200, 125), sunken ? kWhite : kDark);
    // Coordinates in these pictures are inclusive: the panel from 100,100 to 200,150 is 101 pixels
    // wide and 51 high.
    Screen want(gfx::kWidth * gfx::kHeight, kBlack);
    paintPanel(want, 100, 100, 200, 150, sunken);
    EXPECT_EQ(probe::differences(probe::snapshot(), want), "");
  }
}

TEST_F(WidgetsTest, ClearWorkAreaCoversExactlyTheWorkArea) {
  ui::clearWorkArea();
  Screen want(gfx::kWidth * gfx::kHeight, kBlack);
  // Column 0 and rows 80 and 420 are just outside the area and must stay black; a fill one pixel
  // too large fails here.
  probe::fillRect(want, 1, 81, 639, 419, kGrey);
  EXPECT_EQ(probe::differences(probe::snapshot(), want), "");
}

TEST_F(WidgetsTest, InputBoxExtentAndWhiteBevelOutside) {
  for (int n : {1, 5, 8}) {
    SCOPED_TRACE(n);
    probe::fill(kBlack);
    // The box is 8 pixels a character, and r is its last dark column. For n = 5, r = 100 + 40 =
    // 140, so the white bevel stands in column 141 and in row 216.
    const int x = 100, y = 200, r = x + 8 * n;
    ui::drawInputBox(x, y, n);
    Screen want(gfx::kWidth * gfx::kHeight, kBlack);
    // The full dark rectangle goes first and the white one, smaller by a pixel on each side,
    // covers its middle. What stays visible is a dark outline one pixel thick.
    probe::fillRect(want, x, y, r, y + 15, kDark);
    probe::fillRect(want, x + 1, y + 1, r - 1, y + 14, kWhite);
    probe::fillRect(want, x, y + 16, r + 1, y + 16, kWhite);
    probe::fillRect(want, r + 1, y, r + 1, y + 16, kWhite);
    EXPECT_EQ(probe::differences(probe::snapshot(), want), "");
  }
}

// Both offsets are written out as numbers so that the test does not repeat the widget's
// arithmetic. With n characters, right is 7n + 25 and frameRight is 7n + 22: "Salir" has 5, giving
// 60 and 57.
struct ButtonCase {
  std::string_view label;
  int right;  // offset of the right edge from x
  int frameRight;
};
const ButtonCase kButtons[] = {{"Aceptar", 74, 71}, {"Salir", 60, 57}, {"X", 32, 29}};

TEST_F(WidgetsTest, ButtonSpansSevenPixelsACharacterPlus25) {
  const int x = 100, y = 300;
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(std::string(c.label));
    // The loop has no fill of its own and goes from the widest button to the narrowest on one
    // spot, so the black surround in want relies on this mask being built before the draw. Keep it
    // ahead of drawButton.
    const Mask label = probe::mask({gfx::kSmallFont, 4, x + 16, y + 8, c.label});
    // An empty mask would paint nothing into the expected picture, and a button drawn without its
    // label would then pass.
    ASSERT_TRUE(probe::any(label));
    ui::drawButton(x, y, c.label);
    const int r = x + c.right;
    Screen want(gfx::kWidth * gfx::kHeight, kBlack);
    paintPanel(want, x, y, r, y + 30, false);
    probe::paint(want, label, kBlue);
    EXPECT_EQ(probe::differences(probe::snapshot(), want), "");
  }
}

TEST_F(WidgetsTest, FocusFrameIsDottedFromXPlus2ToXPlus7nPlus22) {
  const int x = 100, y = 300;
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(std::string(c.label));
    probe::fill(kBlack);
    ui::drawFocusFrame(x, y, c.label, kBlue);
    // The limits start at the opposite extremes so that the first lit pixel sets all four. If
    // nothing is drawn they keep these values and the four edge checks below fail.
    int minX = gfx::kWidth, maxX = -1, minY = gfx::kHeight, maxY = -1;
    for (int py = 0; py < gfx::kHeight; ++py)
      for (int px = 0; px < gfx::kWidth; ++px) {
        const uint8_t p = at(px, py);
        if (p == kBlack) continue;
        EXPECT_EQ(p, kBlue) << px << "," << py;
        minX = std::min(minX, px), maxX = std::max(maxX, px);
        minY = std::min(minY, py), maxY = std::max(maxY, py);
        // Only on the frame's four sides.
        EXPECT_TRUE(px == x + 2 || px == x + c.frameRight || py == y + 2 || py == y + 27)
            << px << "," << py;
      }
    // The frame lies inside the button: 2 pixels in from the left and top, 3 pixels in from the
    // right and bottom. For "X" at x = 100 it runs from column 102 to 129, while the button ends
    // at 132.
    EXPECT_EQ(minX, x + 2);
    EXPECT_EQ(maxX, x + c.frameRight);
    EXPECT_EQ(minY, y + 2);
    EXPECT_EQ(maxY, y + 27);
    int lit = 0;
    // The top side from x + 2 to x + frameRight holds frameRight - 1 pixels, 56 for "Salir". A
    // dotted line lights at least one of them but not the whole 56.
    for (int px = x + 2; px <= x + c.frameRight; ++px) lit += at(px, y + 2) == kBlue;
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, c.frameRight - 1) << "the frame is dotted, not solid";
  }
}

TEST_F(WidgetsTest, FocusFrameInLightGreyWipesTheMark) {
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(std::string(c.label));
    probe::fill(kBlack);
    ui::drawButton(200, 300, c.label);
    // Wiping works by drawing the same dots again in the panel's own grey. The snapshot includes
    // the label, so the test also fails if the frame crosses the text and the grey pass eats into
    // it.
    const Screen plain = probe::snapshot();
    ui::drawFocusFrame(200, 300, c.label, kBlue);
    // Without this check a drawFocusFrame that drew nothing would pass the wipe test.
    EXPECT_NE(probe::differences(probe::snapshot(), plain), "");
    ui::drawFocusFrame(200, 300, c.label, kGrey);
    EXPECT_EQ(probe::differences(probe::snapshot(), plain), "");
  }
}

TEST_F(WidgetsTest, PressButtonShowsThePressedLookFor200MsThenTheRaisedButton) {
  const int x = 150, y = 250;
  const std::string_view label = "Cancelar";
  // "Cancelar" has 8 characters, so the right edge is 150 + 56 + 25 = 231.
  const int r = x + 7 * 8 + 25;
  ui::drawButton(x, y, label);
  const Screen raised = probe::snapshot();
  // The pressed label uses the text style in effect, larger or not.
  for (Text style : {Text{gfx::kDefaultFont, 0, 0, 0, {}}, Text{gfx::kSmallFont, 5, 0, 0, {}}}) {
    SCOPED_TRACE(style.font);
    // The pressed label sits 3 pixels lower than the raised one, at y + 11 instead of y + 8, with
    // the same x.
    const Mask pressedLabel = probe::mask({style.font, style.size, x + 16, y + 11, label});
    probe::fill(kBlack);
    // Old records must go before each style, since the checks below expect exactly one delay and
    // read the screen saved at index 0.
    backend.atDelay.clear();
    backend.delays.clear();
    // The style is set right before the press so that no other call changes it in between;
    // pressButton takes the font for the pressed label from here.
    gfx::settextstyle(style.font, 0, style.size);
    ui::pressButton(x, y, label);

    ASSERT_EQ(backend.delays, std::vector<unsigned>{200});
    Screen pressed(gfx::kWidth * gfx::kHeight, kBlack);
    paintPanel(pressed, x, y, r, y + 30, true);
    probe::paint(pressed, pressedLabel, kWhite);
    EXPECT_EQ(probe::differences(backend.atDelay.at(0), pressed), "");
    // The reference was drawn by drawButton before the loop, so the button must come back with its
    // own small font 4 whatever style the caller had set.
    EXPECT_EQ(probe::differences(probe::snapshot(), raised), "");
  }
}

TEST_F(WidgetsTest, CenteredTitleCentresByEightPixelsACharacter) {
  // The expected x is 320 - 4n, counting 8 pixels a character whatever the glyphs really measure.
  // "ALTAS ALUMNO" has 12 characters: 320 - 48 = 272.
  struct Case {
    int y;
    std::string_view text;
    int x;
  };
  for (const Case& c : {Case{105, "ALTAS ALUMNO", 272}, Case{113, "CONSULTAS MENTOR", 256},
                        Case{155, "ABC", 308}, Case{155, "BAJAS TUTOR", 276}}) {
    SCOPED_TRACE(std::string(c.text));
    const Mask title = probe::mask({gfx::kSmallFont, 5, c.x, c.y, c.text});
    ui::drawCenteredTitle(c.y, c.text);
    Screen want(gfx::kWidth * gfx::kHeight, kBlack);
    probe::paint(want, title, kWhite);
    EXPECT_EQ(probe::differences(probe::snapshot(), want), "");
  }
}

// One hint line as the key-hint panel lays it out.
enum class Hint { kEsc, kEnter, kLeftRight, kUpDown };
struct HintLine {
  Hint hint;
  int x, y;
};
// The flags stand in the order of the drawKeyHints arguments, and lines holds the rows they should
// produce, from top to bottom.
struct HintsCase {
  bool esc, enter, leftRight, upDown;
  std::vector<HintLine> lines;
};

// The expected panel drawn piece by piece from the layout's description.
Screen expectedHints(const std::vector<HintLine>& lines) {
  Screen want(gfx::kWidth * gfx::kHeight, kBlack);
  // The blue area is the inside of the status bar's middle panel, 375,425 to 515,470, less its
  // one-pixel frame.
  probe::fillRect(want, 376, 426, 514, 469, kBlue);
  // Pieces are placed by hand because the colour changes within a line. Offsets in the bracketed
  // hints follow 8 pixels a character: "ESC" starts at 8 and ends before 32, where the closing
  // bracket begins. The arrow lines step by 13 instead.
  auto put = [&](int x, int y, std::string_view s, uint8_t colour) {
    probe::paint(want, probe::mask({gfx::kDefaultFont, 0, x, y, s}), colour);
  };
  const uint8_t green = gfx::kLightGreen;
  for (const HintLine& l : lines) {
    switch (l.hint) {
      case Hint::kEsc:
        put(l.x, l.y, "[", green), put(l.x + 8, l.y, "ESC", kWhite);
        put(l.x + 32, l.y, "] Salir", green);
        break;
      case Hint::kEnter:
        put(l.x, l.y, "[", green), put(l.x + 8, l.y, "\x11", kWhite);
        put(l.x + 16, l.y, "\xD9", kWhite), put(l.x + 24, l.y, "] Aceptar", green);
        break;
      case Hint::kLeftRight:
        put(l.x, l.y, "\x1B", kWhite), put(l.x + 13, l.y, "\x1A", kWhite);
        put(l.x + 26, l.y, "Mover", green);
        break;
      case Hint::kUpDown:
        put(l.x, l.y, "\x18", kWhite), put(l.x + 13, l.y, "\x19", kWhite);
        put(l.x + 26, l.y, "Mover", green);
        break;
    }
  }
  return want;
}

TEST_F(WidgetsTest, KeyHintsLayoutWithTheIndentSetOnlyAfterEnterOrArrows) {
  // Shown hints are packed from y = 430 in steps of 10, leaving no gap for one that is off. The x
  // is 390 until an Enter or arrow line has been drawn, then 392. With Esc and left/right the
  // arrows stay at 390; with left/right and up/down the second line moves to 392.
  const HintsCase cases[] = {
      {false, false, false, false, {}},
      {true, true, false, false, {{Hint::kEsc, 390, 430}, {Hint::kEnter, 390, 440}}},
      {true,
       true,
       true,
       false,
       {{Hint::kEsc, 390, 430}, {Hint::kEnter, 390, 440}, {Hint::kLeftRight, 392, 450}}},
      {true,
       true,
       false,
       true,
       {{Hint::kEsc, 390, 430}, {Hint::kEnter, 390, 440}, {Hint::kUpDown, 392, 450}}},
      {true, false, true, false, {{Hint::kEsc, 390, 430}, {Hint::kLeftRight, 390, 440}}},
      {false, false, true, true, {{Hint::kLeftRight, 390, 430}, {Hint::kUpDown, 392, 440}}},
      {false, false, false, true, {{Hint::kUpDown, 390, 430}}},
  };
  for (const HintsCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.esc << c.enter << c.leftRight << c.upDown);
    const Screen want = expectedHints(c.lines);
    ui::drawKeyHints(c.esc, c.enter, c.leftRight, c.upDown);
    EXPECT_EQ(probe::differences(probe::snapshot(), want), "");
  }
}

TEST_F(WidgetsTest, ArrowLineStartsAt390WithoutEnterAnd392AfterIt) {
  // Where the first lit pixel of the arrow line falls, against the glyph's own
  // left bearing.
  const int bearing = probe::leftmost(probe::mask({gfx::kDefaultFont, 0, 0, 0, "\x1B"}), 0, 7);
  // A negative bearing would mean that no lit pixel was found in the glyph, and the sum checked at
  // the end would be meaningless.
  ASSERT_GE(bearing, 0);
  struct Case {
    bool enter;
    int y, x;
  };
  // Esc is on in both cases, so the arrows are the second line at 440 without Enter and the third
  // at 450 with it.
  for (const Case& c : {Case{false, 440, 390}, Case{true, 450, 392}}) {
    SCOPED_TRACE(c.enter);
    probe::fill(kBlack);
    ui::drawKeyHints(true, c.enter, true, false);
    int first = -1;
    // The search goes column by column and stops after the first column holding a pixel that is
    // not blue. It covers only the 8 rows of the arrow line, so the hints above cannot be found by
    // mistake. With no hit, first stays -1 and the check fails.
    for (int x = 377; x < 514 && first < 0; ++x)
      for (int y = c.y; y < c.y + 8; ++y)
        if (at(x, y) != kBlue) first = x;
    EXPECT_EQ(first, c.x + bearing);
  }
}

struct DateCase {
  // The fields are year, month, day and weekday, with Sunday as 0: {2002, 3, 5, 2} is Tuesday, 5
  // March. The cases cover all seven weekday names, and the date line shows day and month without
  // leading zeros.
  platform::Date date;
  std::string_view dayLine, dateLine;
};

TEST_F(WidgetsTest, StatusBarPanelsAndTheDateReadOnce) {
  const DateCase cases[] = {
      {{2002, 3, 5, 2}, "Hoy es martes", "5 / 3 / 2002"},
      {{1999, 12, 31, 5}, "Hoy es viernes", "31 / 12 / 1999"},
      {{2024, 1, 7, 0}, "Hoy es domingo", "7 / 1 / 2024"},
      {{2024, 1, 8, 1}, "Hoy es lunes", "8 / 1 / 2024"},
      {{2025, 10, 1, 3}, "Hoy es miercoles", "1 / 10 / 2025"},
      {{2025, 10, 2, 4}, "Hoy es jueves", "2 / 10 / 2025"},
      {{2025, 10, 4, 6}, "Hoy es sabado", "4 / 10 / 2025"},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(std::string(c.dayLine));
    backend.date = c.date;
    backend.todayCalls = 0;
    Screen want(gfx::kWidth * gfx::kHeight, kBlack);
    // The raised outer panel must be painted first, because its grey face would cover the three
    // sunken panels inside it.
    paintPanel(want, 5, 420, 635, 475, false);
    paintPanel(want, 10, 425, 370, 470, true);
    paintPanel(want, 375, 425, 515, 470, true);
    paintPanel(want, 520, 425, 630, 470, true);
    probe::paint(want, probe::mask({gfx::kSmallFont, 4, 535, 430, c.dayLine}), kBlue);
    probe::paint(want, probe::mask({gfx::kSmallFont, 4, 535, 450, c.dateLine}), kBlue);
    ui::drawStatusBar();
    // One read has to serve both lines; with two, a change of day between them could pair one
    // day's name with the next day's date.
    EXPECT_EQ(backend.todayCalls, 1);
    EXPECT_EQ(probe::differences(probe::snapshot(), want), "");
  }
}

TEST_F(WidgetsTest, HelpLineReplacesThePanelTextInMagenta) {
  struct Case {
    ui::HelpTopic topic;
    std::vector<Text> lines;
  };
  // A single line stands at y = 440, two lines at 430 and 450. The first topic has its last field
  // true and is still drawn in size 4; EachWidgetLeavesItsStateInEffect shows size 5 left in
  // effect after such a topic.
  const Case cases[] = {
      {{{{85, "Permite escoger entre tutor o asesor"}}, 1, true},
       {{gfx::kSmallFont, 4, 85, 440, "Permite escoger entre tutor o asesor"}}},
      {{{{80, "Muestra un registro que este dado de alta "}, {120, "exclusivamente para consulta"}},
        2,
        false},
       {{gfx::kSmallFont, 4, 80, 430, "Muestra un registro que este dado de alta "},
        {gfx::kSmallFont, 4, 120, 450, "exclusivamente para consulta"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lines[0].text));
    Screen want(gfx::kWidth * gfx::kHeight, kBlack);
    probe::fillRect(want, 11, 426, 369, 469, kGrey);
    for (const Text& t : c.lines) probe::paint(want, probe::mask(t), gfx::kMagenta);
    // Old text in the panel goes; the panel's frame is not touched.
    probe::fill(kBlack);
    // Red stands in for old text across the inside of the panel. Any pixel the widget fails to
    // clear shows up as a difference, as does one it touches in the black around it.
    gfx::setfillstyle(gfx::kSolidFill, gfx::kRed);
    gfx::bar(11, 426, 369, 469);
    ui::showHelpLine(c.topic);
    EXPECT_EQ(probe::differences(probe::snapshot(), want), "");
  }
}

TEST_F(WidgetsTest, BannerShadowsUnderTheWhiteTexts) {
  Screen want(gfx::kWidth * gfx::kHeight, kBlack);
  paintPanel(want, 5, 5, 635, 45, true);
  // The blue starts on row 5, so it covers the panel's top side between the corners but leaves the
  // left, right and bottom sides. That is why 320,5 is checked as blue below and 5,5 as dark grey.
  probe::fillRect(want, 6, 5, 634, 44, kBlue);
  const Text shadows[] = {{gfx::kDefaultFont, 0, 167, 9, "VALDORIA"},
                          {gfx::kDefaultFont, 0, 97, 31, "MIRABETO"},
                          {gfx::kTriplexScriptFont, 4, 12, 7, "KENU"},
                          {gfx::kTriplexScriptFont, 4, 542, 7, "ORVI"}};
  const Text texts[] = {{gfx::kTriplexScriptFont, 4, 10, 5, "KENU"},
                        {gfx::kTriplexScriptFont, 4, 540, 5, "ORVI"},
                        {gfx::kDefaultFont, 0, 165, 8, "VALDORIA"},
                        {gfx::kDefaultFont, 0, 95, 30, "MIRABETO"}};
  // Shadows lie 2 pixels right of their texts, and 2 down for the large font or 1 down for the
  // default one. They overlap the letters, so the white must be painted after the light blue.
  for (const Text& t : shadows) probe::paint(want, probe::mask(t), gfx::kLightBlue);
  for (const Text& t : texts) probe::paint(want, probe::mask(t), kWhite);
  ui::drawBanner();
  const Screen got = probe::snapshot();
  EXPECT_EQ(probe::differences(got, want), "");
  // The frame's own pixels at the corners, and both layers visible.
  EXPECT_EQ(at(got, 5, 5), kDark);
  EXPECT_EQ(at(got, 5, 45), kDark);
  EXPECT_EQ(at(got, 635, 45), kWhite);
  EXPECT_EQ(at(got, 320, 5), kBlue);
  long shadow = 0, white = 0;
  for (int y = 5; y <= 45; ++y)
    for (int x = 6; x <= 634; ++x)
      shadow += at(got, x, y) == gfx::kLightBlue, white += at(got, x, y) == kWhite;
  EXPECT_GT(shadow, 0);
  EXPECT_GT(white, 0);
}

// What each widget leaves in effect. -1: the value the widget found.
struct LeavesCase {
  const char* name;
  // The draw is stored as a function so that it runs after the state has been dirtied, not while
  // the table is being built.
  std::function<void()> draw;
  int colour, fillStyle, fillColour, lineStyle, font, size;
};

TEST_F(WidgetsTest, EachWidgetLeavesItsStateInEffect) {
  const int S = gfx::kSolidFill, SL = gfx::kSolidLine, F2 = gfx::kSmallFont, F0 = gfx::kDefaultFont;
  // The last two help-line cases capture these topics by reference, so they must outlive the
  // table.
  const ui::HelpTopic small{{{20, "a"}, {20, "b"}}, 2, false};
  const ui::HelpTopic large{{{20, "a"}}, 1, true};
  const LeavesCase cases[] = {
      {"drawPanel", [] { ui::drawPanel(10, 10, 50, 50, true); }, 1, S, 7, -1, -1, -1},
      {"clearWorkArea", [] { ui::clearWorkArea(); }, -1, S, 7, -1, -1, -1},
      {"drawCenteredTitle", [] { ui::drawCenteredTitle(105, "T"); }, 15, -1, -1, -1, F2, 5},
      {"drawButton", [] { ui::drawButton(10, 10, "Aceptar"); }, 8, S, 7, -1, F2, 4},
      {"pressButton", [] { ui::pressButton(10, 10, "Aceptar"); }, 8, S, 7, -1, F2, 4},
      {"drawInputBox", [] { ui::drawInputBox(10, 10, 4); }, 1, S, 15, SL, -1, -1},
      {"drawFocusFrame", [] { ui::drawFocusFrame(10, 10, "Salir", 7); }, 7, -1, -1, SL, -1, -1},
      {"drawKeyHints none", [] { ui::drawKeyHints(false, false, false, false); }, -1, S, 1, -1, F0,
       0},
      {"drawKeyHints esc", [] { ui::drawKeyHints(true, false, false, false); }, 10, S, 1, -1, F0,
       0},
      {"drawKeyHints upDown", [] { ui::drawKeyHints(false, false, false, true); }, 10, S, 1, -1, F0,
       0},
      {"drawStatusBar", [] { ui::drawStatusBar(); }, 1, S, 7, -1, F2, 4},
      {"showHelpLine small", [&] { ui::showHelpLine(small); }, 15, S, 7, -1, F2, 4},
      {"showHelpLine large", [&] { ui::showHelpLine(large); }, 15, S, 7, -1, F2, 5},
      {"drawBanner", [] { ui::drawBanner(); }, 15, S, 1, -1, F0, 0},
  };
  for (const LeavesCase& c : cases) {
    SCOPED_TRACE(c.name);
    probe::dirtyState();
    // A copy is needed here: drawState is read again after the draw, and a reference would show
    // the new values on both sides of the comparison.
    const gfx::DrawState before = gfx::drawState();
    c.draw();
    const gfx::DrawState& s = gfx::drawState();
    // For clearWorkArea the colour is -1, so the colour found before the draw must still be there;
    // its fill colour 7 must have replaced the dirtied one.
    auto want = [](int expected, int found) { return expected < 0 ? found : expected; };
    EXPECT_EQ(s.colour, want(c.colour, before.colour));
    EXPECT_EQ(s.fillStyle, want(c.fillStyle, before.fillStyle));
    EXPECT_EQ(s.fillColour, want(c.fillColour, before.fillColour));
    EXPECT_EQ(s.lineStyle, want(c.lineStyle, before.lineStyle));
    EXPECT_EQ(s.font, want(c.font, before.font));
    EXPECT_EQ(s.textSize, want(c.size, before.textSize));
    // Direction has no column in the table. Widgets that leave the text style alone are held to 0
    // as well, so dirtyState has to leave the direction at 0.
    EXPECT_EQ(s.direction, 0);
  }
}

}  // namespace
