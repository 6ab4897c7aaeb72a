// The title screen and the password field: what the user sees before the
// menus, and the one place the typed password is judged (through the stored
// hashes, see settings.h).
#include "app/title.h"

#include <string>

#include "app/settings.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/editors.h"

namespace app {

// "\xA4" is the CP437 n with tilde.
const ui::HelpTopic kPasswordHelp = {{{20,
                                       "Contrase\xA4"
                                       "a suministrada por el administrador, alfanumerica "},
                                      {95, "y con un maximo de 6 caracteres"}},
                                     2,
                                     false};

namespace {

constexpr int kMaxPasswordChars = 6;
constexpr unsigned kBlinkMs = 50;
constexpr char kFullBlock[] = "\xDB";  // wipes one character cell on white
constexpr int kCharWidth = 8;

bool isPasswordChar(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
         c == '/';
}

void drawGlyph(int x, int y, int colour, const char* glyph) {
  gfx::setcolor(colour);
  gfx::outtextxy(x, y, glyph);
}

}  // namespace

void drawTitleScreen() {
  gfx::setbkcolor(gfx::kLightGrey);
  gfx::cleardevice();
  ui::drawBanner();

  gfx::setcolor(gfx::kBlue);
  gfx::settextstyle(gfx::kTriplexFont, 0, 6);
  gfx::outtextxy(260, 70, "KENU");
  gfx::setcolor(gfx::kBrown);
  gfx::settextstyle(gfx::kTriplexFont, 0, 3);
  gfx::outtextxy(100, 140, "Valdoria");
  gfx::setcolor(gfx::kBlue);
  gfx::settextstyle(gfx::kTriplexFont, 0, 6);
  gfx::outtextxy(160, 210, "O   R   V   I");
  gfx::setcolor(gfx::kBrown);
  gfx::settextstyle(gfx::kTriplexFont, 0, 1);
  gfx::outtextxy(60, 310, "Mirabeto");
  gfx::setcolor(gfx::kBlue);
  gfx::settextstyle(gfx::kDefaultFont, 0, 0);
  gfx::outtextxy(kPasswordLabelX, kPasswordLabelY, kPasswordLabel);
}

std::string typePassword(int16_t x, int16_t y, uint8_t& passwordKey) {
  namespace keys = platform::keys;
  std::string typed;  // never longer than kMaxPasswordChars
  int cx = x;
  gfx::setcolor(gfx::kDarkGrey);
  do {
    // Blink until a key is waiting: 50 ms shown, 50 ms hidden.
    ui::blinkCursorUntilKey(cx, y, kBlinkMs);

    passwordKey = platform::readKey();
    if (passwordKey == keys::kBackspace) {
      if (!typed.empty()) {
        typed.pop_back();
        drawGlyph(cx, y, gfx::kWhite, kFullBlock);
        cx -= kCharWidth;
        drawGlyph(cx, y, gfx::kWhite, kFullBlock);
      }
    } else if (isPasswordChar(passwordKey)) {
      // An extended key's zero is not accepted; its second byte arrives as a
      // key of its own and is judged here like a typed character.
      if (typed.size() < kMaxPasswordChars) {
        typed.push_back(static_cast<char>(passwordKey));
        drawGlyph(cx, y, gfx::kWhite, kFullBlock);
        drawGlyph(cx, y, gfx::kDarkGrey, "*");
        cx += kCharWidth;
      }
    }
  } while (passwordKey != keys::kEnter && passwordKey != keys::kEsc);

  drawGlyph(cx, y, gfx::kWhite, kFullBlock);
  return typed;
}

bool readPassword(int16_t x, int16_t y, uint8_t& passwordKey) {
  return passwordMatches(typePassword(x, y, passwordKey));
}

}  // namespace app
