// The about box: a modal box that saves the screen under it, shows who made
// the program and when, waits for one key and restores the screen.
#include "app/about.h"

#include <memory>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/help_box.h"
#include "ui/widgets.h"

namespace app {

namespace {

constexpr int kX1 = 170, kY1 = 110, kX2 = 440, kY2 = 340;

// Our credit lines, in the script font.
constexpr const char* kCredit1 = "Equipo ORVI";
constexpr const char* kCredit2 = "Programa de asesoria";

// A text with a one-pixel offset copy in another colour under it.
void outtextTwice(int x1, int y1, int colour1, int x2, int y2, int colour2, const char* text) {
  gfx::setcolor(colour1);
  gfx::outtextxy(x1, y1, text);
  gfx::setcolor(colour2);
  gfx::outtextxy(x2, y2, text);
}

}  // namespace

void showAbout() {
  // A heap block of exactly the rectangle's size; running out of memory ends
  // the program with error 203 through the new-handler.
  std::unique_ptr<uint8_t[]> saved(new uint8_t[gfx::imagesize(kX1, kY1, kX2, kY2)]);
  gfx::getimage(kX1, kY1, kX2, kY2, saved.get());

  ui::drawPanel(kX1, kY1, kX2, kY2, false);
  ui::drawPanel(175, 115, 435, 165, true);  // header
  ui::drawPanel(175, 170, 435, 335, true);  // body
  gfx::setfillstyle(gfx::kSolidFill, gfx::kBlue);
  gfx::bar(176, 116, 434, 164);

  gfx::settextstyle(gfx::kGothicFont, 0, 2);
  outtextTwice(190, 111, gfx::kLightBlue, 191, 112, gfx::kWhite, "O R V I");
  outtextTwice(330, 111, gfx::kLightBlue, 331, 112, gfx::kWhite, "K E N U");
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  outtextTwice(186, 140, gfx::kDarkGrey, 185, 139, gfx::kWhite, "MIRABETO");

  gfx::settextstyle(gfx::kScriptFont, 0, 1);
  gfx::setcolor(gfx::kWhite);
  gfx::outtextxy(215, 180, "Dise\xA4o y Programacion ");
  gfx::setcolor(gfx::kBlue);
  gfx::outtextxy(185, 220, kCredit1);
  gfx::outtextxy(200, 250, kCredit2);

  ui::drawPanel(180, 305, 300, 330, false);
  gfx::settextstyle(gfx::kSmallFont, 0, 4);
  gfx::outtextxy(190, 310, "Diciembre del 2001");  // in the blue drawPanel leaves

  {
    // Any key closes the box, F1 too.
    ui::HelpScope anyKey(nullptr);
    platform::readKey();
  }

  gfx::putimage(kX1, kY1, saved.get(), gfx::kCopyPut);
  gfx::settextstyle(gfx::kDefaultFont, 0, 0);
}

}  // namespace app
