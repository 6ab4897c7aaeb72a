// What the add, delete, modify and query screens show while they run: the
// title strip, the career, focus frames and the pressed button, and when the
// modify screen marks the register changed.
#include <gtest/gtest.h>

#include "mentores/mentores.h"
#include "screen_script.h"

namespace {

using namespace mentores_test;
using List = RecordList<MentorRec>;

using ScreensTest = ListScreenTest<List>;

// Blue pixels on the top edge of the focus frame of a form button.
long frameBlue(const Screen& s, int x, int labelLength) {
  return focusFrameBlue(s, x, 300, labelLength);
}
constexpr int kAceptarX = 200, kCancelarX = 280, kSalirX = 370;

long titleWhite(const Screen& s) {
  return countColour(s, 152, 112, 468, 130, gfx::kWhite);
}
long matriculaBrown(const Screen& s) {
  return countColour(s, 224, 149, 295, 162, gfx::kBrown);
}
std::string typed(const MentorRec& r) {
  const std::string m = r.matricula.str();
  return m.substr(0, 3) + m.substr(4);
}

TEST_F(ScreensTest, AltasShowsTheCareerAndWipesTheRowsFramesOnLeaving) {
  run(mentores::altasMentor, "9811005{Enter}{shot nombre}{Up}{Right}{shot row}{Up}{shot atencion}" +
                                 std::string("{Down}{Left}{shot back}{Esc}"));
  EXPECT_TRUE(
      textShown(shot("nombre"), textMask(4, 315, 155, "Informatica Administrativa"), gfx::kBrown));
  EXPECT_GT(titleWhite(shot("nombre")), 0);
  EXPECT_EQ(frameBlue(shot("row"), kAceptarX, 7), 0);
  EXPECT_GT(frameBlue(shot("row"), kCancelarX, 8), 0);
  for (int x : {kAceptarX, kCancelarX, kSalirX}) {
    EXPECT_EQ(frameBlue(shot("atencion"), x, 8), 0) << x;
  }
  // Back in the row, the focus starts on Aceptar again; Left goes to Salir.
  EXPECT_GT(frameBlue(shot("back"), kSalirX, 5), 0);
  EXPECT_EQ(frameBlue(shot("back"), kAceptarX, 7), 0);
  EXPECT_TRUE(list_.empty());
}

TEST_F(ScreensTest, EnterOnAButtonShowsItPressedFor200ms) {
  list_.appendRecord(mentor(1));
  run(mentores::consultasMentor, typed(mentor(1)) + "{Enter}{Right}{Enter}");
  int pressDelays = 0;
  for (unsigned ms : keys_.delays) pressDelays += ms == 200;
  EXPECT_EQ(pressDelays, 1);
}

// The title drawn again after showing the mentor, and message 15, per
// screen.
TEST_F(ScreensTest, TitleAndNotFoundDifferByScreen) {
  struct Case {
    const char* name;
    std::function<void(List&)> screen;
    bool titleAgain;
    std::string leaveAfterNotFound;  // keys after message 15 ends with Enter
  } cases[] = {
      {"bajas", mentores::bajasMentor, true, "{Esc}"},
      {"modificaciones", mentores::modificacionesMentor, false, "{Esc}"},
      {"consultas", [](List& l) { mentores::consultasMentor(l); }, true, "{Esc}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List list;
    list.appendRecord(mentor(1));
    ScriptBackend keys;
    keys.script(typed(mentor(1)) + "{Enter}{shot shown}{Esc}" + "9822999{Enter}{shot missing}" +
                "{Enter}" + c.leaveAfterNotFound);
    // The first Esc leaves the screen; run it twice, once per part.
    c.screen(list);
    c.screen(list);
    EXPECT_TRUE(keys.keys.empty());
    EXPECT_EQ(titleWhite(keys.shots.at("shown")) > 0, c.titleAgain);
    EXPECT_GT(matriculaBrown(keys.shots.at("shown")), 0);
    // Message 15 over the prompt's form, whose title stays above the box.
    EXPECT_TRUE(textShown(keys.shots.at("missing"), textMask(5, 255, 200, "Matricula no existe"),
                          gfx::kBlue));
    EXPECT_GT(titleWhite(keys.shots.at("missing")), 0);
    EXPECT_NE(list.findRecord(mentor(1).matricula), nullptr);
  }
}

TEST_F(ScreensTest, AltasDuplicateShowsTheStoredMentorWithAnEmptyTitleStrip) {
  list_.appendRecord(mentor(2));
  run(mentores::altasMentor, typed(mentor(2)) + "{Esc}{shot dup}{Enter}{shot next}{Esc}");
  EXPECT_EQ(titleWhite(shot("dup")), 0);
  EXPECT_TRUE(textShown(shot("dup"), textMask(5, 255, 200, "Matricula duplicada"), gfx::kBlue));
  EXPECT_GT(titleWhite(shot("next")), 0);
  EXPECT_EQ(matriculaBrown(shot("next")), 0);
}

TEST_F(ScreensTest, ModificacionesMarksTheRegisterChangedOnlyWhenAFieldChanged) {
  struct Case {
    const char* name;
    std::string keys;
    bool changed;
  } cases[] = {
      {"through every field", "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Esc}", false},
      {"one letter then Esc", "x{Esc}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List list;
    list.appendRecord(mentor(3));
    list.markSaved();
    ScriptBackend keys;
    keys.script(typed(mentor(3)) + "{Enter}" + c.keys);
    mentores::modificacionesMentor(list);
    EXPECT_TRUE(keys.keys.empty());
    EXPECT_EQ(list.changed(), c.changed);
  }
}

}  // namespace
