// The student form: what it draws empty and showing a student, the style it
// leaves, and records that hold bytes no screen of ours would write.
#include <gtest/gtest.h>

#include <cstring>

#include "alumnos/alumno_form.h"
#include "alumnos/alumnos.h"
#include "screen_script.h"

namespace {

using namespace alumnos_test;

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR)); }
  Screen draw(const AlumnoRec& r, bool show) {
    gfx::setfillstyle(gfx::kSolidFill, gfx::kLightGrey);
    gfx::bar(0, 0, gfx::kWidth - 1, gfx::kHeight - 1);
    alumnos::drawAlumnoForm(r, show);
    return snapshot();
  }
};

TEST_F(FormTest, EmptyFormIgnoresTheRecordAndLeavesSmallFontBrown) {
  Screen empty = draw(AlumnoRec{}, false);
  const gfx::DrawState& st = gfx::drawState();
  EXPECT_EQ(st.font, gfx::kSmallFont);
  EXPECT_EQ(st.textSize, 4);
  EXPECT_EQ(st.colour, gfx::kBrown);
  EXPECT_TRUE(empty == draw(student(7, 2), false));
  // Title strip blue, input boxes white inside, no career.
  EXPECT_EQ(at(empty, 300, 110), gfx::kBlue);
  EXPECT_EQ(at(empty, 200, 136), gfx::kWhite);  // inside the matricula box
  EXPECT_EQ(countColour(empty, 250, 138, 399, 157, gfx::kBrown), 0);
}

TEST_F(FormTest, CareerFollowsTheFifthCharacter) {
  struct Case {
    std::string_view matricula, career;
  } cases[] = {{"981H1005", "Informatica Administrativa"},
               {"982H2005", "Sistemas Computacionales"}};
  for (const Case& c : cases) {
    auto mask = textMask(gfx::kSmallFont, 4, 250, 140, c.career);
    AlumnoRec r{};
    r.matricula.assign(c.matricula);
    Screen s = draw(r, true);
    EXPECT_TRUE(textShown(s, mask, gfx::kBrown)) << c.matricula;
  }
}

TEST_F(FormTest, ShowsValuesAtTheirPlacesAndHighlightsOnlyStoredChoices) {
  AlumnoRec r = student(4);
  r.sexo = 2;
  r.nivelSocioeconomico = 3;
  r.estadoCivil = 4;
  r.trabaja = 2;
  r.escolaridad = 0;  // none
  const int chosen[5] = {2, 3, 4, 2, 0};
  // Each character of a value at 6 pixels from the last, in brown.
  auto first = textMask(gfx::kSmallFont, 4, 160, 160, "N");
  auto second = textMask(gfx::kSmallFont, 4, 166, 160, "o");
  Screen s = draw(r, true);
  EXPECT_TRUE(textShown(s, first, gfx::kBrown));
  EXPECT_TRUE(textShown(s, second, gfx::kBrown));

  for (int g = 0; g < alumnos::kChoiceGroupCount; ++g) {
    const ui::ChoiceGroup& group = alumnos::kChoiceGroups[g];
    for (int o = 0; o < group.optionCount; ++o) {
      const ui::ChoiceOption& opt = group.options[o];
      auto mask = textMask(gfx::kSmallFont, 4, opt.x, opt.y, opt.text);
      Screen again = draw(r, true);
      const bool on = o + 1 == chosen[g];
      EXPECT_TRUE(textShown(again, mask, on ? gfx::kBlue : gfx::kDarkGrey))
          << group.title << " " << opt.text;
    }
  }
  // Escolaridad 0: nothing blue inside its inner panel.
  EXPECT_EQ(countColour(s, 475, 267, 522, 317, gfx::kBlue), 0);
}

TEST_F(FormTest, LongValueRunsPastItsBox) {
  AlumnoRec r{};
  r.matricula.assign("981H2005");
  r.actitudFamiliar.assign(std::string(50, 'W'));
  Screen s = draw(r, true);
  // The 30-character box ends at x = 445; the 50th character is near x = 504.
  EXPECT_GT(countColour(s, 498, 298, 512, 312, gfx::kBrown), 0);
}

TEST_F(FormTest, RecordOfOddBytesDrawsWithinItsFields) {
  AlumnoRec r;
  std::memset(static_cast<void*>(&r), 0xFF, sizeof r);  // every length byte 255, every choice 255
  Screen s = draw(r, true);
  // Choices outside their groups' values highlight nothing.
  for (const ui::ChoiceGroup& g : alumnos::kChoiceGroups) {
    EXPECT_EQ(
        countColour(s, g.inner.x1 + 1, g.inner.y1 + 1, g.inner.x2 - 1, g.inner.y2 - 1, gfx::kBlue),
        0)
        << g.title;
  }
  // A name whose length byte says 255 shows its 20 characters, no more.
  std::memset(r.nombre.data, 'X', sizeof r.nombre.data);
  Screen t = draw(r, true);
  EXPECT_GT(countColour(t, 160, 158, 278, 172, gfx::kBrown), 0);
  EXPECT_EQ(countColour(t, 282, 158, 398, 172, gfx::kBrown), 0);
}

}  // namespace
