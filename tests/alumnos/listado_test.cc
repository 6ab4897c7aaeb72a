// The students' listing: pages read back from the file, the position line,
// the strip under the panel, paging messages, the printout and the empty
// register.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "alumnos/alumnos.h"
#include "screen_script.h"
#include "support/listing_test.h"
#include "ui/listing.h"
#include "ui/widgets.h"

namespace {

using namespace alumnos_test;
namespace fs = std::filesystem;

class ListadoTest : public testing_support::ListingTest<RecordList<AlumnoRec>> {
 protected:
  ListadoTest() : ListingTest("alumnos.dat", 364) {}
  void showListing() override { alumnos::listadoAlumnos(*file_, list_); }
  // Students 0 .. n-1 appended in that order; the file lists them from n-1.
  void fill(int n) {
    for (int i = 0; i < n; ++i) {
      AlumnoRec r = student(i);
      r.tutor.assign(std::string(30, 'W'));  // runs past the panel's right edge
      list_.appendRecord(r);
    }
  }
  // The position line shows exactly `text`.
  void expectPositionLine(const Screen& s, const std::string& text) {
    auto mask = textMask(gfx::kSmallFont, 4, 15, 442, text);
    EXPECT_TRUE(textShown(s, mask, gfx::kBlue)) << text;
    for (int y = 442; y <= 453; ++y) {
      for (int x = 15; x <= 180; ++x) {
        if (!mask[y * gfx::kWidth + x]) {
          ASSERT_EQ(at(s, x, y), gfx::kLightGrey) << x << "," << y;
        }
      }
    }
  }
  // Row `row` of the page shows the matricula of student n.
  void expectRow(const Screen& s, int row, int n) {
    auto mask = textMask(gfx::kSmallFont, 4, 25, ui::listingRowY(row), student(n).matricula.view());
    EXPECT_TRUE(textShown(s, mask, gfx::kLightGreen)) << "row " << row << " student " << n;
  }
  // Nothing but background under the panel left of the buttons, on the
  // panel's bottom edge and right of the panel.
  void expectMarginsClear(const Screen& s, int fromY) {
    EXPECT_EQ(countColour(s, 11, 381, 479, 419, gfx::kLightGrey), 469L * 39);
    EXPECT_EQ(countColour(s, 11, 380, 629, 380, gfx::kWhite), 619);
    EXPECT_EQ(countColour(s, 631, fromY, 639, 419, gfx::kLightGrey), 9L * (420 - fromY));
    // The panel's corner as the sunken panel drew it: the top edge dark grey
    // up to its right end, the right edge white below it.
    EXPECT_EQ(at(s, 630, 100), gfx::kDarkGrey);
    EXPECT_EQ(at(s, 630, 101), gfx::kWhite);
  }

  // The two buttons stand whole over rows 19 to 21, "Salir" focused.
  void expectButtonsWhole(const Screen& s) { expectButtons(s, true, false); }
};

TEST_F(ListadoTest, OpeningSavesTheListLastFirst) {
  fill(3);
  run("{Esc}");
  ASSERT_EQ(fs::file_size(dir_ / "alumnos.dat"), 3u * 364);
  file_->seek(0);
  AlumnoRec r;
  for (int n : {2, 1, 0}) {
    file_->read(&r);
    EXPECT_EQ(r.matricula.view(), student(n).matricula.view());
  }
}

TEST_F(ListadoTest, TwentyOneStudentsMakeOneFullPage) {
  fill(21);
  run("{shot p1}{PgDn}{shot m11}{Enter}{PgUp}{shot m10}{Enter}{shot after}{Esc}");
  const Screen& p1 = keys_.shots["p1"];
  expectPositionLine(p1, "Mostrando Registro 1 al 21");
  expectRow(p1, 1, 20);
  expectRow(p1, 19, 2);
  expectRow(p1, 21, 0);
  expectButtonsWhole(p1);
  EXPECT_TRUE(textShown(keys_.shots["m11"],
                        textMask(gfx::kSmallFont, 5, 261, 200, "final del archivo"), gfx::kBlue));
  EXPECT_TRUE(textShown(keys_.shots["m10"],
                        textMask(gfx::kSmallFont, 5, 260, 200, "Inicio del archivo"), gfx::kBlue));
  EXPECT_TRUE(keys_.shots["after"] == p1);
}

TEST_F(ListadoTest, TwentyTwoStudentsPageDownToOneRowAndBack) {
  fill(22);
  run("{PgDn}{shot p2}{PgUp}{shot p1}{Esc}");
  const Screen& p2 = keys_.shots["p2"];
  expectPositionLine(p2, "Mostrando Registro 22 al 22");
  expectRow(p2, 1, 0);
  expectMarginsClear(p2, 130);
  // Rows 2 to 18 of the first page are gone too.
  EXPECT_EQ(countColour(p2, 11, 126, 89, 379, gfx::kLightGreen), 0);
  const Screen& p1 = keys_.shots["p1"];
  expectPositionLine(p1, "Mostrando Registro 1 al 21");
  expectRow(p1, 1, 21);
}

TEST_F(ListadoTest, ThirtyStudentsMakeTwoPages) {
  fill(30);
  run("{shot p1}{PgDn}{shot p2}{PgDn}{Enter}{Esc}");
  const Screen& p1 = keys_.shots["p1"];
  expectPositionLine(p1, "Mostrando Registro 1 al 21");
  for (int row : {19, 20, 21}) expectRow(p1, row, 30 - row);
  const Screen& p2 = keys_.shots["p2"];
  expectPositionLine(p2, "Mostrando Registro 22 al 30");
  expectRow(p2, 1, 8);
  expectRow(p2, 9, 0);
  expectMarginsClear(p2, 250);
}

TEST_F(ListadoTest, PrintsEveryStudentLastFirstAndKeepsTheFocus) {
  AlumnoRec none{};
  none.matricula.assign("001H1000");
  list_.appendRecord(none);
  list_.appendRecord(student(5, 2));
  run("{Right}{Enter}{shot m12}{Enter}{Enter}{Enter}{Left}{Enter}");
  EXPECT_EQ(printer_.printouts, 2);
  EXPECT_EQ(printer_.ended, 2);
  ASSERT_EQ(printer_.lines.size(), 2u * 2 * 19);
  const std::vector<std::string> want = {
      "Matricula: " + student(5).matricula.str(),
      "Nombre: Nombre5",
      "Apellido Paterno: Paterno5",
      "Apellido Materno: Materno5",
      "Sexo: 2",
      "Semestre: 7",
      "Grupo: B",
      "Niv. Socieconomico: 2",
      "Estado Civil: 2",
      "Trabaja: 2",
      "<A> Privada <B> Publica",
      "Otros Estudios: Ingles",
      "Domicilio Actual: Calle 5 No. 10",
      "Personas con que vive: 4",
      "Actitud familia: Buena",
      "Metas en la vida: Titularse",
      "Planes inmediatos: Estudiar",
      "Tutor: Tutor5",
      "",
      "Matricula: 001H1000",
      "Nombre: ",
      "Apellido Paterno: ",
      "Apellido Materno: ",
      "Sexo: 0",
      "Semestre: ",
      "Grupo: ",
      "Niv. Socieconomico: 0",
      "Estado Civil: 0",
      "Trabaja: 0",
      "<A> Privada <B> Publica",
      "Otros Estudios: ",
      "Domicilio Actual: ",
      "Personas con que vive: ",
      "Actitud familia: ",
      "Metas en la vida: ",
      "Planes inmediatos: ",
      "Tutor: ",
      "",
  };
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(printer_.lines[i], want[i]) << "line " << i;
    EXPECT_EQ(printer_.lines[i + want.size()], want[i]) << "second printout, line " << i;
  }
  EXPECT_TRUE(textShown(keys_.shots["m12"],
                        textMask(gfx::kSmallFont, 5, 250, 200, "Archivo en impresion"),
                        gfx::kBlue));
}

TEST_F(ListadoTest, FocusGoesRoundAndSalirLeaves) {
  fill(2);
  run("{Right}{Right}{Enter}");
  EXPECT_EQ(printer_.printouts, 0);
}

TEST_F(ListadoTest, EmptyRegisterShowsMessageThenWaitsForEsc) {
  run("{shot m9}{Enter}{Enter}x{PgDn}{Right}{Esc}");
  EXPECT_EQ(fs::file_size(dir_ / "alumnos.dat"), 0u);
  EXPECT_TRUE(textShown(keys_.shots["m9"], textMask(gfx::kSmallFont, 5, 265, 200, "Archivo Vacio"),
                        gfx::kBlue));
  EXPECT_EQ(printer_.printouts, 0);
}

TEST_F(ListadoTest, RecordOfOddBytesIsListedAndPrintedWithinItsFields) {
  AlumnoRec odd;
  std::memset(static_cast<void*>(&odd), 'Z',
              sizeof odd);  // every length byte 90: above most capacities
  list_.appendRecord(odd);
  run("{shot p1}{Right}{Enter}{Enter}{Esc}");
  expectPositionLine(keys_.shots["p1"], "Mostrando Registro 1 al 1");
  ASSERT_EQ(printer_.lines.size(), 19u);
  EXPECT_EQ(printer_.lines[0], "Matricula: " + std::string(8, 'Z'));
  EXPECT_EQ(printer_.lines[4], "Sexo: 90");
  EXPECT_EQ(printer_.lines[14], "Actitud familia: " + std::string(50, 'Z'));
}

}  // namespace
