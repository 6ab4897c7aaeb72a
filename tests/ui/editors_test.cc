// The field editors driven by scripted keys on the test framebuffer: what
// each leaves in the field, in the key variable and on the screen.
#include "ui/editors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "support/fake_backend.h"

namespace {

using namespace std::string_literals;

// Extended keys: the zero byte, then the scan code.
const std::string kUp = "\0\x48"s, kDown = "\0\x50"s, kLeft = "\0\x4B"s, kRight = "\0\x4D"s;
// The s suffix matters: it keeps the leading zero byte, while a plain literal would end there and
// give an empty string. The second bytes are also the codes of the letters G, O, S and R, so an
// editor that lost track of the zero would insert them.
const std::string kHome = "\0\x47"s, kEnd = "\0\x4F"s, kDel = "\0\x53"s, kIns = "\0\x52"s;
// Second bytes again double as typed characters: I, Q, the semicolon, A and D.
const std::string kPgUp = "\0\x49"s, kPgDn = "\0\x51"s, kF1 = "\0\x3B"s, kF7 = "\0\x41"s,
                  kF10 = "\0\x44"s;
// One byte each: 13, 27 and 8. The first two are also the values the cases expect in the key
// variable after Enter and Esc.
const std::string kEnter = "\r", kEsc = "\x1B", kBksp = "\b";

// The field under test, and a spare box where the expected look is drawn.
constexpr int kX = 100, kY = 200;
// 100 rows below the field. A box reaches from 6 rows above its y to 20 below, so the two cover
// rows 194 to 220 and 294 to 320 and drawing in one leaves the other alone.
constexpr int kRefY = 300;
// Wide enough for the longest field here: 30 characters at a 6-pixel pitch take 180 pixels, which
// leaves room for the cursor cell after them.
constexpr int kBoxW = 200;

// Paints the rectangle that differsFrom compares, margins included, so a change to its bounds must
// be made in both. The solid white fill style stays set afterwards.
void whiteBox(int y) {
  gfx::setfillstyle(gfx::kSolidFill, gfx::kWhite);
  gfx::bar(kX - 10, y - 6, kX + kBoxW, y + 20);
}

// Compares the field box with the spare box after drawing there, at the
// given pitch, what typing the text shows. Each typed character is drawn over
// a white eraser cell, which takes the pixels a stroked glyph may reach into
// the next cell; the last eraser stands where the cursor was. Trailing blanks
// are positions never reached. Without erasers: the text drawn one character
// at a time.
std::string differsFrom(std::string_view text, int pitch, int colour, bool erasers) {
  // For an empty or all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so
  // nothing is drawn. "98" followed by six blanks is cut to 2 characters; leading blanks stay and
  // keep their cells.
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  whiteBox(kRefY);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  int pen = kX;
  for (char c : text) {
    // The eraser has to come before its character, or it would wipe the glyph just drawn. It may
    // still cover pixels of the previous glyph, which is the effect being reproduced.
    if (erasers) {
      gfx::setcolor(gfx::kWhite);
      gfx::outtextxy(pen, kRefY, "\xDB");
    }
    // Set again for every character because the eraser leaves the colour white.
    gfx::setcolor(colour);
    // One character per call, so that the pen moves by the pitch and not by the widths the font
    // gives its glyphs.
    gfx::outtextxy(pen, kRefY, std::string_view(&c, 1));
    pen += pitch;
  }
  if (erasers) {
    gfx::setcolor(gfx::kWhite);
    gfx::outtextxy(pen, kRefY, "\xDB");
  }
  // Walks both boxes in step over the whole white rectangle, so a stray pixel in the margins
  // counts as a difference too. The first mismatch is reported with x on the screen and y relative
  // to the field.
  for (int dy = -6; dy <= 20; ++dy)
    for (int x = kX - 10; x <= kX + kBoxW; ++x) {
      int got = gfx::getpixel(x, kY + dy), want = gfx::getpixel(x, kRefY + dy);
      if (got != want)
        return "at (" + std::to_string(x) + ", y+" + std::to_string(dy) + "): got " +
               std::to_string(got) + " want " + std::to_string(want);
    }
  return "";
}
// For text the editors drew themselves with an eraser under each character. The result is empty
// when the boxes agree, so tests compare it with "" and a failure prints the pixel.
std::string differsFromTyped(std::string_view text, int pitch, int colour) {
  return differsFrom(text, pitch, colour, true);
}
// For text drawn without erasers: editMatricula's, and what drawSpacedText and drawDateText put on
// the screen.
std::string differsFromDrawn(std::string_view text, int pitch, int colour) {
  return differsFrom(text, pitch, colour, false);
}

// Pixels of colour c in the character cell at (x, y), relative to it.
std::vector<std::pair<int, int>> ink(int x, int y, int width, int c) {
  // Scans from 4 rows above y to 18 below, which stays inside the rows whiteBox paints; a pixel
  // outside that band is not found.
  std::vector<std::pair<int, int>> out;
  for (int dy = -4; dy <= 18; ++dy)
    for (int dx = 0; dx < width; ++dx)
      if (gfx::getpixel(x + dx, y + dy) == c) out.push_back({dx, dy});
  return out;
}

// The pixels a glyph lights, relative to where it is drawn, measured in the
// spare box.
std::vector<std::pair<int, int>> glyphInk(std::string_view glyph) {
  // The glyph needs a clean white background, or dark grey left from an earlier comparison would
  // be counted as its own. Measuring changes the fill style, text style and colour, so checks of
  // the state an editor left must come first.
  whiteBox(kRefY);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::setcolor(gfx::kDarkGrey);
  gfx::outtextxy(kX, kRefY, glyph);
  // The scan begins 10 pixels left of the pen to catch a glyph that reaches back. Subtracting 10
  // then makes the offsets relative to the pen, from -10 to 19.
  auto pixels = ink(kX - 10, kRefY, 30, gfx::kDarkGrey);
  for (auto& p : pixels) p.first -= 10;
  whiteBox(kRefY);
  return pixels;
}

// True when every pixel the glyph would light at (pen, kY) is white.
bool whiteUnder(std::string_view glyph, int pen, int y = kY) {
  auto pixels = glyphInk(glyph);
  // A glyph that lights nothing would pass the loop below without a single pixel being looked at,
  // so it counts as a failure.
  if (pixels.empty()) return false;
  for (auto [dx, dy] : pixels)
    if (gfx::getpixel(pen + dx, y + dy) != gfx::kWhite) return false;
  return true;
}
// Tests the pixels of character 0xB3, the vertical bar of code page 437, at the pen. A cursor left
// in its white phase passes as well, since on the white box it cannot be seen.
bool cursorGone(int pen) {
  return whiteUnder("\xB3", pen);
}

class EditorsTest : public ::testing::Test {
 protected:
  // Also called by the table tests before every row, because the framework runs it only once per
  // test. It repaints the screen and resets the drawing state but does not touch the keys waiting
  // in fake.
  void SetUp() override {
    ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
    gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
    gfx::bar(0, 0, gfx::kWidth - 1, gfx::kHeight - 1);
    // Has to follow the grey fill, which would otherwise cover it. Only the field's box is white;
    // the spare box is painted when a comparison needs it.
    whiteBox(kY);
    // A state no editor leaves, so that what they set shows.
    gfx::settextstyle(gfx::kGothicFont, 1, 2);
    // Red is also what the form text is drawn in by BackspaceErasesPreFilledCharacters, which
    // expects to find it again.
    gfx::setcolor(gfx::kRed);
  }
  // Call this before differsFrom or glyphInk: both select the small font at size 4 themselves, and
  // the check would then pass whatever the editor had left.
  void expectFieldTextStyle() {
    EXPECT_EQ(gfx::drawState().font, gfx::kSmallFont);
    EXPECT_EQ(gfx::drawState().direction, 0);
    EXPECT_EQ(gfx::drawState().textSize, 4);
  }

  // Lives through the whole test, so keys a row did not use stay queued until the loop clears
  // them.
  testing_support::FakeBackend fake;
};

// ---- editLetters, editText, editDigits ------------------------------------

enum class Free { kLetters, kText, kDigits };

struct FreeCase {
  const char* name;
  Free editor;
  // What the field holds before the edit. It is not drawn on the screen, so rows with a value here
  // skip the pixel checks.
  std::string prefill;
  int maxLen;
  // The key variable's value on entry. It matters to the editor: 0 there makes the first byte read
  // count as the second half of an extended key.
  uint8_t entryKey;
  // May go on after the key that ends the edit, as in "Ana", Tab, "Lopez"; the wanted field then
  // shows that the rest was not taken.
  std::string keys;
  std::string wantS;
  // 13 or 27 for Enter and Esc. For arrows it is the scan code, as 72 is 0x48 for Up; Tab gives 80
  // like Down and Shift+Tab 72 like Up.
  uint8_t wantKey;
};

void runFree(Free editor, ShortString<255>& s, int maxLen, uint8_t& key) {
  // The rows use lengths from 1 to 30, so the narrowing loses nothing.
  auto m = static_cast<uint8_t>(maxLen);
  switch (editor) {
    case Free::kLetters:
      ui::editLetters(s, kX, kY, m, key);
      break;
    case Free::kText:
      ui::editText(s, kX, kY, m, key);
      break;
    case Free::kDigits:
      ui::editDigits(s, kX, kY, m, key);
      break;
  }
}

// Five letters more than the 20-character fields take, so the tail from u to y must be dropped.
const std::string k25Letters = "abcdefghijklmnopqrstuvwxy";
const std::string k20Letters = k25Letters.substr(0, 20);

// With "abcdef" and a limit of 4, two Backspaces leave "abcd", still full, so x is refused; a
// third leaves "abc", y fits and z is refused, giving "abcy". With entry key 0, the letter H is
// byte 72 and so ends the edit as Up, while in "ab" the a is swallowed as an unknown scan code and
// only b is stored.
const FreeCase kFreeCases[] = {
    {"two words", Free::kLetters, "", 30, 13, "Ana Luz" + kEnter, "Ana Luz", 13},
    {"hyphen between words ignored", Free::kLetters, "", 30, 13, "Ana-Luz" + kEnter, "AnaLuz", 13},
    {"digits and others not letters", Free::kLetters, "", 30, 13, "a1/.,;\x87\x83z" + kEnter, "az",
     13},
    {"the Spanish letters by default", Free::kLetters, "", 30, 13,
     "a\xA4\x82\xA5\x90\x9A\xA0\xA1\xA2\xA3\x81z" + kEnter,
     "a\xA4\x82\xA5\x90\x9A\xA0\xA1\xA2\xA3\x81z", 13},
    {"Tab ends like Down", Free::kLetters, "", 20, 13, "Ana\tLopez", "Ana", 80},
    {"Shift+Tab ends like Up", Free::kLetters, "", 20, 13, "Ana\0\x0FLopez"s, "Ana", 72},
    {"a byte 15 alone is no Shift+Tab", Free::kLetters, "", 20, 13, "a\x0F" + kEnter, "a", 13},
    {"a letter the window could not type is not taken", Free::kLetters, "", 20, 13,
     "a\0\xF0"s + "b" + kEnter, "ab", 13},
    {"stops after maxLen", Free::kLetters, "", 20, 13, k25Letters + kEnter, k20Letters, 13},
    {"maxLen 1 takes one", Free::kLetters, "", 1, 13, "abc" + kEnter, "a", 13},
    {"full pre-filled takes nothing until Backspace", Free::kLetters, k20Letters, 20, 13,
     "z" + kBksp + "yz" + kEnter, k20Letters.substr(0, 19) + "y", 13},
    {"Backspace empties pre-filled", Free::kLetters, "sol", 20, 13,
     kBksp + kBksp + kBksp + kBksp + kEnter, "", 13},
    {"Backspace then retype", Free::kLetters, "", 20, 13, "abc" + kBksp + "d" + kEnter, "abd", 13},
    {"unchanged Enter keeps pre-filled", Free::kLetters, "Rosa", 20, 13, kEnter, "Rosa", 13},
    {"pre-filled is continued", Free::kLetters, "Ro", 20, 13, "sa" + kEnter, "Rosa", 13},
    {"Up ends with 72", Free::kLetters, "", 20, 13, "ab" + kUp + "cd", "ab", 72},
    {"Down ends with 80", Free::kLetters, "", 20, 13, "ab" + kDown, "ab", 80},
    {"Left ends with 75", Free::kLetters, "", 20, 13, "ab" + kLeft, "ab", 75},
    {"Right ends with 77", Free::kLetters, "", 20, 13, "ab" + kRight, "ab", 77},
    {"capitals H K M P are letters", Free::kLetters, "", 20, 13, "HKMP" + kEnter, "HKMP", 13},
    {"other extended keys insert nothing", Free::kLetters, "", 20, 13,
     "a" + kHome + kEnd + kDel + kIns + kPgUp + kPgDn + kF1 + kF7 + kF10 + "b" + kEnter, "ab", 13},
    {"Esc stores what was typed", Free::kLetters, "x", 20, 13, "yz" + kEsc, "xyz", 27},
    {"Enter on cleared field stores empty", Free::kLetters, "ab", 20, 13, kBksp + kBksp + kEnter,
     "", 13},
    {"zero left by the caller makes the first key extended", Free::kLetters, "", 20, 0,
     "H" + kEnter, "", 72},
    {"zero left by the caller: a letter is not taken", Free::kLetters, "", 20, 0, "ab" + kEnter,
     "b", 13},
    {"pre-filled longer than maxLen is kept", Free::kLetters, "abcdef", 4, 13, "x" + kEnter,
     "abcdef", 13},
    {"pre-filled longer than maxLen takes once shorter", Free::kLetters, "abcdef", 4, 13,
     kBksp + kBksp + "x" + kBksp + "yz" + kEnter, "abcy", 13},
    {"text takes digits letters and marks", Free::kText, "", 30, 13, "Av. 5-B/2" + kEnter,
     "Av. 5-B/2", 13},
    {"text ignores other marks", Free::kText, "", 30, 13, "a,b;c#\x87" + kEnter, "abc", 13},
    {"text ends on Tab", Free::kText, "", 30, 13, "7\t", "7", 80},
    {"digits end on Tab", Free::kDigits, "", 20, 13, "12\t3", "12", 80},
    {"text ends on Up", Free::kText, "", 30, 13, "7" + kUp, "7", 72},
    {"digits ignore letters blank and hyphen", Free::kDigits, "", 20, 13, "1a -2H.3" + kEnter,
     "123", 13},
    {"digits stop at 20", Free::kDigits, "", 20, 13, "1234567890123456789012345" + kEnter,
     "12345678901234567890", 13},
    {"digits end on Down", Free::kDigits, "", 20, 13, "12" + kDown, "12", 80},
    {"digits Esc", Free::kDigits, "55", 20, 13, "6" + kEsc, "556", 27},
};

TEST_F(EditorsTest, FreeTextKeySequences) {
  for (const FreeCase& c : kFreeCases) {
    SCOPED_TRACE(c.name);
    // Gives the row a clean box and a drawing state unlike the one the editor must leave;
    // otherwise the previous row's text and font could make this one pass.
    SetUp();
    // Rows that end early leave bytes behind, such as "cd" after Up, and the next row would read
    // them first.
    fake.keys.clear();
    fake.type(c.keys);
    // With room for 255 characters, maxLen is the only limit these rows can run into.
    ShortString<255> s(c.prefill);
    uint8_t key = c.entryKey;
    runFree(c.editor, s, c.maxLen, key);
    EXPECT_EQ(s.str(), c.wantS);
    EXPECT_EQ(key, c.wantKey);
    expectFieldTextStyle();
    // The editor does not draw a value that was already there, so with a prefill the box would
    // show only the typed part and not match wantS.
    if (c.prefill.empty()) {
      // What was typed shows at a 6-pixel pitch in dark grey, the cursor gone.
      EXPECT_EQ(differsFromTyped(c.wantS, 6, gfx::kDarkGrey), "");
      // The pen stands one pitch past the last character: "Ana Luz" has 7, so the cursor was at
      // 100 + 42 = 142.
      EXPECT_TRUE(cursorGone(kX + 6 * static_cast<int>(c.wantS.size())));
    }
  }
}

// "Ro" is stored but deliberately not drawn here. The box must therefore show two empty cells and
// then "sa" from kX + 12; a redraw by the editor would put ink in the first two.
TEST_F(EditorsTest, PreFilledValueIsNotRedrawn) {
  fake.type("sa" + kEnter);
  ShortString<255> s("Ro");
  uint8_t key = 13;
  ui::editLetters(s, kX, kY, 20, key);
  EXPECT_EQ(s.str(), "Rosa");
  EXPECT_EQ(differsFromTyped("  sa", 6, gfx::kDarkGrey), "");
}

TEST_F(EditorsTest, BackspaceErasesPreFilledCharacters) {
  // drawSpacedText uses the text style it finds, and SetUp has left the Gothic font selected.
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  ui::drawSpacedText(kX, kY, "Rosa");  // as the form shows the stored value
  fake.type(kBksp + kBksp + kEnter);
  ShortString<255> s("Rosa");
  uint8_t key = 13;
  ui::editLetters(s, kX, kY, 20, key);
  // Only the two erased cells change. "Ro" remains as the form drew it, in red and without
  // erasers, whereas a redraw by the editor would have turned it dark grey.
  EXPECT_EQ(s.str(), "Ro");
  EXPECT_EQ(differsFromDrawn("Ro", 6, gfx::kRed), "");  // the colour drawSpacedText found
}

TEST_F(EditorsTest, FieldIsWrittenOnlyWhenTheEditEnds) {
  fake.type("abc");  // then the keyboard runs dry
  ShortString<255> s("xy");
  uint8_t key = 13;
  // Running out of keys surfaces as QuitRequested from inside the editor, so this edit is
  // abandoned without an ending key. The field must still hold "xy", not "xyabc".
  EXPECT_THROW(ui::editText(s, kX, kY, 20, key), platform::QuitRequested);
  EXPECT_EQ(s.str(), "xy");
}

TEST_F(EditorsTest, NeverReadsOrWritesPastTheField) {
  ShortString<4> s("abcd");
  // The length byte claims more than the 4 characters of storage, so an editor that believed it
  // would work beyond the array. Cut to 4, the value is "abcd"; Backspace leaves "abc", x fills it
  // again, and y and z are refused although maxLen allows 50.
  s.len = 200;  // as a foreign file could hold it
  fake.type(kBksp + "xyz" + kEnter);
  uint8_t key = 13;
  ui::editLetters(s, kX, kY, 50, key);  // maxLen beyond the capacity
  EXPECT_EQ(s.len, 4);
  EXPECT_EQ(s.str(), "abcx");
}

// Each editor but editMatricula draws the eraser under every typed character
// and at the pen when it ends: on a grey background (no input box) these
// show as white cells.
TEST_F(EditorsTest, ErasersShowOnAGreyBackground) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas capture nothing. Each brings a field
    // of its own size and drops it afterwards: only the screen and the key are looked at.
    void (*edit)(uint8_t&);
    std::string keys;
    int pitch, cells;  // pitch, and the cells drawn before the pen
  };
  // The date row types two digits but counts three cells, because the slash after the day is
  // placed by the editor and gets an eraser too.
  const Case cases[] = {
      {"letters",
       [](uint8_t& k) {
         ShortString<20> s;
         ui::editLetters(s, kX, kY, 20, k);
       },
       "G" + kEnter, 6, 1},
      {"rfc",
       [](uint8_t& k) {
         ShortString<13> s;
         ui::editRfc(s, kX, kY, k);
       },
       "G" + kEnter, 8, 1},
      {"date",
       [](uint8_t& k) {
         ShortString<8> s;
         ui::editDate(s, kX, kY, k);
       },
       "31" + kEnter, 8, 3},
  };
  // Measured once, before the loop: glyphInk paints the spare box white, and the grey fill in each
  // round covers that again.
  const auto block = glyphInk("\xDB");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Covers the white box SetUp has just painted. On white the erasers could not be told from the
    // background.
    gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
    gfx::bar(0, 0, gfx::kWidth - 1, gfx::kHeight - 1);
    fake.type(c.keys);
    uint8_t key = 13;
    c.edit(key);
    EXPECT_EQ(key, 13);
    // The closing eraser, one cell past the last one drawn; for the date that is at 100 + 8 * 3 =
    // 124.
    EXPECT_TRUE(whiteUnder("\xDB", kX + c.pitch * c.cells));
    // Each drawn cell: white but for its character.
    for (int cell = 0; cell < c.cells; ++cell)
      for (auto [dx, dy] : block) {
        int colour = gfx::getpixel(kX + c.pitch * cell + dx, kY + dy);
        // Light grey is the colour that must not appear: it would mean the background shows
        // through where the eraser should have been.
        EXPECT_TRUE(colour == gfx::kWhite || colour == gfx::kDarkGrey) << cell << ": " << dx;
      }
  }
}

// Backspace erases at the cursor and at the character, each time also 3
// pixels lower.
TEST_F(EditorsTest, BackspaceErasesThreePixelsLowerToo) {
  // Grey again, so that white pixels can only come from the editor's erasers.
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(0, 0, gfx::kWidth - 1, gfx::kHeight - 1);
  fake.type("ab" + kBksp + kEnter);
  ShortString<20> s;
  uint8_t key = 13;
  ui::editLetters(s, kX, kY, 20, key);
  EXPECT_EQ(s.str(), "a");
  // kX + 6 is the cell of the deleted b and kX + 12 is where the cursor stood after it. The final
  // eraser at kX + 6 explains white at kY only, so the rows 3 lower are what show Backspace's own
  // work.
  for (int pen : {kX + 6, kX + 12}) {
    EXPECT_TRUE(whiteUnder("\xDB", pen, kY));
    EXPECT_TRUE(whiteUnder("\xDB", pen, kY + 3));
  }
}

// Looks at the screen at every blink step's wait.
class WaitSpy : public testing_support::FakeBackend {
 public:
  explicit WaitSpy(std::function<bool()> probe) : probe_(std::move(probe)) {}
  bool waitForKey(unsigned ms) override {
    // Sampled before the wait, so an entry shows the screen as the blink step has just drawn it,
    // not as it is when the wait is over.
    seen.push_back(probe_());
    return FakeBackend::waitForKey(ms);
  }
  std::vector<bool> seen;

 private:
  std::function<bool()> probe_;
};

// The cursor blinks dark grey then white, 20 ms each, one poll per cycle,
// while no key is waiting; the key that comes at 100 ms, in the third
// cycle's dark step, ends that step at once and is read with the cursor
// white. No plain delay.
TEST(EditorsBlinkTest, CursorBlinksUntilAKeyComes) {
  // These tests use no fixture, since they need a backend of their own kind or timing; the
  // graphics and the box are therefore prepared by hand.
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  whiteBox(kY);
  // True while there is dark grey in the first character cell. The field is empty, so that can
  // only be the cursor.
  WaitSpy spy([] { return !ink(kX, kY, 6, gfx::kDarkGrey).empty(); });
  spy.wait(100);
  spy.type(kEnter);
  ShortString<20> s;
  uint8_t key = 13;
  ui::editLetters(s, kX, kY, 20, key);
  // The steps begin at 0, 20, 40, 60 and 80 ms, dark ones first; the fifth is the one running when
  // the key comes at 100. The outer parentheses keep the preprocessor from splitting the macro's
  // arguments at the commas inside the braces.
  EXPECT_EQ(spy.seen, (std::vector<bool>{true, false, true, false, true}));
  // Round brackets make this five waits of 20 ms, not a list holding 5 and 20.
  EXPECT_EQ(spy.waits, (std::vector<unsigned>(5, 20)));
  EXPECT_TRUE(spy.delays.empty());
  EXPECT_EQ(spy.polls, 3);
  EXPECT_EQ(spy.nowMs, 100u);
  EXPECT_TRUE(cursorGone(kX));
}

// A burst typed far faster than the blink: every key is taken the moment it
// comes, in order, and the field shows exactly what typing it slowly shows.
TEST(EditorsBlinkTest, BurstFasterThanTheBlinkIsTakenAtOnceInOrder) {
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  whiteBox(kY);
  testing_support::FakeBackend fake;
  const std::string burst = "Maria Fernanda de la Luz";
  for (char c : burst) {
    // With 24 letters and Enter the script lasts 25 * 2 = 50 ms, under three blink steps. An
    // editor that sat out a 20 ms step before looking for a key would push the clock past that.
    fake.wait(2);  // a key every 2 ms
    fake.type(std::string(1, c));
  }
  fake.wait(2);
  fake.type(kEnter);
  ShortString<30> s;
  uint8_t key = 13;
  ui::editLetters(s, kX, kY, 30, key);
  EXPECT_EQ(s.str(), burst);
  EXPECT_EQ(key, 13);
  // Each key was read when it came: the last one at 2 ms a key.
  EXPECT_EQ(fake.nowMs, 2u * (burst.size() + 1));
  EXPECT_EQ(differsFromTyped(burst, 6, gfx::kDarkGrey), "");
}

// ---- editMatricula ------------------------------------------------------------

struct CodeCase {
  const char* name;
  std::string prefill;  // editDate only
  // As in FreeCase: 0 makes the first byte count as the second half of an extended key, which one
  // R.F.C. row uses.
  uint8_t entryKey;
  std::string keys;
  // The matricula and the date come back padded with blanks to 8 characters, while the R.F.C.
  // keeps the length typed, 12 in the row that stops short.
  std::string wantS;
  uint8_t wantKey;
  bool wantResult;  // editMatricula and editRfc
};

// In "98313" plus "2005", the first 3 is refused at position 3, the 1 is taken and brings the H,
// and the second 3 is refused at position 5, giving "981H2005". After "981H" one Backspace removes
// both H and 1, so 5 is refused and 2 taken at position 3. The wanted result tells whether all
// eight positions are filled, not how the edit ended: Esc on a full field still gives true.
const CodeCase kMatriculaCases[] = {
    {"complete with automatic H", "", 13, "9812005" + kEnter, "981H2005", 13, true},
    {"3 refused at positions 3 and 5", "", 13,
     "98313"
     "2005" +
         kEnter,
     "981H2005", 13, true},
    {"letters refused everywhere", "", 13, "a9H8h1Hx2005" + kEnter, "981H2005", 13, true},
    {"Backspace after H takes two back", "", 13,
     "981" + kBksp +
         "52"
         "1005" +
         kEnter,
     "982H1005", 13, true},
    {"Backspace after H then Enter", "", 13, "981" + kBksp + kEnter, "98      ", 13, false},
    {"Backspace in the last digits", "", 13, "9812005" + kBksp + "7" + kEnter, "981H2007", 13,
     true},
    {"Backspace on empty field", "", 13, kBksp + "9812005" + kEnter, "981H2005", 13, true},
    {"Enter after seven positions", "", 13,
     "98120"
     "0" +
         kEnter,
     "981H200 ", 13, false},
    {"Esc after eight positions", "", 13, "9812005" + kEsc, "981H2005", 27, true},
    {"Esc incomplete", "", 13, "98" + kEsc, "98      ", 27, false},
    {"arrows neither move nor end", "", 13,
     "98" + kUp + kLeft + kRight + kDown + kHome + "12005" + kEnter, "981H2005", 13, true},
    {"extended key with a digit code counts", "", 13, "9"s + '\0' + "812005" + kEnter, "981H2005",
     13, true},
    {"full field ignores further digits", "", 13, "98120057" + kEnter, "981H2005", 13, true},
    {"Enter at once", "", 13, kEnter, "        ", 13, false},
};

TEST_F(EditorsTest, MatriculaKeySequences) {
  for (const CodeCase& c : kMatriculaCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fake.keys.clear();
    fake.type(c.keys);
    ShortString<8> s;
    uint8_t key = c.entryKey;
    EXPECT_EQ(ui::editMatricula(s, kX, kY, key), c.wantResult);
    EXPECT_EQ(s.str(), c.wantS);
    EXPECT_EQ(key, c.wantKey);
    expectFieldTextStyle();
    // Brown at a 7-pixel pitch; the cursor left in its white phase.
    EXPECT_EQ(differsFromDrawn(c.wantS, 7, gfx::kBrown), "");
  }
}

// The H must be on the screen once the third digit is in, not when a fourth key arrives.
TEST_F(EditorsTest, MatriculaDrawsTheHWithoutReadingAKey) {
  fake.type("981");  // and nothing more: the next read ends the run
  ShortString<8> s;
  uint8_t key = 13;
  EXPECT_THROW(ui::editMatricula(s, kX, kY, key), platform::QuitRequested);
  // One read for each digit typed, so the H itself used none.
  EXPECT_EQ(fake.reads, 3);
  EXPECT_EQ(differsFromDrawn("981H", 7, gfx::kBrown), "");
}

TEST(EditorsBlinkTest, MatriculaHComesAfterOneBlinkCycle) {
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  whiteBox(kY);
  // The fourth cell starts at 3 * 7 = 21 pixels. Brown is the colour of the characters, not of the
  // cursor, so ink there means the H.
  WaitSpy spy([] { return !ink(kX + 21, kY, 7, gfx::kBrown).empty(); });
  spy.type("981");
  spy.wait(200);  // the H must not wait for this key
  spy.type("2005" + kEnter);
  ShortString<8> s;
  uint8_t key = 13;
  EXPECT_TRUE(ui::editMatricula(s, kX, kY, key));
  EXPECT_EQ(s.str(), "981H2005");
  // A step cut short by each waiting digit, a whole cycle for the H: absent
  // at the first 5 steps.
  ASSERT_GT(spy.seen.size(), 6u);
  // Three steps for the digits and two for the full cycle make five without the H, so the first
  // true has index 5. Had it not been seen, the search would give the vector's size, which the
  // check above has already put over 6.
  EXPECT_EQ(std::find(spy.seen.begin(), spy.seen.end(), true) - spy.seen.begin(), 5);
}

// ---- editRfc ------------------------------------------------------------------

const CodeCase kRfcCases[] = {
    {"complete, upper-cased", "", 13, "gaLa850101xy9" + kEnter, "GALA850101XY9", 13, true},
    {"digits refused in 1-4", "", 13, "g1a2l3a850101AB1" + kEnter, "GALA850101AB1", 13, true},
    {"month 13 impossible", "", 13,
     "GALA8513"
     "2"
     "01ABC" +
         kEnter,
     "GALA851201ABC", 13, true},
    {"month 00 impossible", "", 13,
     "GALA8500"
     "9"
     "01ABC" +
         kEnter,
     "GALA850901ABC", 13, true},
    {"month tens 2 refused", "", 13,
     "GALA852"
     "1101ABC" +
         kEnter,
     "GALA851101ABC", 13, true},
    {"day 00 impossible", "", 13,
     "GALA85010"
     "0"
     "5ABC" +
         kEnter,
     "GALA850105ABC", 13, true},
    {"day 32 impossible", "", 13,
     "GALA85013"
     "2"
     "1ABC" +
         kEnter,
     "GALA850131ABC", 13, true},
    {"day 4x impossible", "", 13,
     "GALA8501"
     "4"
     "29ABC" +
         kEnter,
     "GALA850129ABC", 13, true},
    {"day 1x and 2x take any digit, no letter", "", 13,
     "GALA85011a9"
     "ABC" +
         kEnter,
     "GALA850119ABC", 13, true},
    {"Enter with 12 characters", "", 13, "GALA850101AB" + kEnter, "GALA850101AB", 13, false},
    {"Esc complete", "", 13, "GALA850101ABC" + kEsc, "GALA850101ABC", 27, true},
    {"Backspace", "", 13, "GALX" + kBksp + "A850101ABC" + kEnter, "GALA850101ABC", 13, true},
    {"Backspace on empty", "", 13, kBksp + "GALA850101ABC" + kEnter, "GALA850101ABC", 13, true},
    {"extended keys ignored in 1-4, arrows never end", "", 13,
     kUp + kDown + "GA" + kLeft + "LA" + kRight + "850101ABC" + kEnter, "GALA850101ABC", 13, true},
    {"second byte of arrows taken as letters in 11-13", "", 13,
     "GALA850101" + kUp + kLeft + kRight + kEnter, "GALA850101HKM", 13, true},
    {"zero left by the caller: first letter is not taken", "", 0, "XGALA850101ABC" + kEnter,
     "GALA850101ABC", 13, true},
    {"full field ignores further keys", "", 13, "GALA850101ABCD" + kEnter, "GALA850101ABC", 13,
     true},
    {"N tilde and & in 1-4 by default, n tilde as its capital", "", 13, "\xA4u&a850101AB1" + kEnter,
     "\xA5U&A850101AB1", 13, true},
    {"N tilde and & only in 1-4", "", 13, "MUNA850101\xA5&AB1" + kEnter, "MUNA850101AB1", 13, true},
    {"other accented letters refused", "", 13, "\xA0\x90GALA850101AB1" + kEnter, "GALA850101AB1",
     13, true},
};

// For "GALA8513201ABC" the month's 1 is taken, 3 refused because 13 is no month, and 2 completes
// 12, giving "GALA851201ABC". In the last three positions letters are allowed, so the scan codes
// of Up, Left and Right land there as H, K and M, while in the first four the same arrows leave
// nothing.
TEST_F(EditorsTest, RfcKeySequences) {
  for (const CodeCase& c : kRfcCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fake.keys.clear();
    fake.type(c.keys);
    ShortString<13> s;
    uint8_t key = c.entryKey;
    // True only for the rows with 13 characters, whether Enter or Esc ended them.
    EXPECT_EQ(ui::editRfc(s, kX, kY, key), c.wantResult);
    EXPECT_EQ(s.str(), c.wantS);
    EXPECT_EQ(key, c.wantKey);
    expectFieldTextStyle();
    EXPECT_EQ(differsFromTyped(c.wantS, 8, gfx::kDarkGrey), "");
    // For a complete code the pen is at 100 + 8 * 13 = 204, still inside the white box.
    EXPECT_TRUE(cursorGone(kX + 8 * static_cast<int>(c.wantS.size())));
  }
}

// ---- Letters a field does not take ------------------------------------------

// The help panel (its text area) as each key is read.
class PanelSpy : public testing_support::FakeBackend {
 public:
  uint8_t readKey() override {
    // Taken before the key is handed over, so entry i shows what the editor made of the keys
    // before read i.
    panels.push_back(panel());
    return FakeBackend::readKey();
  }
  // Static, so that the test can also take the same picture before the editor starts and after it
  // returns. The rectangle is the one drawPanelText fills; if they differ, the comparison misses
  // part of the text.
  static std::vector<uint8_t> panel() {
    std::vector<uint8_t> out;
    for (int y = 426; y <= 469; ++y)
      for (int x = 11; x <= 369; ++x) out.push_back(static_cast<uint8_t>(gfx::getpixel(x, y)));
    return out;
  }
  std::vector<std::vector<uint8_t>> panels;
};

long magentaIn(const std::vector<uint8_t>& panel) {
  return std::count(panel.begin(), panel.end(), gfx::kMagenta);
}

// The panel's own text, as a screen leaves it before a field is edited.
void drawPanelText() {
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  // Clears the panel first, so the picture taken for one case holds nothing of the case before it.
  gfx::bar(11, 426, 369, 469);
  gfx::setcolor(gfx::kMagenta);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::outtextxy(60, 440, "Permite ingresar un nuevo registro");
}

TEST_F(EditorsTest, ALetterNotTakenIsNotedInTheHelpPanelUntilTheNextKey) {
  struct Case {
    const char* name;
    rules::Letters letters;
    bool rfc;
    // The check on the second byte below relies on this position: a zero there marks a letter that
    // comes as two bytes.
    std::string keys;  // the refused letter is the second key
    std::string want;
  };
  const Case cases[] = {
      {"n tilde under ascii", rules::Letters::kAscii, false,
       "a\xA4"
       "b" +
           kEnter,
       "ab"},
      {"a with circumflex under es", rules::Letters::kEs, false,
       "a\x83"
       "b" +
           kEnter,
       "ab"},
      {"A acute, which the window cannot type", rules::Letters::kEs, false,
       "a\0\xF0"s + "b" + kEnter, "ab"},
      {"N tilde in an R.F.C. under ascii", rules::Letters::kAscii, true,
       "G\xA5" + "ALA850101AB1"s + kEnter, "GALA850101AB1"},
      {"a acute in an R.F.C. under es", rules::Letters::kEs, true,
       "G\xA0" + "ALA850101AB1"s + kEnter, "GALA850101AB1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The letter set is shared by the editors and outlives the test, so it is put back right after
    // the edit, ahead of the checks, one of which can leave the test early.
    ui::setLetters(c.letters);
    drawPanelText();
    // The reference for the comparisons below; it must be taken after the text is drawn and before
    // the editor can write a note over it.
    const std::vector<uint8_t> own = PanelSpy::panel();
    // A new spy for each case, so that its pictures start at read 0.
    PanelSpy spy;
    spy.type(c.keys);
    uint8_t key = 13;
    std::string got;
    if (c.rfc) {
      ShortString<13> s;
      ui::editRfc(s, kX, kY, key);
      got = s.str();
    } else {
      ShortString<30> s;
      ui::editLetters(s, kX, kY, 30, key);
      got = s.str();
    }
    ui::setLetters(rules::kDefaultLetters);
    EXPECT_EQ(got, c.want);
    const std::size_t refusedRead = c.keys[1] == '\0' ? 2 : 1;  // the read of its last byte
    // Ensures a read after the one that shows the note, so the loop also sees the panel's own text
    // come back.
    ASSERT_GT(spy.panels.size(), refusedRead + 2);
    for (std::size_t i = 0; i < spy.panels.size(); ++i) {
      SCOPED_TRACE("read " + std::to_string(i));
      // For a, n tilde, b, Enter the refusal is read 1 and the note shows at read 2 only. When the
      // refused letter is a zero and a second byte, it is complete at read 2 and the note shows at
      // read 3.
      if (i == refusedRead + 1) {
        // The note instead of the panel's own text, for one key.
        EXPECT_NE(spy.panels[i], own);
        // A panel that was merely emptied would also differ from its own text, so there must be
        // writing in it as well.
        EXPECT_GT(magentaIn(spy.panels[i]), 100);
      } else {
        EXPECT_EQ(spy.panels[i], own);
      }
    }
    EXPECT_EQ(PanelSpy::panel(), own);
    expectFieldTextStyle();
  }
}

TEST_F(EditorsTest, AsciiKeepsTheOlderLetters) {
  ui::setLetters(rules::Letters::kAscii);
  // One stream feeds both editors: the first stops at its Enter and the second goes on from there.
  // The key variable then holds 13, so the second does not take its first byte for half of an
  // extended key.
  fake.type("a\xA4\x82\xA5z" + kEnter + "\xA5&GALA850101AB1" + kEnter);
  ShortString<30> s;
  uint8_t key = 13;
  ui::editLetters(s, kX, kY, 30, key);
  ShortString<13> rfc;
  // 40 rows lower, clear of the first field. Only the stored values are checked here, so the
  // missing white box does not matter.
  ui::editRfc(rfc, kX, kY + 40, key);
  ui::setLetters(rules::kDefaultLetters);
  EXPECT_EQ(s.str(), "az");
  EXPECT_EQ(rfc.str(), "GALA850101AB1");
}

// ---- editDate -----------------------------------------------------------------

const CodeCase kDateCases[] = {
    {"day month year with slashes", "", 13, "311299" + kEnter, "31/12/99", 13, false},
    {"4 as first digit refused", "", 13, "4311299" + kEnter, "31/12/99", 13, false},
    {"day 32 refused", "", 13,
     "321"
     "1299" +
         kEnter,
     "31/12/99", 13, false},
    {"day 00 refused", "", 13,
     "001"
     "1299" +
         kEnter,
     "01/12/99", 13, false},
    {"month 13 refused", "", 13,
     "3113"
     "299" +
         kEnter,
     "31/12/99", 13, false},
    {"month 00 refused", "", 13,
     "3100"
     "599" +
         kEnter,
     "31/05/99", 13, false},
    {"Backspace after slash takes the digit too", "", 13, "31" + kBksp + "01299" + kEnter,
     "30/12/99", 13, false},
    {"Backspace after second slash", "", 13, "3112" + kBksp + "099" + kEnter, "31/10/99", 13,
     false},
    {"Up ends with 72", "", 13, "31" + kUp + "12", "31/     ", 72, false},
    {"Down ends with 80", "", 13, "311" + kDown, "31/1    ", 80, false},
    {"Left and Right do nothing", "", 13, "31" + kLeft + "12" + kRight + "99" + kEnter, "31/12/99",
     13, false},
    {"typed P ends with 80", "", 13,
     "0"
     "P",
     "0       ", 80, false},
    {"typed H ends with 72", "", 13,
     "05"
     "H",
     "05/     ", 72, false},
    {"Esc", "", 13, "0503" + kEsc, "05/03/  ", 27, false},
    {"Enter on empty stores blanks", "", 13, kEnter, "        ", 13, false},
    {"full field ignores digits", "", 13, "3112995" + kEnter, "31/12/99", 13, false},
    {"stored date, new year", "31/12/99", 13, kBksp + kBksp + "05" + kEnter, "31/12/05", 13, false},
    {"stored date, Enter keeps it", "31/12/99", 13, kEnter, "31/12/99", 13, false},
    {"stored date, back to the month", "31/12/99", 13, kBksp + kBksp + kBksp + "099" + kEnter,
     "31/10/99", 13, false},
};

// Backspace after "31/" removes the slash and the 1, so "01299" completes "30/12/99". From a
// stored "31/12/99", three Backspaces remove 9, 9 and then slash with 2, leaving "31/1", and "099"
// makes "31/10/99". A typed P or H has the same code as Down or Up and ends the edit like them.
TEST_F(EditorsTest, DateKeySequences) {
  for (const CodeCase& c : kDateCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fake.keys.clear();
    fake.type(c.keys);
    ShortString<8> s(c.prefill);
    uint8_t key = c.entryKey;
    // The table's wantResult is not compared here; the date rows fill it with false only to
    // complete the struct.
    ui::editDate(s, kX, kY, key);
    EXPECT_EQ(s.str(), c.wantS);
    EXPECT_EQ(key, c.wantKey);
    expectFieldTextStyle();
    if (c.prefill.empty()) {
      EXPECT_EQ(differsFromTyped(c.wantS, 8, gfx::kDarkGrey), "");
      // The padding blanks were not typed, so the pen follows the last other character: 3 cells
      // for "31/" and blanks. An all-blank field gives npos + 1 = 0, which puts the cursor at kX.
      size_t typed = c.wantS.find_last_not_of(' ') + 1;
      EXPECT_TRUE(cursorGone(kX + 8 * static_cast<int>(typed)));
    }
  }
}

// As with the matricula's H: two digits, two reads, and the slash already drawn when the keys run
// out.
TEST_F(EditorsTest, DatePlacesTheSlashWithoutReadingAKey) {
  fake.type("31");
  ShortString<8> s;
  uint8_t key = 13;
  EXPECT_THROW(ui::editDate(s, kX, kY, key), platform::QuitRequested);
  EXPECT_EQ(fake.reads, 2);
  EXPECT_EQ(differsFromTyped("31/", 8, gfx::kDarkGrey), "");
}

TEST_F(EditorsTest, StoredDateIsContinuedWithoutRedrawing) {
  // The editors' own colour, so that the stored part and the newly typed "05" can be compared as
  // one text.
  gfx::setcolor(gfx::kDarkGrey);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  ui::drawDateText(kX, kY, "31/12/99");
  fake.type(kBksp + kBksp + "05" + kEnter);
  ShortString<8> s("31/12/99");
  uint8_t key = 13;
  ui::editDate(s, kX, kY, key);
  EXPECT_EQ(s.str(), "31/12/05");
  // The first six characters are still the form's drawing and the last two the editor's; they must
  // line up at the same 8-pixel pitch and leave nothing of the erased "99".
  EXPECT_EQ(differsFromTyped("31/12/05", 8, gfx::kDarkGrey), "");
}

// ---- drawSpacedText, drawDateText -------------------------------------------

TEST_F(EditorsTest, PitchedTextKeepsColourAndStyle) {
  struct Case {
    void (*draw)(int, int, std::string_view);
    int pitch;
  };
  for (Case c : {Case{ui::drawSpacedText, 6}, Case{ui::drawDateText, 8}}) {
    SetUp();
    // A colour SetUp does not set, so finding it afterwards shows that the function neither
    // changed nor reset it.
    gfx::setcolor(gfx::kMagenta);
    gfx::settextstyle(gfx::kSmallFont, 0, 4);
    c.draw(kX, kY, "a1/Z");
    // These checks come before the comparison, which sets colour and style itself.
    EXPECT_EQ(gfx::drawState().colour, gfx::kMagenta);
    EXPECT_EQ(gfx::drawState().font, gfx::kSmallFont);
    EXPECT_EQ(gfx::drawState().textSize, 4);
    EXPECT_EQ(differsFromDrawn("a1/Z", c.pitch, gfx::kMagenta), "");

    // Starts from a clean box again: an empty text must leave it entirely white.
    SetUp();
    c.draw(kX, kY, "");
    EXPECT_EQ(differsFromDrawn("", c.pitch, gfx::kMagenta), "");
  }
}

}  // namespace
