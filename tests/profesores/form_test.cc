// The teacher form against its layout: labels, boxes, separators, buttons
// and title bar; stored values at their editors' pitch; the same screen for
// tutors and advisors.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "profesores/profesor_form.h"
#include "profesores/profesores.h"
#include "teacher_script.h"

namespace {

using namespace profesores_test;

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR)); }
  template <typename Rec>
  Screen draw(const Rec& r, bool show) {
    probe::fill(gfx::kLightGrey);
    if constexpr (std::is_same_v<Rec, TutorRec>) {
      profesores::drawTutorForm(r, show);
    } else {
      profesores::drawAsesorForm(r, show);
    }
    return snapshot();
  }
};

struct Row {
  const char* label;
  int labelX, labelY, boxX, boxY, boxN;
};
constexpr Row kRows[] = {
    {"R. F. C.:", 170, 190, 220, 188, 18},
    {"Nombre:", 170, 230, 215, 228, 20},
    {"Formacion P.:", 170, 260, 250, 258, 25},
    {"Fecha:", 170, 290, 205, 288, 10},
};

TEST_F(FormTest, EmptyFormHasEveryPieceInItsPlace) {
  const Screen s = draw(teacher<TutorRec>("GOMJ700512AB1", "Juan", "Fisica", "01/02/03"), false);
  const gfx::DrawState& st = gfx::drawState();
  EXPECT_EQ(st.font, gfx::kSmallFont);
  EXPECT_EQ(st.textSize, 4);
  EXPECT_EQ(st.colour, gfx::kBrown);

  for (const Row& r : kRows) {
    SCOPED_TRACE(r.label);
    EXPECT_TRUE(textShown(s, r.labelX, r.labelY, r.label, gfx::kBlue));
    const int right = r.boxX + 8 * r.boxN;
    // White inside from edge to edge, nothing typed; the dark left and right edges.
    EXPECT_EQ(countColour(s, r.boxX + 1, r.boxY + 1, right - 1, r.boxY + 14, gfx::kWhite),
              long(8 * r.boxN - 1) * 14);
    EXPECT_EQ(at(s, r.boxX, r.boxY + 8), gfx::kDarkGrey);
    EXPECT_EQ(at(s, right, r.boxY + 8), gfx::kDarkGrey);
  }
  // The title bar, solid blue and empty.
  EXPECT_EQ(countColour(s, 162, 152, 468, 173, gfx::kBlue), 307L * 22);
  EXPECT_NE(at(s, 161, 160), gfx::kBlue);
  EXPECT_NE(at(s, 469, 160), gfx::kBlue);
  // The engraved separators, dark grey over white, from x 175 and 176.
  for (int y : {210, 310}) {
    EXPECT_EQ(countColour(s, 175, y, 455, y, gfx::kDarkGrey), 281) << y;
    EXPECT_EQ(countColour(s, 176, y + 1, 456, y + 1, gfx::kWhite), 281) << y;
    EXPECT_NE(at(s, 174, y), gfx::kDarkGrey) << y;
  }
  // The panel and the buttons as the widgets draw them alone.
  EXPECT_TRUE(drawnLike(s, 160, 150, 470, 151, [] { ui::drawPanel(160, 150, 470, 360, false); }));
  EXPECT_TRUE(drawnLike(s, 160, 359, 470, 360, [] { ui::drawPanel(160, 150, 470, 360, false); }));
  for (const ui::ButtonPlace& b : profesores::kFormButtons) {
    EXPECT_TRUE(drawnLike(s, b.x, b.y, b.x + 100, b.y + 30, [&] {
      ui::drawButton(b.x, b.y, b.label);
    })) << b.label;
  }
}

TEST_F(FormTest, ShowsValuesInBrownAtTheirEditorsPitch) {
  const TutorRec r = teacher<TutorRec>("GOMJ700512AB1", "Juan", "Fisica", "01/02/03");
  const Screen s = draw(r, true);
  struct Char {
    int x, y;
    const char* c;
  } chars[] = {
      {225, 190, "G"}, {231, 190, "O"}, {297, 190, "1"},  // R.F.C.: 6 pixels a character
      {220, 230, "J"}, {226, 230, "u"},                   // name
      {255, 260, "F"}, {261, 260, "i"},                   // training
      {210, 290, "0"}, {218, 290, "1"}, {266, 290, "3"},  // date: 8 pixels a character
  };
  for (const Char& c : chars) EXPECT_TRUE(textShown(s, c.x, c.y, c.c, gfx::kBrown)) << c.x;
  // The empty form shows nothing of it.
  EXPECT_EQ(countColour(draw(r, false), 160, 150, 470, 360, gfx::kBrown), 0);
}

TEST_F(FormTest, TutorAndAdvisorFormsAreTheSameScreen) {
  const Screen t = draw(teacher<TutorRec>("GOMJ700512AB1", "Juan", "Fisica", "01/02/03"), true);
  const Screen a = draw(teacher<AsesorRec>("GOMJ700512AB1", "Juan", "Fisica", "01/02/03"), true);
  EXPECT_EQ(probe::differences(t, a), "");
}

TEST_F(FormTest, RecordOfOddBytesDrawsWithinItsFieldsAndLeavesNothingBehind) {
  AsesorRec r;
  std::memset(static_cast<void*>(&r), 0xFF, sizeof r);  // every length byte 255
  std::memset(r.formacionProfesional.data, 'W', sizeof r.formacionProfesional.data);
  Screen s = draw(r, true);
  // 40 characters of training from x = 255 reach past the panel's edge...
  EXPECT_GT(countColour(s, 472, 258, 500, 272, gfx::kBrown), 0);
  // ...and the next form wipes them.
  profesores::drawAsesorForm(AsesorRec{}, false);
  EXPECT_EQ(countColour(snapshot(), 471, 150, 639, 360, gfx::kBrown), 0);
}

}  // namespace
