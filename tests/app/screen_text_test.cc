// Every label and header the screens draw in the small font, measured in
// pixels: each ends before the box or column rule it stands beside, a full
// R.F.C. of the widest characters fits its listing column, and no two
// neighbouring letters touch. And every form's fields, typed full and taken
// back, leave their boxes' frames whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "alumnos/alumno_form.h"
#include "alumnos/alumnos.h"
#include "mentores/mentor_form.h"
#include "mentores/mentores.h"
#include "platform/graphics.h"
#include "profesores/profesor_form.h"
#include "profesores/profesores.h"
#include "support/fake_backend.h"
#include "support/screen_probe.h"
#include "ui/editors.h"
#include "ui/listing.h"
#include "ui/widgets.h"

namespace {

struct Ink {
  int x1 = 1 << 20, x2 = -1, y1 = 1 << 20, y2 = -1;
  std::vector<std::pair<int, int>> pixels;
  bool empty() const { return x2 < 0; }
};

// The pixels `text` lights drawn alone at (x, y), small font at `size`.
Ink inkOf(int x, int y, int size, std::string_view text) {
  probe::fill(gfx::kBlack);
  gfx::settextstyle(gfx::kSmallFont, 0, size);
  gfx::setcolor(gfx::kWhite);
  gfx::outtextxy(x, y, text);
  Ink ink;
  for (int py = 0; py < gfx::kHeight; ++py) {
    for (int px = 0; px < gfx::kWidth; ++px) {
      if (probe::at(px, py) != gfx::kWhite) continue;
      ink.pixels.push_back({px, py});
      ink.x1 = std::min(ink.x1, px);
      ink.x2 = std::max(ink.x2, px);
      ink.y1 = std::min(ink.y1, py);
      ink.y2 = std::max(ink.y2, py);
    }
  }
  return ink;
}

// What glyph i of the text adds to the glyphs before it: the text's layout
// never depends on what follows. Each prefix is drawn with a blank after it,
// so that its first letter is one of a text, not a lone fixed-pitch cell.
std::vector<Ink> glyphInks(int x, int y, int size, std::string_view text) {
  std::vector<Ink> out;
  std::vector<std::pair<int, int>> before;
  for (std::size_t i = 1; i <= text.size(); ++i) {
    Ink all = inkOf(x, y, size, std::string(text.substr(0, i)) + " ");
    Ink g;
    for (auto p : all.pixels) {
      if (std::find(before.begin(), before.end(), p) != before.end()) continue;
      g.pixels.push_back(p);
      g.x1 = std::min(g.x1, p.first);
      g.x2 = std::max(g.x2, p.first);
    }
    out.push_back(g);
    before = all.pixels;
  }
  return out;
}

// One text as a screen draws it, and the column where the frame beside it
// (a box's left edge, a column rule, the panel's edge) begins.
struct Placed {
  std::string what;
  std::string text;
  int x, y, size;
  int frameX;
};

std::vector<Placed> everyLabelAndHeader() {
  std::vector<Placed> out;
  for (const auto& f : alumnos::kFormFields)
    out.push_back({"student form", std::string(f.label), f.labelX, f.labelY, 4, f.boxX});
  for (const auto& f : mentores::kFormFields)
    out.push_back({"mentor form", std::string(f.label), f.labelX, f.labelY, 4, f.boxX});
  for (const auto& r : {profesores::kRfcRow, profesores::kNombreRow, profesores::kFormacionRow,
                        profesores::kFechaRow})
    out.push_back({"teacher form", std::string(r.label), r.labelX, r.labelY, 4, r.boxX});
  // Each header ends before the next column's rule; the last one before the
  // panel's right edge.
  auto listing = [&](const char* what, const ui::ListingLayout& l) {
    for (const ui::ListingHeader& h : l.headers) {
      int frame = 630;
      for (int rule : l.ruleXs) {
        if (rule > h.x) {
          frame = rule;
          break;
        }
      }
      out.push_back({what, std::string(h.text), h.x, 85, 4, frame});
    }
  };
  listing("student listing", alumnos::listadoLayout());
  listing("mentor listing", mentores::listadoLayout());
  listing("teacher listing", profesores::listadoLayout());
  // Button labels, at drawButton's place, end before the button's right edge.
  auto buttons = [&](const char* what, const auto& places) {
    for (const ui::ButtonPlace& b : places) {
      const int n = static_cast<int>(b.label.size());
      out.push_back({what, std::string(b.label), b.x + 16, b.y + 8, 4, b.x + 7 * n + 25});
    }
  };
  buttons("student form", alumnos::kFormButtons);
  buttons("mentor form", mentores::kFormButtons);
  buttons("teacher form", profesores::kFormButtons);
  // Texts with no frame close by: their letters only.
  out.push_back({"Ayuda drop-down", "ACERCA DE", 440, 100, 4, 0});
  out.push_back({"student form", "CARRERA", 290, 125, 4, 0});
  return out;
}

// The widest R.F.C. that editRfc lets through: at each position the
// character that, repeated, runs furthest (its advance and its ink).
std::string widestRfc() {
  auto widest = [](std::string_view chars) {
    char best = chars[0];
    int bestEnd = -1;
    for (char c : chars) {
      const int end = inkOf(100, 100, 4, std::string(4, c)).x2;
      if (end > bestEnd) {
        bestEnd = end;
        best = c;
      }
    }
    return best;
  };
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", digits = "0123456789";
  const char l = widest(letters), d = widest(digits), ld = widest(letters + digits);
  return std::string(4, l) + std::string(6, d) + std::string(3, ld);
}

class ScreenTextTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR)); }
};

// One table, every text: its ink ends at least three clear columns before
// the frame beside it (well more than the gap between two letters, so a
// label stands apart from its box), and no letter touches the one before it.
TEST_F(ScreenTextTest, EveryLabelAndHeaderEndsBeforeItsFrameWithItsLettersApart) {
  std::vector<Placed> all = everyLabelAndHeader();
  all.push_back({"teacher listing rows", widestRfc(), profesores::listadoLayout().columnXs[0], 110,
                 4, profesores::listadoLayout().ruleXs[0]});
  for (const Placed& p : all) {
    SCOPED_TRACE(p.what + ": \"" + p.text + "\"");
    Ink ink = inkOf(p.x, p.y, p.size, p.text);
    ASSERT_FALSE(ink.empty());
    if (p.frameX > 0) {
      EXPECT_LE(ink.x2, p.frameX - 4);
    }
    std::vector<Ink> glyphs = glyphInks(p.x, p.y, p.size, p.text);
    const Ink* last = nullptr;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      if (glyphs[i].empty()) continue;
      if (last != nullptr) {
        for (auto [ax, ay] : last->pixels) {
          for (auto [bx, by] : glyphs[i].pixels) {
            ASSERT_FALSE(std::abs(ax - bx) <= 1 && std::abs(ay - by) <= 1)
                << "\"" << p.text[i] << "\" touches the letter before it at (" << bx << ", " << by
                << ")";
          }
        }
      }
      last = &glyphs[i];
    }
  }
}

// ---- Typing into every box ------------------------------------------------

// One input box of a form and how its field is typed.
struct Field {
  std::string what;
  int boxX, boxY, boxN;
  int valueX, valueY;
  std::function<void(int x, int y, uint8_t& key)> edit;
  std::string keys;  // the widest value the box holds, Backspace to empty, Enter
};

// n times c, then as many Backspaces, then Enter.
std::string full(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c) +
         std::string(static_cast<std::size_t>(n), '\b') + "\r";
}
// How many 6-pixel cells fit between a value's start and its box's right
// edge, at most maxLen: a longer value runs out of its box by design.
int fitting(int valueX, int boxX, int boxN, int maxLen) {
  return std::min(maxLen, (boxX + 8 * boxN - 1 - (valueX + 4)) / 6 + 1);
}

std::vector<Field> everyField() {
  std::vector<Field> out;
  auto letters = [](int maxLen) {
    return [maxLen](int x, int y, uint8_t& key) {
      ShortString<255> s;
      ui::editLetters(s, x, y, static_cast<uint8_t>(maxLen), key);
    };
  };
  auto digits = [](int maxLen) {
    return [maxLen](int x, int y, uint8_t& key) {
      ShortString<20> s;
      ui::editDigits(s, x, y, static_cast<uint8_t>(maxLen), key);
    };
  };
  auto matricula = [](int x, int y, uint8_t& key) {
    ShortString<8> s;
    ui::editMatricula(s, x, y, key);
  };
  const std::string matriculaKeys = "9912888\b\b\b\b\b\b9912888\r";
  auto add = [&](std::string what, auto box, int maxLen, bool isDigits, bool isMatricula) {
    Field f{what, box.boxX, box.boxY, box.boxN, box.valueX, box.valueY, {}, {}};
    maxLen = fitting(box.valueX, box.boxX, box.boxN, maxLen);
    if (isMatricula) {
      f.edit = matricula;
      f.keys = matriculaKeys;
    } else if (isDigits) {
      f.edit = digits(maxLen);
      f.keys = full('8', maxLen);
    } else {
      f.edit = letters(maxLen);
      f.keys = full('W', maxLen);
    }
    out.push_back(std::move(f));
  };
  for (int i = 0; i < alumnos::kTextFieldCount; ++i) {
    const auto& f = alumnos::kFormFields[i];
    add("student " + std::string(f.label), f, alumnos::kAltasMaxLen[i], i == 4 || i == 8, i == 0);
  }
  for (int i = 0; i < mentores::kTextFieldCount; ++i) {
    const auto& f = mentores::kFormFields[i];
    add("mentor " + std::string(f.label), f, mentores::kMaxLen[i], i == 4, i == 0);
  }
  add("teacher Nombre", profesores::kNombreRow, profesores::kNombreMaxLen, false, false);
  add("teacher Formacion", profesores::kFormacionRow, profesores::kFormacionMaxLen, false, false);
  Field rfc{"teacher R.F.C.",
            profesores::kRfcRow.boxX,
            profesores::kRfcRow.boxY,
            profesores::kRfcRow.boxN,
            profesores::kRfcRow.valueX,
            profesores::kRfcRow.valueY,
            [](int x, int y, uint8_t& key) {
              ShortString<13> s;
              ui::editRfc(s, x, y, key);
            },
            "WWWW991231WWW\b\b\b\b\b\b\b\b\b\b\b\b\bWWWW991231WWW\r"};
  out.push_back(rfc);
  Field date{"teacher Fecha",
             profesores::kFechaRow.boxX,
             profesores::kFechaRow.boxY,
             profesores::kFechaRow.boxN,
             profesores::kFechaRow.valueX,
             profesores::kFechaRow.valueY,
             [](int x, int y, uint8_t& key) {
               ShortString<8> s;
               ui::editDate(s, x, y, key);
             },
             "281299\b\b\b\b\b\b281299\r"};
  out.push_back(date);
  return out;
}

// The pixels of a box's frame: its dark-grey border and the white bevel
// just outside its bottom and right edges.
std::vector<std::pair<int, int>> framePixels(int x, int y, int n) {
  const int r = x + 8 * n;
  std::vector<std::pair<int, int>> out;
  for (int px = x; px <= r + 1; ++px) {
    out.push_back({px, y});
    out.push_back({px, y + 15});
    out.push_back({px, y + 16});
  }
  for (int py = y; py <= y + 16; ++py) {
    out.push_back({x, py});
    out.push_back({r, py});
    out.push_back({r + 1, py});
  }
  return out;
}

TEST_F(ScreenTextTest, TypingAndErasingInEveryBoxLeavesItsFrameWhole) {
  for (const Field& f : everyField()) {
    SCOPED_TRACE(f.what);
    probe::fill(gfx::kLightGrey);
    ui::drawInputBox(f.boxX, f.boxY, f.boxN);
    const probe::Screen before = probe::snapshot();
    testing_support::FakeBackend fake;
    fake.type(f.keys);
    uint8_t key = 0;
    f.edit(f.valueX, f.valueY, key);
    for (auto [x, y] : framePixels(f.boxX, f.boxY, f.boxN)) {
      ASSERT_EQ(probe::at(x, y), probe::at(before, x, y))
          << "frame pixel (" << x << ", " << y << ")";
    }
  }
}

}  // namespace
