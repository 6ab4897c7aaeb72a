// The teachers' listings: the file rewritten on opening, pages read back from
// it (rows 19 to 21 and the strip under the panel), paging over short pages,
// the empty register, and the printout line by line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "profesores/profesores.h"
#include "support/listing_test.h"
#include "teacher_script.h"
#include "ui/listing.h"

namespace {

using namespace profesores_test;
namespace fs = std::filesystem;

class ListadoTest : public testing_support::ListingTest<profesores::TutorList> {
 protected:
  ListadoTest() : ListingTest("tutor.dat", sizeof(TutorRec)) {}
  void showListing() override { profesores::listadoTutores(*file_, list_); }
  static std::string rfcOf(int i) {
    return "ABCD7001" + std::to_string(10 + i % 20) + "X" + std::to_string(10 + i / 20);
  }
  // Tutors 0 .. n-1 appended in that order; the listing shows them from n-1.
  void fill(int n) {
    for (int i = 0; i < n; ++i) {
      list_.appendRecord(
          teacher<TutorRec>(rfcOf(i), "Nombre" + std::to_string(i), "Fisica", "01/02/03"));
    }
  }
  void expectRow(const Screen& s, int row, int n) {
    const int y = ui::listingRowY(profesores::listadoLayout(), row);
    EXPECT_TRUE(textShown(s, 25, y, rfcOf(n), gfx::kLightGreen)) << "row " << row;
    EXPECT_TRUE(textShown(s, 123, y, "Nombre" + std::to_string(n), gfx::kWhite)) << "row " << row;
    EXPECT_TRUE(textShown(s, 423, y, "01/02/03", gfx::kWhite)) << "row " << row;
  }
  // Under the panel, left of the buttons: nothing but background; the
  // panel's bottom edge white; both buttons whole, "Salir" framed.
  void expectStripClear(const Screen& s) {
    EXPECT_EQ(countColour(s, 11, 381, 477, 419, gfx::kLightGrey), 467L * 39);
    EXPECT_EQ(countColour(s, 11, 380, 629, 380, gfx::kWhite), 619);
    EXPECT_TRUE(drawnLike(s, 480, 385, 639, 419, [] {
      ui::drawButton(570, 385, "Salir");
      ui::drawButton(480, 385, "Imprimir");
      ui::drawFocusFrame(570, 385, "Salir", gfx::kBlue);
    }));
  }
};

TEST_F(ListadoTest, OpeningRewritesTheFileFromTheList) {
  // The file holds something else (a record from elsewhere, links set).
  std::string stale(sizeof(TutorRec), '\x5A');
  { std::ofstream(dir_ / "tutor.dat", std::ios::binary) << stale; }
  fill(2);
  run("{Esc}");
  const std::string bytes = fileBytes();
  ASSERT_EQ(bytes.size(), 2 * sizeof(TutorRec));
  for (int i = 0; i < 2; ++i) {
    TutorRec want =
        teacher<TutorRec>(rfcOf(1 - i), "Nombre" + std::to_string(1 - i), "Fisica", "01/02/03");
    EXPECT_EQ(std::memcmp(bytes.data() + i * sizeof(TutorRec), &want, sizeof want), 0) << i;
  }
  EXPECT_FALSE(list_.changed());
}

TEST_F(ListadoTest, PagesOfTwentyOneAndTheShortLastPage) {
  fill(43);  // pages of 21, 21 and 1
  run("{shot p1}{PgDn}{shot p2}{PgDn}{shot p3}{PgDn}{Enter}{PgUp}{shot back2}{PgUp}{shot back1}"
      "{PgUp}{shot first}{Enter}{Esc}");
  for (int row = 1; row <= 21; ++row) expectRow(shot("p1"), row, 42 - (row - 1));
  for (int row = 1; row <= 21; ++row) expectRow(shot("p2"), row, 21 - (row - 1));
  expectRow(shot("p3"), 1, 0);
  expectStripClear(shot("p3"));
  // Nothing of page 2 left in the list area below row 1.
  EXPECT_EQ(countColour(shot("p3"), 12, 125, 628, 378, gfx::kLightGreen), 0);
  expectRow(shot("back2"), 1, 21);
  expectRow(shot("back1"), 21, 22);
  // PgUp on the first page: message 10 over the page as it was.
  expectRow(shot("first"), 21, 22);
  EXPECT_TRUE(textShown(shot("first"), 260, 200, "Inicio del archivo", gfx::kBlue, 5));
}

TEST_F(ListadoTest, ImprimirFrameStaysAfterAPageChangeButFocusIsBackOnSalir) {
  fill(22);
  run("{Right}{PgDn}{shot p2}{Enter}");  // Enter on Salir ends the listing
  const Screen& s = shot("p2");
  EXPECT_GT(frameBlue(s, 570, 385, "Salir"), 0);
  EXPECT_GT(frameBlue(s, 480, 385, "Imprimir"), 0);
  EXPECT_EQ(printer_.printouts, 0);
}

TEST_F(ListadoTest, EmptyRegisterIgnoresEverythingButEsc) {
  run("{shot m}{Enter}{Enter}{Right}{Enter}{Esc}");
  EXPECT_TRUE(textShown(shot("m"), 265, 200, "Archivo Vacio", gfx::kBlue, 5));
  EXPECT_EQ(printer_.printouts, 0);
  EXPECT_EQ(fileBytes().size(), 0u);
}

TEST_F(ListadoTest, PrintsEveryRecordFromAnyPage) {
  fill(22);
  list_.last()->fechaIngreso.clear();
  list_.last()->nombre.assign("Ana Ruiz");
  run("{PgDn}{Right}{Enter}{Enter}{Esc}");
  ASSERT_EQ(printer_.printouts, 1);
  EXPECT_EQ(printer_.ended, 1);
  ASSERT_EQ(printer_.lines.size(), 22u * 5);
  const std::vector<std::string> first = {"R.F.C.: " + rfcOf(21), "Nombre: Ana Ruiz",
                                          "Formacion Prof.: Fisica", "Fecha Ing. U.: ", ""};
  const std::vector<std::string> last = {"R.F.C.: " + rfcOf(0), "Nombre: Nombre0",
                                         "Formacion Prof.: Fisica", "Fecha Ing. U.: 01/02/03", ""};
  EXPECT_EQ(std::vector<std::string>(printer_.lines.begin(), printer_.lines.begin() + 5), first);
  EXPECT_EQ(std::vector<std::string>(printer_.lines.end() - 5, printer_.lines.end()), last);
}

}  // namespace
