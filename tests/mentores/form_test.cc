// The mentor form: what it draws empty and showing a mentor, the career it
// derives, the style it leaves, and records that hold bytes no screen of
// ours would write.
#include <gtest/gtest.h>

#include <cstring>

#include "mentores/mentor_form.h"
#include "mentores/mentores.h"
#include "screen_script.h"

namespace {

using namespace mentores_test;

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR)); }
  // The whole screen painted with a pattern first, to see what the form
  // clears.
  Screen draw(const MentorRec& r, bool show) {
    probe::fillPattern();
    mentores::drawMentorForm(r, show);
    return snapshot();
  }
};

// Inside the seven input boxes, leaving a pixel of border.
struct Box {
  int x, y, n;
};
constexpr Box kBoxes[7] = {{223, 148, 8}, {210, 179, 20}, {265, 203, 20}, {265, 223, 20},
                           {218, 243, 3}, {305, 243, 3},  {220, 263, 10}};

TEST_F(FormTest, EmptyFormClearsTheWorkAreaAndShowsNoValue) {
  Screen empty = draw(MentorRec{}, false);
  EXPECT_TRUE(empty == draw(mentor(7), false));
  const gfx::DrawState& st = gfx::drawState();
  EXPECT_EQ(st.font, gfx::kSmallFont);
  EXPECT_EQ(st.textSize, 4);
  // The work area outside the panel is background.
  EXPECT_EQ(countColour(empty, 1, 81, 640 - 1, 109, gfx::kLightGrey), 639L * 29);
  EXPECT_EQ(countColour(empty, 1, 341, 640 - 1, 419, gfx::kLightGrey), 639L * 79);
  EXPECT_EQ(at(empty, 300, 120), gfx::kBlue);  // title strip
  for (const Box& b : kBoxes) {
    EXPECT_EQ(countColour(empty, b.x + 1, b.y + 1, b.x + 8 * b.n - 1, b.y + 14, gfx::kWhite),
              (8L * b.n - 1) * 14)
        << b.x << "," << b.y;
  }
  EXPECT_TRUE(textShown(empty, textMask(4, 355, 140, "CARRERA"), gfx::kBlue));
  EXPECT_TRUE(textShown(empty, textMask(4, 165, 205, "Apellido Paterno:"), gfx::kBlue));
  EXPECT_EQ(countColour(empty, 152, 112, 468, 338, gfx::kBrown), 0);
}

TEST_F(FormTest, CareerFollowsTheFifthCharacter) {
  struct Case {
    std::string_view matricula, career;
  } cases[] = {{"981H1005", "Informatica Administrativa"},
               {"982H2005", "Sistemas Computacionales"},
               {"9", "Sistemas Computacionales"}};  // too short to have a fifth
  for (const Case& c : cases) {
    auto mask = textMask(4, 315, 155, c.career);
    MentorRec r{};
    r.matricula.assign(c.matricula);
    // A "1" past the length means nothing.
    r.matricula.data[4] = r.matricula.size() < 5 ? '1' : r.matricula.data[4];
    EXPECT_TRUE(textShown(draw(r, true), mask, gfx::kBrown)) << c.matricula;
  }
}

TEST_F(FormTest, ValuesStandAtTheirEditorsPlacesSixPixelsApart) {
  const MentorRec r = mentor(4);
  struct Case {
    int x, y;
    std::string_view first, second;
  } cases[] = {{228, 151, "9", "8"}, {215, 180, "N", "o"}, {270, 205, "P", "a"},
               {270, 225, "M", "a"}, {223, 244, "7", ""},  {310, 244, "B", ""},
               {225, 264, "T", "a"}};
  const Screen s = draw(r, true);
  for (const Case& c : cases) {
    EXPECT_TRUE(textShown(s, textMask(4, c.x, c.y, c.first), gfx::kBrown)) << c.x << "," << c.y;
    if (!c.second.empty()) {
      EXPECT_TRUE(textShown(s, textMask(4, c.x + 6, c.y, c.second), gfx::kBrown))
          << c.x << "," << c.y;
    }
  }
  // Empty semestre, grupo and atencion leave their boxes white.
  MentorRec bare = r;
  bare.semestre.clear();
  bare.grupo.clear();
  bare.atencion.clear();
  const Screen b = draw(bare, true);
  for (int i : {4, 5, 6}) {
    const Box& x = kBoxes[i];
    EXPECT_EQ(countColour(b, x.x + 1, x.y + 1, x.x + 8 * x.n - 1, x.y + 14, gfx::kWhite),
              (8L * x.n - 1) * 14);
  }
  // carreraListado is not on the form.
  MentorRec noCareer = r;
  noCareer.carreraListado.clear();
  EXPECT_TRUE(draw(noCareer, true) == s);
}

TEST_F(FormTest, RecordOfOddBytesDrawsWithinItsFields) {
  MentorRec r;
  std::memset(static_cast<void*>(&r), 0xFF, sizeof r);  // every length byte 255
  std::memset(r.nombre.data, 'X', sizeof r.nombre.data);
  const Screen s = draw(r, true);
  // The name shows its 20 characters from x 215, no more.
  EXPECT_GT(countColour(s, 215, 180, 333, 190, gfx::kBrown), 0);
  EXPECT_EQ(countColour(s, 337, 178, 372, 192, gfx::kBrown), 0);
}

}  // namespace
