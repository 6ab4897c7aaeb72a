// The screen frame and widgets: panels, buttons, input boxes, focus frames,
// centred titles, key hints, status bar, help line and banner. Each sets the
// graphics state it needs and leaves it as its declaration says.
#include "ui/widgets.h"

#include <algorithm>
#include <string>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/texts.h"

namespace ui {
namespace {

// Labels and texts are short strings of at most 255 characters; widths are
// computed from that length.
std::string_view clip(std::string_view text) {
  return text.substr(0, 255);
}
int lengthOf(std::string_view text) {
  return static_cast<int>(clip(text).size());
}

// Right edge of a button for this label.
int buttonRight(int x, std::string_view label) {
  return x + 7 * lengthOf(label) + 25;
}

constexpr int kPressDelayMs = 200;
constexpr int kHintX = 390;
constexpr int kHintIndentX = 392;  // set only after an Enter or arrow line
constexpr int kHintTopY = 430;
constexpr int kHintStep = 10;

void text(int x, int y, int colour, std::string_view s) {
  gfx::setcolor(colour);
  gfx::outtextxy(x, y, s);
}

}  // namespace

void drawPanel(int x1, int y1, int x2, int y2, bool sunken) {
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(x1, y1, x2, y2);
  gfx::setcolor(gfx::kWhite);
  gfx::rectangle(x1, y1, x2, y2);
  gfx::setcolor(gfx::kDarkGrey);
  if (sunken) {
    gfx::line(x1, y1, x2, y1);
    gfx::line(x1, y1, x1, y2);
  } else {
    gfx::line(x1, y2, x2, y2);
    gfx::line(x2, y1, x2, y2);
  }
  gfx::setcolor(gfx::kBlue);
}

void clearWorkArea() {
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(frame::kWorkX1, frame::kWorkY1, frame::kWorkX2, frame::kWorkY2);
}

void drawCenteredTitle(int y, std::string_view title) {
  gfx::setcolor(gfx::kWhite);
  gfx::settextstyle(gfx::kSmallFont, 0, 5);
  // Centred by 8 pixels a character, whatever the font really draws.
  gfx::outtextxy((gfx::kWidth - 8 * lengthOf(title)) / 2, y, clip(title));
}

void drawButton(int x, int y, std::string_view label) {
  const int r = buttonRight(x, label);
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::bar(x, y, r, y + 30);
  gfx::setcolor(gfx::kWhite);
  gfx::rectangle(x, y, r, y + 30);
  text(x + 16, y + 8, gfx::kBlue, clip(label));
  gfx::setcolor(gfx::kDarkGrey);
  gfx::line(x, y + 30, r, y + 30);
  gfx::line(r, y, r, y + 30);
}

void pressButton(int x, int y, std::string_view label) {
  const int r = buttonRight(x, label);
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(x, y, r, y + 30);
  gfx::setcolor(gfx::kWhite);
  gfx::rectangle(x, y, r, y + 30);
  // Three pixels lower, in whatever text style the previous drawing left.
  gfx::outtextxy(x + 16, y + 11, clip(label));
  gfx::setcolor(gfx::kDarkGrey);
  gfx::line(x, y, r, y);
  gfx::line(x, y, x, y + 30);
  platform::delay(kPressDelayMs);
  drawButton(x, y, label);
}

void drawInputBox(int x, int y, int n) {
  const int r = x + 8 * n;
  gfx::setlinestyle(gfx::kSolidLine, 0, 0);
  gfx::setfillstyle(gfx::kSolidFill, gfx::kWhite);
  gfx::bar(x, y, r, y + 15);
  gfx::setcolor(gfx::kDarkGrey);
  gfx::rectangle(x, y, r, y + 15);
  gfx::line(x, y, r, y);
  gfx::line(x, y, x, y + 15);
  // The sunken look: white just outside the bottom and right edges.
  gfx::setcolor(gfx::kWhite);
  gfx::line(x, y + 16, r + 1, y + 16);
  gfx::line(r + 1, y, r + 1, y + 16);
  gfx::setcolor(gfx::kBlue);
}

void drawFocusFrame(int x, int y, std::string_view label, int colour) {
  gfx::setlinestyle(gfx::kDottedLine, 0, 0);
  gfx::setcolor(colour);
  gfx::rectangle(x + 2, y + 2, x + 7 * lengthOf(label) + 22, y + 27);
  gfx::setlinestyle(gfx::kSolidLine, 0, 0);
}

void drawKeyHints(bool esc, bool enter, bool leftRight, bool upDown) {
  namespace t = texts;
  gfx::settextstyle(gfx::kDefaultFont, 0, 0);
  gfx::setfillstyle(gfx::kSolidFill, gfx::kBlue);
  gfx::bar(376, 426, 514, 469);
  int x = kHintX;
  int y = kHintTopY;
  if (esc) {
    text(x, y, gfx::kLightGreen, t::kHintOpen);
    text(x + 8, y, gfx::kWhite, t::kHintEsc);
    text(x + 32, y, gfx::kLightGreen, t::kHintSalir);
    x = kHintX;
    y += kHintStep;
  }
  if (enter) {
    text(x, y, gfx::kLightGreen, t::kHintOpen);
    text(x + 8, y, gfx::kWhite, t::kHintEnterTriangle);
    text(x + 16, y, gfx::kWhite, t::kHintEnterCorner);
    text(x + 24, y, gfx::kLightGreen, t::kHintAceptar);
    x = kHintIndentX;
    y += kHintStep;
  }
  if (leftRight) {
    text(x, y, gfx::kWhite, t::kHintArrowLeft);
    text(x + 13, y, gfx::kWhite, t::kHintArrowRight);
    text(x + 26, y, gfx::kLightGreen, t::kHintMover);
    x = kHintIndentX;
    y += kHintStep;
  }
  if (upDown) {
    text(x, y, gfx::kWhite, t::kHintArrowUp);
    text(x + 13, y, gfx::kWhite, t::kHintArrowDown);
    text(x + 26, y, gfx::kLightGreen, t::kHintMover);
  }
}

void drawStatusBar() {
  const platform::Date d = platform::today();
  drawPanel(5, 420, 635, 475, false);
  drawPanel(10, 425, 370, 470, true);
  drawPanel(375, 425, 515, 470, true);
  drawPanel(520, 425, 630, 470, true);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::setcolor(gfx::kBlue);
  std::string day(texts::kTodayIs);
  // A weekday the system cannot give leaves the name out rather than read
  // past the table.
  if (d.weekday >= 0 && d.weekday < 7) day += texts::kDayNames[d.weekday];
  gfx::outtextxy(535, 430, day);
  std::string date = std::to_string(d.day);
  date += texts::kDateSeparator;
  date += std::to_string(d.month);
  date += texts::kDateSeparator;
  date += std::to_string(d.year);
  gfx::outtextxy(535, 450, date);
}

void showHelpLine(const HelpTopic& topic) {
  gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
  gfx::bar(11, 426, 369, 469);
  gfx::setcolor(gfx::kMagenta);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  if (topic.lineCount == 1) {
    gfx::outtextxy(topic.lines[0].x, 440, topic.lines[0].text);
  } else if (topic.lineCount >= 2) {
    gfx::outtextxy(topic.lines[0].x, 430, topic.lines[0].text);
    gfx::outtextxy(topic.lines[1].x, 450, topic.lines[1].text);
  }
  gfx::setcolor(gfx::kWhite);
  if (topic.largeFont) gfx::settextstyle(gfx::kSmallFont, 0, 5);
}

void drawBanner() {
  namespace t = texts;
  drawPanel(5, 5, 635, 45, true);
  gfx::setfillstyle(gfx::kSolidFill, gfx::kBlue);
  gfx::bar(6, 5, 634, 44);
  // Shadows first, then the white text over them.
  gfx::setcolor(gfx::kLightBlue);
  gfx::settextstyle(gfx::kDefaultFont, 0, 0);
  gfx::outtextxy(167, 9, t::kInstitutionFull);
  gfx::outtextxy(97, 31, t::kSystemFull);
  gfx::settextstyle(gfx::kTriplexScriptFont, 0, 4);
  gfx::outtextxy(12, 7, t::kInstitution);
  gfx::outtextxy(542, 7, t::kSystem);
  gfx::setcolor(gfx::kWhite);
  gfx::outtextxy(10, 5, t::kInstitution);
  gfx::outtextxy(540, 5, t::kSystem);
  gfx::settextstyle(gfx::kDefaultFont, 0, 0);
  gfx::outtextxy(165, 8, t::kInstitutionFull);
  gfx::outtextxy(95, 30, t::kSystemFull);
}

}  // namespace ui
