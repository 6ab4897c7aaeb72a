// Key-script scenarios of the mentors' register through the real program:
// adding, deleting, modifying and looking up mentors, the record order over
// runs, the listing's pages and the printout, checked on mentor.dat,
// LPT1.txt and screenshots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mentores/mentor_rec.h"
#include "platform/graphics.h"
#include "support/e2e_registers.h"
#include "ui/listing.h"

namespace {

// ---- Scripts -------------------------------------------------------------

// The registers' shared script, file and screenshot helpers.
using namespace e2e;

// The entry `n` of the Mentor drop-down: the first time from the bar as it
// opens ("Profesor"), later from "Mentor", where the bar stands after an
// operation.
std::string mentor(int n, bool first = true) {
  // The menu bar keeps its place after an operation, so a later call must pass first = false; two
  // more Rights would leave the Mentor entry.
  return e2e::menuEntry(first ? "{Right}{Right}" : "", n);
}
std::string mat(std::string_view m) {
  return e2e::typedMatricula(m);
}

// ---- Records -------------------------------------------------------------

// matricula, nombre, apellidoPaterno, apellidoMaterno, semestre, grupo,
// atencion, carreraListado; missing ones are empty.
using Mentor = std::vector<std::string>;

// Builds a record from a list that may be shorter than the eight fields. It serves both to write
// data files and to build the expected side of a comparison.
MentorRec toRec(const Mentor& m) {
  // Returns an empty text past the end of the list, so {"981H2006"} is a full mentor with seven
  // empty fields.
  auto t = [&](std::size_t i) { return i < m.size() ? m[i] : std::string(); };
  MentorRec r{};
  r.matricula.assign(t(0));
  r.nombre.assign(t(1));
  r.apellidoPaterno.assign(t(2));
  r.apellidoMaterno.assign(t(3));
  r.semestre.assign(t(4));
  r.grupo.assign(t(5));
  r.atencion.assign(t(6));
  r.carreraListado.assign(t(7));
  return r;
}

std::string fileOf(const std::vector<Mentor>& mentors) {
  return e2e::recordFile(mentors, toRec);
}

// Every field of every record of mentor.dat against the expected mentors, in
// file order; the link bytes are written as zeros.
void expectFile(const e2e::DataDir& dir, const std::vector<Mentor>& want) {
  // The size is checked first so that the loop reads no record past the end of the file. A failed
  // ASSERT leaves this helper but not the test that called it.
  const std::string bytes = dir.read("mentor.dat");
  ASSERT_EQ(bytes.size(), want.size() * sizeof(MentorRec)) << "records in mentor.dat";
  static const char* kNames[] = {"matricula", "nombre", "apellidoPaterno", "apellidoMaterno",
                                 "semestre",  "grupo",  "atencion",        "carreraListado"};
  for (std::size_t i = 0; i < want.size(); ++i) {
    // Both records are named locals because the views taken below point into them and must stay
    // valid until the comparison.
    const MentorRec got = e2e::recordAt<MentorRec>(bytes, i);
    const MentorRec w = toRec(want[i]);
    // The order here, in the expected array and in kNames must be the same, or a failure would be
    // reported under the wrong field name.
    const std::string_view g[] = {got.matricula.view(),       got.nombre.view(),
                                  got.apellidoPaterno.view(), got.apellidoMaterno.view(),
                                  got.semestre.view(),        got.grupo.view(),
                                  got.atencion.view(),        got.carreraListado.view()};
    const std::string_view e[] = {
        w.matricula.view(), w.nombre.view(), w.apellidoPaterno.view(), w.apellidoMaterno.view(),
        w.semestre.view(),  w.grupo.view(),  w.atencion.view(),        w.carreraListado.view()};
    for (int f = 0; f < 8; ++f) EXPECT_EQ(g[f], e[f]) << "record " << i << " " << kNames[f];
    e2e::expectZeroLinks<MentorRec>(bytes, i);
  }
}

// The tests refer to these by position and type their matriculas, so the matriculas must stay
// distinct. The third has no carreraListado, which covers an empty last field.
const Mentor kStored[] = {
    {"981H2005", "Hugo", "Perez", "Lopez", "12", "B", "Tardes", "ISC"},
    {"982H1006", "Ana Luisa", "Gomez", "Diaz", "3", "A", "Mananas", "LIA"},
    {"991H2007", "Luis", "Vera", "Rios", "8", "C", "Viernes", ""},
};

// ---- Adding --------------------------------------------------------------

using AltasCase = e2e::AddCase<Mentor>;

// Each case gives a name, the keys typed after opening the entry, and the mentors then expected in
// mentor.dat. The latest addition comes first in the file, so a case that adds 2006 and then 2007
// expects 2007 before 2006.
TEST(MentoresE2E, AltasCases) {
  // Traced through the fields, "Lo9pez" is stored as "Lopez", "1a23" as "12" and "BC" as "B". The
  // last two Enters press Aceptar and close the message.
  const std::string hugo =
      // "H" typed in a name is a letter; digits are refused in names and
      // letters in the semester; the semester takes 2 digits, the group 1
      // letter, atencion 10 letters.
      mat("981H2005") + "{Enter}" + "Hugo{Enter}Perez{Enter}Lo9pez{Enter}1a23{Enter}BC{Enter}" +
      "Tardes Noches{Enter}" + "{Enter}{Enter}";
  // "Tardes Noches" is cut to its first ten characters, the blank included. The eighth field is
  // left out because this form never fills it, so it is expected empty.
  const Mentor hugoFile = {"981H2005", "Hugo", "Perez", "Lopez", "12", "B", "Tardes Noc"};
  // The shortest way to store a mentor: Enter ends the matricula, Up goes from the first field to
  // the buttons, where Aceptar is selected, and Enter presses it.
  const std::string add2006 = mat("981H2006") + "{Enter}{Up}{Enter}{Enter}";  // message 6 closed
  // From Aceptar, Right reaches Cancelar and Left reaches Salir; Down goes back to the fields. The
  // chosen button stays selected, so a later Enter in a field can act as that button. Cases that
  // store nothing have an empty list, which expects a file of zero bytes.
  const AltasCase cases[] = {
      {"complete, then a second through every field with Enter",
       hugo + mat("981H2006") + "{Enter}" + repeat("{Enter}", 6) + "{Enter}{Enter}" + "{Esc}",
       {{"981H2006"}, hugoFile}},
      {"empty and incomplete with Enter: message 14, next pass",
       "{Enter}{Enter}981200{Enter}{Enter}" + add2006 + "{Esc}",
       {{"981H2006"}}},
      {"seven positions with Esc leave", "981200{Esc}", {}},
      {"duplicate with Enter: message 13, next pass",
       add2006 + mat("981H2006") + "{Enter}{Enter}" + mat("981H2007") +
           "{Enter}{Up}{Enter}{Enter}{Esc}",
       {{"981H2007"}, {"981H2006"}}},
      {"duplicate with Esc: message 13, next pass all the same",
       add2006 + mat("981H2006") + "{Esc}{Enter}" + mat("981H2007") +
           "{Enter}{Up}{Enter}{Enter}{Esc}",
       {{"981H2007"}, {"981H2006"}}},
      {"differs in one character: accepted",
       add2006 + mat("981H2016") + "{Enter}{Up}{Enter}{Enter}{Esc}",
       {{"981H2016"}, {"981H2006"}}},
      {"Tab and Shift+Tab move to the next and the previous field",
       mat("981H2011") + "{Enter}Ana{Tab}Lopez{Shift+Tab}X" + repeat("{Tab}", 6) +
           "{Shift+Tab}Lunes{Tab}{Enter}{Enter}{Esc}",
       {{"981H2011", "AnaX", "Lopez", "", "", "", "Lunes"}}},
      {"complete with Esc goes on to the fields",
       mat("981H2007") + "{Esc}Maria{Up}{Enter}{Enter}{Esc}",
       {{"981H2007", "Maria"}}},
      {"Cancelar stores nothing and the next pass starts blank",
       mat("981H2008") + "{Enter}Ana{Up}{Right}{Enter}" + mat("981H2009") +
           "{Enter}{Up}{Enter}{Enter}{Esc}",
       {{"981H2009"}}},
      {"Up into the buttons and Up again: Enter in atencion stores with Aceptar",
       mat("981H2010") + "{Enter}{Up}{Up}Eva{Enter}{Enter}{Esc}",
       {{"981H2010", "", "", "", "", "", "Eva"}}},
      {"a typed P in the row moves down like the arrow",
       mat("981H2010") + "{Enter}{Up}PZ{Enter}{Enter}{Esc}",
       {{"981H2010", "Z"}}},
      {"Salir remembered: Enter in a field leaves, nothing stored",
       mat("981H2011") + "{Enter}{Up}{Left}{Down}Pedro{Enter}",
       {}},
      {"Cancelar remembered: Enter in a field starts a new pass",
       mat("981H2012") + "{Enter}{Up}{Right}{Down}Pedro{Enter}{Esc}",
       {}},
      {"Left and Right in a field keep it and continue its text",
       mat("981H2013") + "{Enter}Ab{Right}c{Left}d{Up}{Enter}{Enter}{Esc}",
       {{"981H2013", "Abcd"}}},
      {"Enter on Salir leaves, nothing stored",
       mat("981H2014") + "{Enter}Eva{Up}{Left}{Enter}",
       {}},
      {"Esc in the button row leaves, nothing stored", mat("981H2014") + "{Enter}Eva{Up}{Esc}", {}},
      {"Esc in the middle of a field drops the mentor",
       mat("981H2015") + "{Enter}Juan{Enter}Pe{Esc}",
       {}},
  };
  runAddCases(cases, mentor(kAltas), expectFile);
}

// ---- Deleting, modifying, looking up -----------------------------------------

using StoredCase = e2e::StoredCase<Mentor>;  // on mentor.dat

// Ties the shared runner to this register: fileOf writes the starting mentor.dat and expectFile
// checks it after the script.
void runStoredCases(const std::vector<StoredCase>& cases) {
  e2e::runStoredCases("mentor.dat", cases, fileOf, expectFile);
}

// Takes the mentor by value, so kStored stays unchanged, and calls can be nested to change several
// fields. The field must exist in the list, since the index is not checked: 1 is nombre, 2
// apellidoPaterno, 4 semestre, 5 grupo.
Mentor with(Mentor m, std::size_t field, std::string text) {
  m[field] = std::move(text);
  return m;
}

// Deletes from the start, middle and end of the list, and checks the ways of leaving without
// deleting.
TEST(MentoresE2E, BajasCases) {
  const Mentor &a = kStored[0], &b = kStored[1], &c = kStored[2];
  // mentor.dat a, b, c loads as the list a, b, c (first a, last c); each
  // save writes the list last first.
  auto del = [](const Mentor& m) {
    // The Enters end the matricula, press Aceptar and bring up the next pass, which Esc then
    // leaves.
    return mentor(kBajas) + mat(m[0]) + "{Enter}{Enter}{Enter}{Esc}";
  };
  // Expected files are reversed even when nothing is removed: a, b becomes b, a. Deleting a from
  // a, b, c leaves b, c, which is written as c, b. With a single mentor the reversal does not
  // show.
  runStoredCases({
      {"first", {a, b, c}, del(a), {c, b}},
      {"last", {a, b, c}, del(c), {b, a}},
      {"middle", {a, b, c}, del(b), {c, a}},
      {"the only one, then it no longer exists",
       {a},
       mentor(kBajas) + mat(a[0]) + "{Enter}{Enter}{Enter}" + mat(a[0]) + "{Enter}{Enter}{Esc}",
       {}},
      {"Cancelar removes nothing and asks again",
       {a, b},
       mentor(kBajas) + mat(a[0]) + "{Enter}{Right}{Enter}" + mat(b[0]) +
           "{Enter}{Enter}{Enter}{Esc}",
       {a}},
      {"Left from Aceptar is Salir: leaves, removes nothing",
       {a, b},
       mentor(kBajas) + mat(a[0]) + "{Enter}{Left}{Enter}",
       {b, a}},
      {"Up and Down do nothing in the row; Esc leaves",
       {a},
       mentor(kBajas) + mat(a[0]) + "{Enter}{Up}{Down}{Esc}",
       {a}},
      {"unknown with Enter: message 15, next pass",
       {a, b},
       mentor(kBajas) + mat("981H2999") + "{Enter}{Enter}" + mat(b[0]) +
           "{Enter}{Enter}{Enter}{Esc}",
       {a}},
      {"unknown with Esc: message 15, then leaves",
       {a},
       mentor(kBajas) + mat("981H2999") + "{Esc}{Enter}",
       {a}},
      {"incomplete with Enter: message 14, next pass",
       {a},
       mentor(kBajas) + "981{Enter}{Enter}" + mat(a[0]) + "{Enter}{Enter}{Enter}{Esc}",
       {}},
  });
}

// Changes go into the record as they are typed: both Esc and Salir keep them, unlike in adding,
// where they drop the new mentor.
TEST(MentoresE2E, ModificacionesCases) {
  const Mentor &a = kStored[0], &b = kStored[1];
  // Finds the first stored mentor and stops in nombre, with the cursor after the stored text, so
  // typing "X" there gives "HugoX".
  const std::string find = mentor(kModificaciones) + mat(a[0]) + "{Enter}";
  // In the case of the full fields, three Downs go from nombre to semestre. "12" refuses the 3,
  // Backspace leaves "1" and the 5 makes "15". In grupo "B" refuses the C, and after Backspace the
  // D fits and the x is refused. In the case before it, "Perez" loses two letters and gains a Q:
  // "PerQ".
  runStoredCases({
      {"Enter through every field and Aceptar changes nothing",
       {a},
       find + repeat("{Enter}", 6) + "{Enter}{Esc}",
       {a}},
      {"Esc in the middle of a field keeps what was typed and leaves",
       {a},
       find + "X{Enter}{Bksp}{Bksp}Q{Esc}",
       {with(with(a, 1, "HugoX"), 2, "PerQ")}},
      {"full semester and group take nothing until Backspace",
       {a},
       find + repeat("{Down}", 3) + "3{Bksp}5{Enter}C{Bksp}Dx{Enter}" + "{Esc}",
       {with(with(a, 4, "15"), 5, "D")}},
      {"unknown with Enter: message 15, next pass",
       {a},
       mentor(kModificaciones) + mat("981H2999") + "{Enter}{Enter}" + mat(a[0]) + "{Enter}W{Esc}",
       {with(a, 1, "HugoW")}},
      {"unknown with Esc: message 15, next pass all the same",
       {a},
       mentor(kModificaciones) + mat("981H2999") + "{Esc}{Enter}" + mat(a[0]) + "{Enter}W{Esc}",
       {with(a, 1, "HugoW")}},
      {"incomplete with Enter: message 14, next pass",
       {a},
       mentor(kModificaciones) + "98{Enter}{Enter}" + mat(a[0]) + "{Enter}V{Esc}",
       {with(a, 1, "HugoV")}},
      {"Aceptar ends the pass with the changes kept",
       {a, b},
       find + "Y{Up}{Enter}" + mat(b[0]) + "{Enter}Z{Up}{Right}{Enter}",
       {with(b, 1, "Ana LuisaZ"), with(a, 1, "HugoY")}},
      {"Aceptar remembered: Enter in a field ends the pass",
       {a},
       find + "{Up}{Down}Y{Enter}" + mat(a[0]) + "{Enter}{Down}T{Esc}",
       {with(with(a, 1, "HugoY"), 2, "PerezT")}},
      {"Salir remembered: Enter in a field leaves",
       {a},
       find + "{Up}{Right}{Down}{Down}T{Enter}",
       {with(a, 2, "PerezT")}},
  });
}

// With two mentors the expected order is b, a: the file is written again on leaving, but the
// fields must come back unchanged.
TEST(MentoresE2E, ConsultasChangesNothing) {
  const Mentor &a = kStored[0], &b = kStored[1];
  runStoredCases({
      {"Aceptar asks again, Right then Enter is Salir",
       {a, b},
       mentor(kConsultas) + mat(a[0]) + "{Enter}{Enter}" + mat(b[0]) + "{Enter}{Right}{Enter}",
       {b, a}},
      {"unknown with Enter: message 15, next pass; Esc in the row leaves",
       {a},
       mentor(kConsultas) + mat("981H2999") + "{Enter}{Enter}" + mat(a[0]) + "{Enter}{Esc}",
       {a}},
      {"unknown with Esc: message 15, then leaves",
       {a},
       mentor(kConsultas) + mat("981H2999") + "{Esc}{Enter}",
       {a}},
  });
}

// Follows the order over three runs. Adding a and b saves b, a. The next run loads b, a, appends c
// and saves c, a, b. The last run changes nothing and still turns this into b, a, c.
TEST(MentoresE2E, RecordOrderIsReversedByEachSaveAndLoad) {
  const Mentor &a = kStored[0], &b = kStored[1], &c = kStored[2];
  // Types the matricula and nombre, then goes up to the buttons. The remaining fields stay empty,
  // so the expected mentors are cut down to the same two fields by bare.
  auto add = [](const Mentor& m) { return mat(m[0]) + "{Enter}" + m[1] + "{Up}{Enter}{Enter}"; };
  auto bare = [](const Mentor& m) { return Mentor{m[0], m[1]}; };
  e2e::DataDir dir;
  expectRun(dir.run(login() + mentor(kAltas) + add(a) + add(b) + "{Esc}" + kQuit));
  expectFile(dir, {bare(b), bare(a)});
  expectRun(dir.run(login() + mentor(kAltas) + add(c) + "{Esc}" + kQuit));
  expectFile(dir, {bare(c), bare(a), bare(b)});
  // Logging in and quitting is enough to load and save the register, so this run reverses the file
  // by itself.
  expectRun(dir.run(login() + kQuit));
  expectFile(dir, {bare(b), bare(a), bare(c)});
}

TEST(MentoresE2E, FileOfAWrongSizeEndsTheStartUntouched) {
  e2e::DataDir dir;
  // One whole record and one byte more, so the length is no multiple of the record size.
  const std::string bytes = fileOf({kStored[0]}) + "x";
  dir.write("mentor.dat", bytes);
  // The script is not expected to be played to its end: the run must stop with code 100 and the
  // matching message on its error output.
  auto r = dir.run(login() + kQuit);
  EXPECT_EQ(r.exitCode, 100) << r.err;
  EXPECT_NE(r.err.find("Runtime error 100 at "), std::string::npos) << r.err;
  // Compares every byte, so a file that was cut, padded or written again in another form would
  // fail.
  EXPECT_EQ(dir.read("mentor.dat"), bytes);
}

TEST(MentoresE2E, OddBytesFromElsewhereGoThroughEveryScreen) {
  // Length bytes above their capacities and bytes of every kind; the first
  // record keeps a well-formed matricula.
  const std::string bytes = e2e::oddRecords(sizeof(MentorRec),
                                            "\x08"
                                            "981H2005",
                                            12345);
  e2e::DataDir dir;
  dir.write("mentor.dat", bytes);
  // The first record's matricula is the one that can be typed, so looking up, modifying and
  // deleting all go through it.
  const std::string find = mat("981H2005") + "{Enter}";
  // The order matters: the printout is made while all three records are still there, and the
  // deletion comes last. The seven Enters of the modification pass through six fields and press
  // Aceptar.
  auto r = dir.run(login() + mentor(kConsultas) + find + "{Esc}" + mentor(kListado, false) +
                   "{Right}{Enter}{Enter}{PgDn}{Enter}{Esc}" + mentor(kModificaciones, false) +
                   find + repeat("{Enter}", 7) + "{Esc}" + mentor(kBajas, false) + find +
                   "{Enter}{Enter}{Esc}" + kQuit);
  e2e::expectCleanRun(r);
  // Three records less the deleted one. The other two must survive the save in spite of their odd
  // bytes.
  EXPECT_EQ(dir.read("mentor.dat").size(), 2 * sizeof(MentorRec));
  // Nine lines for each of the three records.
  EXPECT_EQ(e2e::printedLines(dir.read(e2e::kPrinterFile)), 3u * 9);
}

// ---- Listing and printing -------------------------------------------------------

TEST(MentoresE2E, PrintoutListsEveryMentorLastAddedFirst) {
  e2e::DataDir dir;
  // Written as Ana Luisa, then Hugo, and loaded in that order. The mentor added below goes to the
  // end of the list, so printing from the end gives Eva, Hugo, Ana Luisa.
  dir.write("mentor.dat", fileOf({kStored[1], kStored[0]}));
  // One mentor added in this run; it prints first, then the list from last.
  expectRun(dir.run(login() + mentor(kAltas) + mat("982H2100") +
                    "{Enter}Eva{Up}{Enter}{Enter}{Esc}" + mentor(kListado, false) +
                    "{Right}{Enter}{Enter}{Esc}" + kQuit));
  // Compared as one string, so the CR LF line ends count too. An empty field keeps its label and
  // the blank after the colon, and an empty line closes each mentor.
  EXPECT_EQ(dir.read(e2e::kPrinterFile),
            "Matricula: 982H2100\r\nNombre: Eva\r\nApellido Paterno: \r\n"
            "Apellido Materno: \r\nSemestre: \r\nGrupo: \r\nAtencion: \r\nCarrera: \r\n\r\n"
            "Matricula: 981H2005\r\nNombre: Hugo\r\nApellido Paterno: Perez\r\n"
            "Apellido Materno: Lopez\r\nSemestre: 12\r\nGrupo: B\r\nAtencion: Tardes\r\n"
            "Carrera: ISC\r\n\r\n"
            "Matricula: 982H1006\r\nNombre: Ana Luisa\r\nApellido Paterno: Gomez\r\n"
            "Apellido Materno: Diaz\r\nSemestre: 3\r\nGrupo: A\r\nAtencion: Mananas\r\n"
            "Carrera: LIA\r\n\r\n");
}

// 22 stored mentors and one added make 23 rows: 21 on the first page and 2 on the second.
TEST(MentoresE2E, ListingPagesOfTwentyTwoMentors) {
  std::vector<Mentor> many;
  // The matriculas run from 981H2100 to 981H2121, so the number in a row tells which record it
  // shows.
  for (int i = 0; i < 22; ++i)
    many.push_back({"981H2" + std::to_string(100 + i), "N" + std::to_string(i)});
  e2e::DataDir dir;
  dir.write("mentor.dat", fileOf(many));
  // One mentor added in this run is the listing's first row.
  expectRun(dir.run(login() + mentor(kAltas) + mat("982H2500") + "{Enter}{Up}{Enter}{Enter}{Esc}" +
                    mentor(kListado, false) +
                    "{shot p1}{PgDn}{shot p2}{PgDn}{Enter}{PgUp}{shot back}{Esc}" + kQuit));
  // The program has ended by now; graphics are set up in the test itself for the text checks on
  // its screenshots.
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  // Row 1 is the added mentor and row 2 is 981H2121, so row 21 is 981H2102 and the second page
  // shows 981H2101 and 981H2100. The shot after PgUp must match the first page again, which also
  // shows that the second PgDn, on the last page, did not move the listing on.
  struct Page {
    const char* shot;
    std::string firstRow, lastRow;  // matriculas of row 1 and the page's last row
    int lastRowNumber;
  } pages[] = {{"p1", "982H2500", "981H2102", 21},
               {"p2", "981H2101", "981H2100", 2},
               {"back", "982H2500", "981H2102", 21}};
  for (const Page& p : pages) {
    SCOPED_TRACE(p.shot);
    std::vector<uint8_t> s = e2e::readShot((dir.shots() / (std::string(p.shot) + ".png")).string());
    // An image of the wrong size stops the test before its pixels are indexed.
    ASSERT_EQ(s.size(), std::size_t(gfx::kWidth * gfx::kHeight));
    // Checking the first and the last row fixes both ends of the page. Row 1 is at a literal y of
    // 110, while the last row's y comes from the listing's own function.
    for (auto [y, text] :
         {std::pair{110, p.firstRow}, std::pair{ui::listingRowY(p.lastRowNumber), p.lastRow}}) {
      e2e::TextCheck c = e2e::checkText(s, 25, y, text, gfx::kMagenta);
      // Zero wrong pixels mean something only if the text lit at least one.
      EXPECT_GT(c.lit, 0);
      EXPECT_EQ(c.wrong, 0) << text;
    }
    // The header in the colour drawButton leaves.
    e2e::TextCheck h = e2e::checkText(s, 575, 85, "Carrera", gfx::kDarkGrey);
    EXPECT_EQ(h.wrong, 0);
  }
  // Nothing of the first page's rows 3 to 21 is left on the second.
  std::vector<uint8_t> p2 = e2e::readShot((dir.shots() / "p2.png").string());
  // Counts pixels of the matricula colour in the strip where that column starts. From y 140 down,
  // the two rows of the second page are already above, so a single magenta pixel there would be a
  // remainder of the first page.
  long magenta = 0;
  for (int y = 140; y < 420; ++y)
    for (int x = 11; x < 90; ++x) magenta += p2[y * gfx::kWidth + x] == gfx::kMagenta;
  EXPECT_EQ(magenta, 0);
}

}  // namespace
