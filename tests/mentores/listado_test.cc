// The mentors' listing: pages read back from the file, the strip under the
// panel, paging messages, the focus frames, the printout and the empty
// register.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "mentores/mentores.h"
#include "screen_script.h"
#include "support/listing_test.h"
#include "ui/listing.h"
#include "ui/widgets.h"

namespace {

using namespace mentores_test;
namespace fs = std::filesystem;

// Each test fills a mentor list, plays a key script against the listing and then checks the named
// screenshots, the data file and the fake printer's lines. The base class supplies the list, file,
// keyboard and printer, and run() reaches the listing through showListing. Records are appended in
// ascending order but listed from the last one, so with n mentors row r of the first page shows
// mentor n - r. A script has to close each message with Enter before its later keys reach the
// listing, and has to end by leaving the screen.
class ListadoTest : public testing_support::ListingTest<RecordList<MentorRec>> {
 protected:
  // 114 is the size of one record in the file; the size checks and byte offsets below count in the
  // same unit.
  ListadoTest() : ListingTest("mentor.dat", 114) {}
  void showListing() override { mentores::listadoMentores(*file_, list_); }
  // Mentors 0 .. n-1 appended in that order; the file lists them from n-1.
  void fill(int n) {
    for (int i = 0; i < n; ++i) list_.appendRecord(mentor(i));
  }
  // Row `row` of the page shows mentor n: matricula magenta, name white.
  void expectRow(const Screen& s, int row, int n) {
    const int y = ui::listingRowY(row);
    const ui::ListingLayout& l = mentores::listadoLayout();
    // Rows beyond the panel's last take their name position from a second set of columns, while
    // the matricula starts at x 25 in both parts.
    const int nombreX = row <= ui::kListingRowsInPanel ? l.columnXs[1] : l.tailColumnXs[1];
    EXPECT_TRUE(textShown(s, textMask(4, 25, y, mentor(n).matricula.view()), gfx::kMagenta))
        << "row " << row << " mentor " << n;
    EXPECT_TRUE(textShown(s, textMask(4, nombreX, y, mentor(n).nombre.view()), gfx::kWhite))
        << "row " << row << " mentor " << n;
  }
  // Nothing but background under the panel left of the buttons, and the
  // panel's white bottom edge whole.
  void expectStripClear(const Screen& s) {
    // Both corners are inclusive: 11 to 479 is 469 columns and 381 to 419 is 39 rows, so a single
    // pixel left over from a longer page breaks the count.
    EXPECT_EQ(countColour(s, 11, 381, 479, 419, gfx::kLightGrey), 469L * 39);
    EXPECT_EQ(countColour(s, 11, 380, 629, 380, gfx::kWhite), 619);
  }
  bool messageShown(const Screen& s, int x, std::string_view text) {
    return textShown(s, textMask(5, x, 200, text), gfx::kBlue);
  }
};

TEST_F(ListadoTest, OpeningSavesTheListLastFirst) {
  fill(3);
  run("{Esc}");
  ASSERT_EQ(fs::file_size(dir_ / "mentor.dat"), 3u * 114);
  // The reads that follow are sequential, so rewinding once is enough to walk the records in file
  // order.
  file_->seek(0);
  MentorRec r;
  for (int n : {2, 1, 0}) {
    file_->read(&r);
    EXPECT_EQ(r.matricula.view(), mentor(n).matricula.view());
  }
  // Opening the listing has already written the list, so nothing is left to save even though the
  // records were appended just before.
  EXPECT_FALSE(list_.changed());
}

TEST_F(ListadoTest, HeadersAndColumnsStandInPlace) {
  fill(1);
  run("{shot p1}{Esc}");
  const Screen& p1 = keys_.shots["p1"];
  struct Header {
    int x;
    std::string_view text;
  } headers[] = {{28, "Matricula"},     {150, "Nombre"},   {265, "Ape. Paterno"},
                 {384, "Ape. Materno"}, {505, "Atencion"}, {575, "Carrera"}};
  for (const Header& h : headers) {
    EXPECT_TRUE(textShown(p1, textMask(4, h.x, 85, h.text), gfx::kDarkGrey)) << h.text;
  }
  const MentorRec m = mentor(0);
  struct Value {
    int x;
    std::string_view text;
  } values[] = {{238, m.apellidoPaterno.view()},
                {368, m.apellidoMaterno.view()},
                {503, m.atencion.view()},
                {588, m.carreraListado.view()}};
  for (const Value& v : values) {
    EXPECT_TRUE(textShown(p1, textMask(4, v.x, 110, v.text), gfx::kWhite)) << v.text;
  }
  // Semestre "7" and grupo "B" are not listed: only the six values and the
  // rules light pixels on the row.
  EXPECT_EQ(at(p1, 90, 200), gfx::kDarkGrey);
  EXPECT_EQ(at(p1, 571, 200), gfx::kWhite);
}

// A stored career is shown as it is, and an empty one is worked out from the matricula: 981H1001
// gives IA and 982H2002 gives SC. The derived text must not find its way into the saved record.
TEST_F(ListadoTest, EmptyCarreraShowsTheMatriculasCareerAndStaysEmpty) {
  MentorRec informatica = mentor(0), sistemas = mentor(1);
  informatica.matricula.assign("981H1001");
  informatica.carreraListado.clear();
  sistemas.matricula.assign("982H2002");
  sistemas.carreraListado.clear();
  list_.appendRecord(informatica);
  list_.appendRecord(sistemas);
  list_.appendRecord(mentor(5));  // "ISC" stored
  run("{shot p1}{Esc}");
  const Screen& p1 = keys_.shots["p1"];
  // The file lists the last appended first: rows 1, 2, 3.
  const struct {
    int row;
    std::string_view shown;
  } cases[] = {{1, "ISC"}, {2, "SC"}, {3, "IA"}};
  for (const auto& c : cases) {
    const int y = ui::listingRowY(c.row);
    const auto m = textMask(4, 588, y, c.shown);
    EXPECT_TRUE(textShown(p1, m, gfx::kWhite)) << c.shown;
    // Nothing else in the column: the text's own pixels are all its white.
    long lit = 0;
    // The mask holds the pixels the expected text lights. Adding them up over the column's cell
    // and comparing with the white pixels on screen catches extra letters, which textShown alone
    // need not notice.
    for (int py = y - 2; py <= y + 9; ++py)
      for (int px = 586; px <= 628; ++px) lit += m[py * gfx::kWidth + px];
    EXPECT_EQ(countColour(p1, 586, y - 2, 628, y + 9, gfx::kWhite), lit) << c.shown;
  }
  // The records keep an empty career: the listing only shows one.
  const std::string bytes = testfiles::readFile(dir_ / "mentor.dat");
  ASSERT_EQ(bytes.size(), 3u * 114);
  // Offset 102 within a record is the length byte of the listed career. Records are in file order,
  // so index 0 is mentor 5 with three letters, and the two with empty careers follow.
  EXPECT_EQ(bytes[0 * 114 + 102], 3);  // "ISC"
  EXPECT_EQ(bytes[1 * 114 + 102], 0);
  EXPECT_EQ(bytes[2 * 114 + 102], 0);
}

TEST_F(ListadoTest, TwentyOneMentorsMakeOneFullPage) {
  fill(21);
  // With a single page, PgDn and PgUp each bring up a message instead of turning the page, and the
  // Enter after each shot closes it.
  run("{shot p1}{PgDn}{shot m11}{Enter}{PgUp}{shot m10}{Enter}{Up}{Down}{shot after}{Esc}");
  const Screen& p1 = keys_.shots["p1"];
  expectRow(p1, 1, 20);
  expectRow(p1, 18, 3);
  expectRow(p1, 21, 0);  // below the panel, across the buttons' row
  // The first flag is the frame on Salir, the second the one on Imprimir; the listing opens with
  // Salir focused.
  expectButtons(p1, true, false);
  EXPECT_TRUE(messageShown(keys_.shots["m11"], 261, "final del archivo"));
  EXPECT_TRUE(messageShown(keys_.shots["m10"], 260, "Inicio del archivo"));
  // The whole screen is compared, so any trace of either message box, or a focus that did not
  // return, fails here.
  EXPECT_TRUE(keys_.shots["after"] == p1);
}

TEST_F(ListadoTest, TwentyTwoMentorsPageDownToOneRowAndBack) {
  fill(22);
  run("{PgDn}{shot p2}{PgUp}{shot p1}{Esc}");
  const Screen& p2 = keys_.shots["p2"];
  expectRow(p2, 1, 0);
  expectStripClear(p2);
  // Row 1 is the only one filled on page 2, so below it the matricula column may hold no magenta
  // and the name column no white left from page 1.
  EXPECT_EQ(countColour(p2, 11, 126, 89, 379, gfx::kMagenta), 0);
  EXPECT_EQ(countColour(p2, 92, 126, 229, 379, gfx::kWhite), 0);
  expectRow(keys_.shots["p1"], 1, 21);
  expectRow(keys_.shots["p1"], 21, 1);
}

// Thirty mentors leave nine for page 2, with mentor 0 in row 9. Paging moves the focus to Salir
// without erasing Imprimir's frame, so both are framed until the next arrow key; Left then leaves
// only Imprimir framed, and another Left only Salir.
TEST_F(ListadoTest, PagingFromImprimirFocusesSalirAndKeepsTheOldFrame) {
  fill(30);
  run("{Right}{PgDn}{shot p2}{Left}{shot moved}{Left}{shot back}{Esc}");
  expectButtons(keys_.shots["p2"], true, true);
  expectButtons(keys_.shots["moved"], false, true);
  expectButtons(keys_.shots["back"], true, false);
  expectRow(keys_.shots["p2"], 9, 0);
}

TEST_F(ListadoTest, PrintsEveryMentorLastFirstNineLinesEachAndStays) {
  MentorRec bare{};
  bare.matricula.assign("001H1000");
  list_.appendRecord(bare);
  list_.appendRecord(mentor(5));
  // The first Enter prints, the next closes the message, and the following pair prints and closes
  // again, which shows the listing stays open after a printout. Left then returns to Salir and
  // Enter leaves.
  run("{Right}{Enter}{shot m12}{Enter}{Enter}{Enter}{Left}{Enter}");
  EXPECT_EQ(printer_.printouts, 2);
  EXPECT_EQ(printer_.ended, 2);
  const std::vector<std::string> want = {
      "Matricula: " + mentor(5).matricula.str(),
      "Nombre: Nombre5",
      "Apellido Paterno: Paterno5",
      "Apellido Materno: Materno5",
      "Semestre: 7",
      "Grupo: B",
      "Atencion: Tardes",
      "Carrera: ISC",
      "",
      "Matricula: 001H1000",
      "Nombre: ",
      "Apellido Paterno: ",
      "Apellido Materno: ",
      "Semestre: ",
      "Grupo: ",
      "Atencion: ",
      "Carrera: ",
      "",
  };
  // One printout is 18 lines, nine per mentor with the blank separator, so two make 36 and line i
  // of the second is at i + 18.
  ASSERT_EQ(printer_.lines.size(), 2 * want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(printer_.lines[i], want[i]) << "line " << i;
    EXPECT_EQ(printer_.lines[i + want.size()], want[i]) << "second printout, line " << i;
  }
  EXPECT_TRUE(messageShown(keys_.shots["m12"], 250, "Archivo en impresion"));
}

TEST_F(ListadoTest, FocusGoesRoundAndSalirLeaves) {
  fill(2);
  // The second Right wraps from Imprimir back to Salir; if it stopped at Imprimir, Enter would
  // print.
  run("{Right}{Right}{Enter}");
  EXPECT_EQ(printer_.printouts, 0);
}

TEST_F(ListadoTest, EmptyRegisterShowsMessageThenWaitsForEsc) {
  // After the first Enter closes the message, the other keys do nothing and only Esc ends the
  // screen.
  run("{shot m9}{Enter}{Enter}x{PgDn}{Right}{Esc}");
  EXPECT_EQ(fs::file_size(dir_ / "mentor.dat"), 0u);
  EXPECT_TRUE(messageShown(keys_.shots["m9"], 265, "Archivo Vacio"));
  EXPECT_EQ(printer_.printouts, 0);
}

TEST_F(ListadoTest, RecordOfOddBytesIsListedAndPrintedWithinItsFields) {
  MentorRec odd;
  // A length byte of 90 is larger than the fields checked below, so the text has to be cut at each
  // field's capacity: 8 for the matricula, 15 for the semestre and 3 for the career.
  std::memset(static_cast<void*>(&odd), 'Z', sizeof odd);  // length bytes 90
  list_.appendRecord(odd);
  run("{shot p1}{Right}{Enter}{Enter}{Esc}");
  ASSERT_EQ(printer_.lines.size(), 9u);
  EXPECT_EQ(printer_.lines[0], "Matricula: " + std::string(8, 'Z'));
  EXPECT_EQ(printer_.lines[4], "Semestre: " + std::string(15, 'Z'));
  EXPECT_EQ(printer_.lines[7], "Carrera: ZZZ");
  EXPECT_TRUE(
      textShown(keys_.shots["p1"], textMask(4, 25, 110, std::string(8, 'Z')), gfx::kMagenta));
}

}  // namespace
