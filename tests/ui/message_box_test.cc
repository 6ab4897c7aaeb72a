// Tests of the message box: each code's lines at their places, the empty box
// for other codes, only Enter or Esc closing it (and only that key used up),
// the screen under it restored pixel for pixel, and the state it leaves.
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "support/screen_probe.h"

namespace {

using probe::Screen;
using probe::Text;

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
    probe::fillPattern();
  }
  probe::RecordingBackend backend;
};

struct Line {
  int x, y;
  std::string_view text;
};
struct MessageCase {
  uint8_t code;
  std::vector<Line> lines;
};
const MessageCase kMessages[] = {
    {1, {{255, 200, "Password No valido"}}},
    {2, {{225, 190, "Este Profesor ya esta dado"}, {255, 210, "de alta en tutores"}}},
    {3, {{225, 190, "Este Profesor ya esta dado"}, {255, 210, "de alta en asesores"}}},
    {4, {{265, 200, "R.F.C. duplicado"}}},
    {5, {{265, 200, "R.F.C. no valido"}}},
    {6, {{225, 190, "Se ha ingresado un nuevo"}, {255, 210, "registro al archivo"}}},
    {7, {{265, 200, "R.F.C. no existe"}}},
    {8, {{225, 190, "Se ha borrado un registro"}, {275, 210, "del archivo"}}},
    {9, {{265, 200, "Archivo Vacio"}}},
    {10, {{260, 200, "Inicio del archivo"}}},
    {11, {{261, 200, "final del archivo"}}},
    {12, {{250, 200, "Archivo en impresion"}}},
    {13, {{255, 200, "Matricula duplicada"}}},
    {14, {{255, 200, "Matricula no valida"}}},
    {15, {{255, 200, "Matricula no existe"}}},
    {16, {{257, 190, "Los dos passwords"}, {278, 210, "no coinciden"}}},
    {0, {}},
    {17, {}},
    {255, {}},
};

TEST_F(MessageBoxTest, EachCodeShowsItsLinesInBlueInsideTheDoubleBevel) {
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(int(c.code));
    // The box as it must stand while it waits: raised outer panel, sunken
    // inner one, light grey, the lines in blue small font 5.
    Screen want = probe::snapshot();
    probe::fillRect(want, 190, 150, 450, 290, gfx::kLightGrey);
    probe::fillRect(want, 190, 150, 450, 150, gfx::kWhite);
    probe::fillRect(want, 190, 150, 190, 290, gfx::kWhite);
    probe::fillRect(want, 190, 290, 450, 290, gfx::kDarkGrey);
    probe::fillRect(want, 450, 150, 450, 290, gfx::kDarkGrey);
    probe::fillRect(want, 192, 288, 448, 288, gfx::kWhite);
    probe::fillRect(want, 448, 152, 448, 288, gfx::kWhite);
    probe::fillRect(want, 192, 152, 448, 152, gfx::kDarkGrey);
    probe::fillRect(want, 192, 152, 192, 288, gfx::kDarkGrey);
    for (const Line& l : c.lines)
      probe::paint(want, probe::mask({gfx::kSmallFont, 5, l.x, l.y, l.text}), gfx::kBlue);
    probe::fillPattern();
    const Screen before = probe::snapshot();

    backend.atFirstRead.reset();
    backend.type({platform::keys::kEnter});
    ui::showMessage(c.code);
    ASSERT_TRUE(backend.atFirstRead.has_value());
    EXPECT_EQ(probe::differences(*backend.atFirstRead, want), "");
    EXPECT_EQ(probe::differences(probe::snapshot(), before), "");
  }
}

TEST_F(MessageBoxTest, OnlyEnterOrEscClosesAndOnlyThatKeyIsUsedUp) {
  for (uint8_t closing : {platform::keys::kEnter, platform::keys::kEsc}) {
    for (uint8_t code : {uint8_t{6}, uint8_t{0}}) {
      SCOPED_TRACE(::testing::Message() << "closing " << int(closing) << " code " << int(code));
      const Screen before = probe::snapshot();
      backend.keys.clear();
      backend.reads = 0;
      backend.type("aZ9 ");
      backend.typeExtended(platform::keys::kUp);
      backend.typeExtended(platform::keys::kLeft);
      backend.typeExtended(platform::keys::kF1);
      // The second byte of an extended key is dropped with its zero even
      // where it equals Enter or Esc.
      backend.type({0, closing});
      backend.type({platform::keys::kBackspace, platform::keys::kTab, closing, 'x'});
      ui::showMessage(code);
      EXPECT_EQ(backend.reads, 15);
      ASSERT_EQ(backend.keys.size(), 1u);
      EXPECT_EQ(backend.keys.front().byte, 'x');
      EXPECT_EQ(probe::differences(probe::snapshot(), before), "");
    }
  }
}

TEST_F(MessageBoxTest, BoxesDoNotStackAndEachRestoresWhatItCovered) {
  const Screen before = probe::snapshot();
  backend.type({27, 13});
  ui::showMessage(4);
  ui::showMessage(12);
  EXPECT_EQ(probe::differences(probe::snapshot(), before), "");
  EXPECT_TRUE(backend.keys.empty());
}

TEST_F(MessageBoxTest, LeavesBlueSolidGreyFillSolidLineSmallFont5) {
  probe::dirtyState();
  backend.type({13});
  ui::showMessage(9);
  const gfx::DrawState& s = gfx::drawState();
  EXPECT_EQ(s.colour, gfx::kBlue);
  EXPECT_EQ(s.fillStyle, gfx::kSolidFill);
  EXPECT_EQ(s.fillColour, gfx::kLightGrey);
  EXPECT_EQ(s.lineStyle, gfx::kSolidLine);
  EXPECT_EQ(s.font, gfx::kSmallFont);
  EXPECT_EQ(s.textSize, 5);
  EXPECT_EQ(s.direction, 0);
}

TEST_F(MessageBoxTest, QuitWhileWaitingUnwindsAndGivesTheBlockBack) {
  // No key left: the wait ends as a window close does. The sanitizer build
  // checks that the save buffer is freed on the way out.
  EXPECT_THROW(ui::showMessage(1), platform::QuitRequested);
}

}  // namespace
