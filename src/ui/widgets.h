// The fixed screen frame and the widgets every screen is built from. Each
// widget draws at once and returns; it sets the colours and styles it needs
// and leaves them in effect (callers draw their next text with what it
// leaves; see each declaration).
#pragma once

#include <cstdint>
#include <string_view>

namespace ui {

// Leaves colour 1 (blue); fill solid light grey.
void drawPanel(int x1, int y1, int x2, int y2, bool sunken);
// Leaves fill solid light grey.
void clearWorkArea();
// Centred by 8 pixels a character. Leaves colour 15; small font size 5.
void drawCenteredTitle(int y, std::string_view text);
// Leaves colour 8; fill solid light grey; small font size 4.
void drawButton(int x, int y, std::string_view label);
// The pressed look for 200 ms, then drawButton. Leaves as drawButton.
void pressButton(int x, int y, std::string_view label);
// Leaves colour 1; fill solid white; solid line style.
void drawInputBox(int x, int y, int n);
// Leaves the given colour; solid line style.
void drawFocusFrame(int x, int y, std::string_view label, int colour);
// Leaves colour 10 once any line is drawn; fill solid blue; default font.
void drawKeyHints(bool esc, bool enter, bool leftRight, bool upDown);
// Reads the date once. Leaves colour 1; fill solid light grey; small font 4.
void drawStatusBar();
// Leaves colour 15; fill solid blue; default font size 0.
void drawBanner();

// Help topics for the help panel: one or two lines, each at its own x.
struct HelpLine {
  int x;
  std::string_view text;
};
struct HelpTopic {
  HelpLine lines[2];
  int lineCount;
  bool largeFont;  // menu bar, Profesor and Ayuda topics leave size 5
};
// Leaves colour 15; fill solid light grey; small font size 4, or 5 for
// topics with largeFont.
void showHelpLine(const HelpTopic& topic);

// The regions of the frame.
namespace frame {
constexpr int kWorkX1 = 1, kWorkY1 = 81, kWorkX2 = 640, kWorkY2 = 419;
}

}  // namespace ui
