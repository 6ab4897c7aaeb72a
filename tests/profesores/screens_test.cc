// What the tutor and advisor screens show and do while they run: the pressed
// buttons, titles, focus frames, the messages of the two-register rule, the
// record behind "R.F.C. duplicado", and the register marked changed.
#include <gtest/gtest.h>

#include <functional>

#include "profesores/profesores.h"
#include "teacher_script.h"

namespace {

using namespace profesores_test;
using profesores::AsesorList;
using profesores::TutorList;

const std::string kRfc = "GOMJ700512AB1";

class ScreensTest : public ScreenScriptTest {
 protected:
  void SetUp() override {
    ScreenScriptTest::SetUp();
    if (HasFatalFailure()) return;
    tutores_.appendRecord(teacher<TutorRec>(kRfc, "Juan", "Fisica", "01/02/03"));
    asesores_.appendRecord(teacher<AsesorRec>(kRfc, "Juan", "Fisica", "01/02/03"));
    tutores_.markSaved();
    asesores_.markSaved();
  }
  // Runs the screen on the script, which must end it.
  void run(const std::function<void()>& screen, std::string_view script) {
    runScreen(screen, script);
  }
  TutorList tutores_;
  AsesorList asesores_;
  TutorList noTutores_;
  AsesorList noAsesores_;
};

// White pixels in the form's title bar.
long titleWhite(const Screen& s) {
  return countColour(s, 162, 152, 468, 173, gfx::kWhite);
}

TEST_F(ScreensTest, PressedButtonsDifferByRegister) {
  const std::string other = "PERA750615KL3";
  // Each add case on empty registers of its own; the record must be stored.
  auto addTutor = [] {
    TutorList t;
    AsesorList a;
    profesores::altasTutor(t, a);
    EXPECT_FALSE(t.empty());
  };
  auto addAsesor = [] {
    AsesorList a;
    TutorList t;
    profesores::altasAsesor(a, t);
    EXPECT_FALSE(a.empty());
  };
  struct Case {
    const char* name;
    std::function<void()> tutor, asesor;
    std::string keys;
    long tutorPresses, asesorPresses;
  } cases[] = {
      {"add, Enter on Aceptar", addTutor, addAsesor, other + "{Enter}{Up}{Enter}{Enter}{Esc}", 1,
       2},
      {"add, ended by Enter in the name after the row", addTutor, addAsesor,
       other + "{Enter}{Up}{Down}Eva{Enter}{Enter}{Esc}", 0, 1},
      {"delete, Cancelar", [&] { profesores::bajasTutor(tutores_); },
       [&] { profesores::bajasAsesor(asesores_); }, kRfc + "{Enter}{Right}{Enter}{Esc}", 0, 1},
      {"modify, Aceptar", [&] { profesores::modificacionesTutor(tutores_); },
       [&] { profesores::modificacionesAsesor(asesores_); }, kRfc + "{Enter}{Up}{Enter}{Esc}", 0,
       1},
      {"query, Aceptar", [&] { profesores::consultasTutor(tutores_); },
       [&] { profesores::consultasAsesor(asesores_); }, kRfc + "{Enter}{Enter}{Esc}", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptBackend t;
    t.script(c.keys);
    c.tutor();
    EXPECT_TRUE(t.keys.empty());
    EXPECT_EQ(t.presses(), c.tutorPresses) << "tutor";
    ScriptBackend a;
    a.script(c.keys);
    c.asesor();
    EXPECT_TRUE(a.keys.empty());
    EXPECT_EQ(a.presses(), c.asesorPresses) << "advisor";
  }
}

TEST_F(ScreensTest, TitleOnceTheRecordIsShown) {
  struct Case {
    const char* name;
    std::function<void()> screen;
    bool title;
  } cases[] = {
      {"bajas tutor", [&] { profesores::bajasTutor(tutores_); }, true},
      {"bajas asesor", [&] { profesores::bajasAsesor(asesores_); }, true},
      {"modificaciones tutor", [&] { profesores::modificacionesTutor(tutores_); }, true},
      {"modificaciones asesor", [&] { profesores::modificacionesAsesor(asesores_); }, false},
      {"consultas tutor", [&] { profesores::consultasTutor(tutores_); }, true},
      {"consultas asesor", [&] { profesores::consultasAsesor(asesores_); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptBackend k;
    k.script("{shot prompt}" + kRfc + "{Enter}{shot shown}{Esc}");
    c.screen();
    EXPECT_TRUE(k.keys.empty());
    EXPECT_GT(titleWhite(k.shots.at("prompt")), 0);
    EXPECT_EQ(titleWhite(k.shots.at("shown")) > 0, c.title);
    // The stored R.F.C. at 6 pixels a character.
    EXPECT_TRUE(textShown(k.shots.at("shown"), 231, 190, "O", gfx::kBrown));
  }
}

TEST_F(ScreensTest, AltasTitleIsCentredInTheTitleBar) {
  run([&] { profesores::altasTutor(noTutores_, noAsesores_); }, "{shot t}{Esc}");
  EXPECT_TRUE(textShown(shot("t"), 276, 155, "ALTAS TUTOR", gfx::kWhite, 5));
}

TEST_F(ScreensTest, OtherRegisterMessages) {
  // The tutor screen finds the R.F.C. among the advisors, and the other way.
  {
    ScriptBackend k;
    k.script(kRfc + "{Enter}{shot m}{Enter}{Esc}");
    profesores::altasTutor(noTutores_, asesores_);
    EXPECT_TRUE(textShown(k.shots.at("m"), 255, 210, "de alta en asesores", gfx::kBlue, 5));
  }
  {
    ScriptBackend k;
    k.script(kRfc + "{Enter}{shot m}{Enter}{Esc}");
    profesores::altasAsesor(noAsesores_, tutores_);
    EXPECT_TRUE(textShown(k.shots.at("m"), 255, 210, "de alta en tutores", gfx::kBlue, 5));
    // The form keeps only the typed R.F.C.: no stored value drawn below it.
    EXPECT_EQ(countColour(k.shots.at("m"), 206, 291, 284, 302, gfx::kBrown), 0);
  }
  EXPECT_TRUE(noTutores_.empty());
  EXPECT_TRUE(noAsesores_.empty());
}

TEST_F(ScreensTest, DuplicateShowsTheStoredTeacherBehindTheMessage) {
  run([&] { profesores::altasTutor(tutores_, noAsesores_); }, kRfc + "{Enter}{shot m}{Enter}{Esc}");
  const Screen& m = shot("m");
  EXPECT_TRUE(textShown(m, 265, 200, "R.F.C. duplicado", gfx::kBlue, 5));
  // The date of the stored record shows in brown below the message box.
  EXPECT_GT(countColour(m, 206, 291, 284, 302, gfx::kBrown), 0);
}

TEST_F(ScreensTest, AddRowWipesItsFramesTheEditRowKeepsThem) {
  run([&] { profesores::altasTutor(noTutores_, noAsesores_); },
      "PERA750615KL3{Enter}{Up}{shot row}{Up}{shot date}{Esc}");
  EXPECT_GT(frameBlue(shot("row"), 200, 320, "Aceptar"), 0);
  EXPECT_EQ(frameBlue(shot("date"), 200, 320, "Aceptar"), 0);

  ScriptBackend k;
  k.script(kRfc + "{Enter}{Up}{Right}{Up}{shot date}{Down}{shot again}{Right}{shot moved}{Esc}");
  profesores::modificacionesTutor(tutores_);
  EXPECT_GT(frameBlue(k.shots.at("date"), 370, 320, "Salir"), 0);
  // Entered again: Aceptar framed, the old frame on Salir still there.
  EXPECT_GT(frameBlue(k.shots.at("again"), 200, 320, "Aceptar"), 0);
  EXPECT_GT(frameBlue(k.shots.at("again"), 370, 320, "Salir"), 0);
  EXPECT_EQ(frameBlue(k.shots.at("moved"), 200, 320, "Aceptar"), 0);
}

TEST_F(ScreensTest, ModifyMarksTheRegisterChangedOnlyWhenARecordChanged) {
  struct Case {
    const char* keys;
    bool changed;
  } cases[] = {
      {"{Enter}{Enter}{Enter}{Enter}{Esc}", false},  // through every field, Aceptar
      {"{Down}{Down}{Bksp}{Bksp}99{Esc}", true},
      {"x{Esc}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TutorList list;
    list.appendRecord(teacher<TutorRec>(kRfc, "Juan", "Fisica", "01/02/03"));
    list.markSaved();
    ScriptBackend k;
    k.script(kRfc + "{Enter}" + c.keys);
    profesores::modificacionesTutor(list);
    EXPECT_TRUE(k.keys.empty());
    EXPECT_EQ(list.changed(), c.changed);
  }
}

TEST_F(ScreensTest, SearchFindsTheMostRecentOfTwoEqualKeys) {
  // Only a file written elsewhere holds two; the last one added is found.
  tutores_.appendRecord(teacher<TutorRec>(kRfc, "Otro"));
  run([&] { profesores::bajasTutor(tutores_); }, kRfc + "{Enter}{Enter}{Enter}{Esc}");
  ASSERT_EQ(tutores_.first(), tutores_.last());
  EXPECT_EQ(tutores_.last()->nombre.view(), "Juan");
}

}  // namespace
