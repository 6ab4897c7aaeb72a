// What the add, delete, modify and query screens show while they run: focus
// rectangles and frames, the title strip, and the form before message 15.
#include <gtest/gtest.h>

#include "alumnos/alumnos.h"
#include "screen_script.h"

namespace {

using namespace alumnos_test;
using List = RecordList<AlumnoRec>;

using ScreensTest = ListScreenTest<List>;

// Blue pixels on the top edge of the focus frame of a form button.
long frameBlue(const Screen& s, int x, int labelLength) {
  return focusFrameBlue(s, x, 363, labelLength);
}
constexpr int kAceptarX = 320, kCancelarX = 400, kSalirX = 487;

// White pixels in the form's title strip.
long titleWhite(const Screen& s) {
  return countColour(s, 102, 102, 553, 123, gfx::kWhite);
}
// Brown pixels in the matricula's box.
long matriculaBrown(const Screen& s) {
  return countColour(s, 167, 129, 229, 142, gfx::kBrown);
}

TEST_F(ScreensTest, AltasKeepsTheRowFrameWhileAGroupHasTheFocus) {
  run(alumnos::altasAlumno,
      "9812005{Enter}{Up}{shot row}{Right}{Up}{shot escol}{Left}{shot trabaja}{Esc}");
  EXPECT_GT(frameBlue(shot("row"), kAceptarX, 7), 0);
  EXPECT_EQ(frameBlue(shot("row"), kCancelarX, 8), 0);

  const Screen& escol = shot("escol");
  EXPECT_EQ(at(escol, 473, 251), gfx::kBlue);  // focus rectangle of "Escol."
  EXPECT_EQ(frameBlue(escol, kAceptarX, 7), 0);
  EXPECT_GT(frameBlue(escol, kCancelarX, 8), 0);

  const Screen& trabaja = shot("trabaja");
  EXPECT_EQ(at(trabaja, 473, 251), gfx::kLightGrey);
  EXPECT_EQ(at(trabaja, 473, 193), gfx::kBlue);
  EXPECT_GT(frameBlue(trabaja, kCancelarX, 8), 0);
  EXPECT_TRUE(list_.empty());
}

TEST_F(ScreensTest, ModificacionesLeavesTheTitleStripEmptyAndWipesBothFrames) {
  list_.appendRecord(student(1));
  const std::string m = student(1).matricula.str();
  run(alumnos::modificacionesAlumno,
      m.substr(0, 3) + m.substr(4) +
          "{Enter}{shot nombre}{Up}{Right}{shot row}{Up}{shot escol}{Esc}");
  EXPECT_EQ(titleWhite(shot("nombre")), 0);
  EXPECT_GT(frameBlue(shot("row"), kSalirX, 5), 0);
  EXPECT_EQ(frameBlue(shot("row"), kAceptarX, 7), 0);
  EXPECT_EQ(frameBlue(shot("escol"), kSalirX, 5), 0);
  EXPECT_EQ(frameBlue(shot("escol"), kAceptarX, 7), 0);
}

// Title drawn again after showing the student, and the form emptied before
// "Matricula no existe", per screen.
TEST_F(ScreensTest, TitleAndNotFoundDifferByScreen) {
  struct Case {
    const char* name;
    std::function<void(List&)> screen;
    bool titleAgain;
    bool formEmptiedBeforeMessage;
  } cases[] = {
      {"bajas", alumnos::bajasAlumno, true, false},
      {"modificaciones", alumnos::modificacionesAlumno, false, true},
      {"consultas", [](List& l) { alumnos::consultasAlumno(l); }, true, false},
  };
  const std::string m = student(1).matricula.str();
  const std::string typed = m.substr(0, 3) + m.substr(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List list;
    list.appendRecord(student(1));
    ScriptBackend keys;
    keys.script(typed + "{Enter}{shot shown}{Esc}" + "9822999{Enter}{shot missing}{Enter}{Esc}");
    // The first Esc leaves the screen; run it twice, once per part.
    c.screen(list);
    c.screen(list);
    EXPECT_TRUE(keys.keys.empty());
    EXPECT_EQ(titleWhite(keys.shots.at("shown")) > 0, c.titleAgain);
    EXPECT_EQ(matriculaBrown(keys.shots.at("missing")) == 0, c.formEmptiedBeforeMessage);
    EXPECT_GT(matriculaBrown(keys.shots.at("shown")), 0);
  }
}

}  // namespace
