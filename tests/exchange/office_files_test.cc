// orvi import fed the files an office has: CSV saved by spreadsheets in
// their dialects, workbooks written by ORVI and by LibreOffice, updates by
// key. Each case checks what is stored, or the exact lines said.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "exchange/formula_escape.h"
#include "exchange/register_table.h"
#include "exchange/sheet_reader.h"
#include "support/e2e_registers.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;
using e2e::orvi;

// The old text of orvi.conf is read before the file is written again, so the settings a DataDir
// starts with stay and one line is added at the end. A second call would add a second "letters"
// line, not replace the first.
void setLetters(const DataDir& d, const char* value) {
  e2e::writeFile(d.file("orvi.conf"), d.read("orvi.conf") + "letters = " + value + "\n");
}

// Field name -> stored bytes (code page 437; a choice as its number).
using Values = std::map<std::string, std::string>;

// Walks the field list of the register's own description, so one template serves mentores, alumnos
// and tutores. A choice is turned into its number as text ("0" where nothing is chosen), so one
// map type can hold every kind of field and two records compare with ==.
template <typename Info>
Values valuesOf(const Info& info, const typename Info::Record& r) {
  Values v;
  for (const rules::Field& f : info.fields) {
    v[std::string(f.name)] = f.kind == rules::Kind::kChoice ? std::to_string(rules::choiceOf(f, &r))
                                                            : std::string(rules::textOf(f, &r));
  }
  return v;
}

// The records of a register's file, last (newest) first, as the listing shows them.
template <typename Info>
std::vector<Values> stored(const Info& info, const DataDir& d) {
  using Rec = typename Info::Record;
  // A register that has no file yet gives an empty list, the same as a file without records. A
  // test that has to tell the two apart looks for the file itself.
  std::vector<Values> out;
  if (!fs::exists(d.file(info.fileName))) return out;
  std::string bytes = d.read(info.fileName);
  // The count is an integer division, so bytes after the last whole record would not show up here.
  // Tests that care about each byte compare the files as strings.
  for (std::size_t i = 0; i < bytes.size() / sizeof(Rec); ++i) {
    out.push_back(valuesOf(info, e2e::recordAt<Rec>(bytes, i)));
  }
  return out;
}

// Every field of a mentor, the ones not named empty.
Values mentorValues(Values named) {
  // All eight fields have to be present, because comparing two maps compares their keys too:
  // valuesOf gives every field, also the empty ones. A new field in mentores needs its name here,
  // or the comparisons of whole mentores fail.
  Values v = {{"matricula", ""}, {"nombre", ""}, {"apellidoPaterno", ""}, {"apellidoMaterno", ""},
              {"semestre", ""},  {"grupo", ""},  {"atencion", ""},        {"carreraListado", ""}};
  // A misspelt name is not caught here: it becomes a ninth key, and the comparison with the stored
  // record then fails.
  for (auto& [k, x] : named) v[k] = x;
  return v;
}

// One case of the table test. Records that are not empty mean the import has to succeed, and
// errLines are then the notes it still prints. No records means it has to fail with exactly
// errLines and leave no mentor.dat behind.
struct OfficeFile {
  const char* name;
  std::string bytes;
  std::string options;                // after the file on the command line
  std::vector<Values> records;        // stored, the file's first row first; or
  std::vector<std::string> errLines;  // the exact standard error, F for the file
};

// The expected bytes are in code page 437, whatever the encoding of the imported file: \x82 is e
// acute, \xA3 u acute and \xA4 n tilde. The literals are broken after some escapes because a hex
// escape takes every hex digit that follows, so the "a" after \xA4 would become part of the
// number.
const Values kAna = mentorValues({{"matricula", "021H1002"},
                                  {"nombre", "Jos\x82"},
                                  {"apellidoPaterno",
                                   "Pe\xA4"
                                   "a"},
                                  {"apellidoMaterno",
                                   "N\xA3\xA4"
                                   "ez"},
                                  {"semestre", "5"},
                                  {"grupo", "A"},
                                  {"atencion", "Lunes"},
                                  {"carreraListado", "ISC"}});
// The second surname, the attention day and the listed career are left out, so they are expected
// empty. That matches the row "981H2005,Luis,Ruiz,,10,B,,", where those three cells hold nothing.
const Values kLuis = mentorValues({{"matricula", "981H2005"},
                                   {"nombre", "Luis"},
                                   {"apellidoPaterno", "Ruiz"},
                                   {"semestre", "10"},
                                   {"grupo", "B"}});

// The order of these names is the order of the cells in the comma-separated rows of the tests.
// Moving a name means moving the cells of those rows as well.
const std::string kNames =
    "matricula,nombre,apellidoPaterno,apellidoMaterno,semestre,grupo,atencion,carreraListado";

// The search goes on behind the text just put in, so a replacement that contains the searched text
// is not replaced again. The searched text must not be empty: find would then match at every
// position and the loop would not end.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// Each case goes through the real command line, and its whole standard error is compared, so a
// changed word in a message, a missing note or an extra line fails the test.
TEST(OfficeCsv, EachDialectStoresItsRecordsOrSaysExactlyWhy) {
  // The same person as kAna, in UTF-8. The import has to turn the two bytes of each accented
  // letter into the single byte kAna expects, so an encoding found wrongly shows in the names.
  const std::string anaUtf8 = "021H1002,Jos\u00E9,Pe\u00F1a,N\u00FA\u00F1ez,5,A,Lunes,ISC";
  // Only ASCII, so the same row fits into the UTF-8 files and the Windows-1252 ones; replaced()
  // changes its commas for the other separators.
  const std::string luis = "981H2005,Luis,Ruiz,,10,B,,";
  const std::string bom = "\xEF\xBB\xBF";
  // The labels are in Windows-1252 (\xED is i acute, \xF3 o acute) and mix capitals, blanks and an
  // underscore. They have to find the same fields as the plain names in kNames.
  const std::string spanishLabels =
      "Matr\xED"
      "cula;Nombre;Apellido paterno;APELLIDO_MATERNO;Semestre;Grupo;Atenci\xF3n;Carrera";
  const std::vector<OfficeFile> cases = {
      {"semicolon_windows_1252",
       spanishLabels +
           "\r\n021H1002;Jos\xE9;Pe\xF1"
           "a;N\xFA\xF1"
           "ez;5;A;Lunes;ISC\r\n" +
           replaced(luis, ",", ";") + "\r\n",
       "",
       {kAna, kLuis},
       {}},
      {"comma_with_bom_crlf",
       bom + kNames + "\r\n" + anaUtf8 + "\r\n" + luis + "\r\n",
       "",
       {kAna, kLuis},
       {}},
      {"tab_lf",
       replaced(kNames + "\n" + anaUtf8 + "\n" + luis + "\n", ",", "\t"),
       "",
       {kAna, kLuis},
       {}},
      {"cr_only_and_no_final_line_end",
       kNames + "\r" + anaUtf8 + "\r" + luis,
       "",
       {kAna, kLuis},
       {}},
      {"labels_with_accents_other_order",
       "Carrera,Atenci\u00F3n, GRUPO ,semestre,Apellido Materno,apellido_paterno,NOMBRE,"
       "Matr\u00CDcula\r\nISC,Lunes,A,5,N\u00FA\u00F1ez,Pe\u00F1a,Jos\u00E9,021H1002\r\n",
       "",
       {kAna},
       {}},
      {"quoted_separator_and_line_breaks_in_an_extra_column",
       "Matricula;Notas;Nombre\r\n021H1002;\"uno; dos\r\ntres \"\"cuatro\"\"\";Jos\xE9\r\n"
       "981H2005;;Luis\r\n",
       "--ignore-extra",
       {mentorValues({{"matricula", "021H1002"}, {"nombre", "Jos\x82"}}),
        mentorValues({{"matricula", "981H2005"}, {"nombre", "Luis"}})},
       {"@F: note: no column for apellidoPaterno, apellidoMaterno, semestre, grupo, atencion, "
        "carreraListado; the records leave them empty or not chosen",
        "@F: note: columns of no field passed over (--ignore-extra): Notas"}},
      {"some_columns_missing",
       "matricula,nombre,grupo,semestre\r\n981H2005,Luis,B,10\r\n",
       "",
       {mentorValues(
           {{"matricula", "981H2005"}, {"nombre", "Luis"}, {"grupo", "B"}, {"semestre", "10"}})},
       {"@F: note: no column for apellidoPaterno, apellidoMaterno, atencion, carreraListado; the "
        "records leave them empty or not chosen"}},
      {"extra_column_refused",
       spanishLabels + ";Edad\r\n021H1002;Jos\xE9;Pe\xF1"
                       "a;;5;A;;;20\r\n",
       "",
       {},
       {"@F: read as CSV with \";\" between cells, in Windows-1252 (found from the file)",
        "@F:1: Edad: not a column of mentores (--ignore-extra passes over such columns)",
        "orvi: @F: 1 problem; nothing was imported"}},
      {"key_column_missing",
       "nombre\tgrupo\nLuis\tB\n",
       "",
       {},
       {"@F: read as CSV with tab between cells, in UTF-8 (found from the file)",
        "@F:1: matricula: the key column is missing: every row needs its matricula",
        "orvi: @F: 1 problem; nothing was imported"}},
      // An unbalanced quote on line 3 of a 4-line file is the row of line 3.
      {"unbalanced_quote_line_3_of_4",
       kNames + "\n" + anaUtf8 + "\n981H2005,\"Luis,Ruiz,,10,B,,\n" + "991H1001,Eva,,,,,,\n",
       "",
       {},
       {"@F: read as CSV with \",\" between cells, in UTF-8 (found from the file)",
        "@F:3: -: a quoted cell is not closed: its closing quote is missing",
        "orvi: @F: 1 problem; nothing was imported"}},
      // With CR line ends every problem names its own line.
      {"cr_only_lines_of_problems",
       kNames + "\r" + anaUtf8 + "\r981H2005,Luis2,,,,,,\r\r991H1001,Eva,,,,,,X#\r",
       "",
       {},
       {"@F: read as CSV with \",\" between cells, in UTF-8 (found from the file)",
        "@F:3: nombre: only letters and blanks (character 5 is not)",
        "@F:5: carreraListado: only letters, digits, blanks, \"/\", \"-\" and \".\" (character 2 "
        "is not)",
        "orvi: @F: 2 problems; nothing was imported"}},
      {"forced_separator_and_encoding",
       kNames + "\r\n" + anaUtf8 + "\r\n",
       "--separator ';' --encoding windows-1252",
       {},
       {"@F: read as CSV with \";\" between cells, in Windows-1252 (as given)",
        "@F:1: matricula,nombre,apellidoPaterno,apellidoMaterno,semestre,grupo,atencion,"
        "carreraListado: not a column of mentores (--ignore-extra passes over such columns)",
        "@F:1: matricula: the key column is missing: every row needs its matricula",
        "orvi: @F: 2 problems; nothing was imported"}},
      {"empty_file",
       "",
       "",
       {},
       {"@F: read as CSV with \",\" between cells, in UTF-8 (found from the file)",
        "@F:1: -: no header row", "orvi: @F: 1 problem; nothing was imported"}},
      {"excel_separator_line",
       "sep=;\r\nmatricula;nombre\r\n981H2005;Luis\r\n981H2005;Luis\r\n",
       "",
       {},
       {"@F: note: no column for apellidoPaterno, apellidoMaterno, semestre, grupo, atencion, "
        "carreraListado; the records leave them empty or not chosen",
        "@F: read as CSV with \";\" between cells, in UTF-8 (found from the file)",
        "@F:4: matricula: also on line 3", "orvi: @F: 1 problem; nothing was imported"}},
      // The spreadsheet escape's apostrophe comes off again, once.
      {"formula_escape_taken_off",
       "matricula,carreraListado\r\n021H1002,'-AB\r\n981H2005,'X\r\n",
       "",
       {mentorValues({{"matricula", "021H1002"}, {"carreraListado", "-AB"}}), {}},
       {}},
  };
  // Each case gets a DataDir of its own. Sharing one would make the second case fail on keys
  // already stored by the first, and a mentor.dat left by one case would break the check that a
  // refused import creates none.
  for (const OfficeFile& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir d;
    setLetters(d, "es");
    fs::path file = d.root() / "hoja.csv";
    e2e::writeFile(file, c.bytes);
    e2e::RunResult r = orvi(d, "import mentores " + file.string() + " " + c.options);
    std::string expectedErr;
    // The path differs from run to run, so the cases write @F and the real path is put in here.
    // Each line gets its line end, which makes the comparison cover the whole output and not just
    // its beginning.
    for (const std::string& l : c.errLines) expectedErr += replaced(l, "@F", file.string()) + "\n";
    // This case lists records and still has to fail, so it cannot go through the branches below,
    // where listed records mean exit code 0. One refused row is enough to refuse the file.
    if (std::string(c.name) == "formula_escape_taken_off") {
      // "'X" is no escape: its apostrophe stays, and the rule refuses it.
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_NE(r.err.find(file.string() + ":3: carreraListado: "), std::string::npos) << r.err;
      continue;
    }
    // A refused file must not leave even an empty register behind, which is why the file's
    // existence is checked and not only its records.
    if (c.records.empty()) {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(r.err, expectedErr);
      EXPECT_FALSE(fs::exists(d.file("mentor.dat")));
      continue;
    }
    // ASSERT leaves the whole test, so the cases after a failing one do not run. The EXPECT checks
    // let the loop go on, and the trace names the case in both.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // For a case without errLines this demands an empty standard error: a clean import with every
    // column present prints no note.
    EXPECT_EQ(r.err, expectedErr);
    std::vector<Values> got = stored(exchange::kMentores, d);
    // The file holds the newest record first: the file's last row.
    std::vector<Values> want(c.records.rbegin(), c.records.rend());
    EXPECT_EQ(got, want);
  }
}

// A pipe cannot be read a second time or measured beforehand, so the separator and the encoding
// have to be found while keeping the bytes already read. The path /dev/stdin has no .csv ending to
// go by either.
TEST(OfficeCsv, ThroughAPipeFromItsFirstByte) {
  DataDir d;
  setLetters(d, "es");
  fs::path file = d.root() / "hoja.csv";
  e2e::writeFile(file, "Matricula;Nombre\r\n021H1002;Jos\xE9\r\n");
  // The file name and directories go into the shell line without quotes, so the test directory
  // must not have blanks in its path.
  e2e::RunResult r =
      e2e::runCommand("cat " + file.string() + " | " + ORVI_BINARY +
                          " import mentores /dev/stdin --data-dir " + d.data().string(),
                      d.root());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<Values> got = stored(exchange::kMentores, d);
  ASSERT_EQ(got.size(), 1u);
  // The file has the single byte \xE9. The stored \x82 shows that Windows-1252 was found through
  // the pipe as well, and that no byte of the first block was lost.
  EXPECT_EQ(got[0]["nombre"], "Jos\x82");
}

// A choice can come as its number, as its label in a column marked "texto", or as both. In the
// first file the label alone gives sexo ("f" is stored as 2) and estadoCivil ("u. libre" as 3),
// while trabaja comes with both columns.
TEST(OfficeCsv, ChoiceLabelsWhereTheNumberColumnIsMissing) {
  DataDir d;
  fs::path file = d.root() / "sexo.csv";
  e2e::writeFile(file,
                 "Matricula;Sexo texto;Trabaja;Trabaja_texto;Edo. Civ. texto\r\n"
                 "021H1002;f;1;No;u. libre\r\n981H2005;;2;Si;\r\n");
  e2e::RunResult r = orvi(d, "import alumnos " + file.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<Values> got = stored(exchange::kAlumnos, d);
  // The size is checked before the indexing below. The newest record is first, so got[1] is the
  // file's first row, 021H1002, and got[0] its second, 981H2005.
  ASSERT_EQ(got.size(), 2u);
  // The number column stands where both are given.
  EXPECT_EQ(got[1]["sexo"], "2");
  EXPECT_EQ(got[1]["trabaja"], "1");
  EXPECT_EQ(got[1]["estadoCivil"], "3");
  // An empty label is "not chosen", stored as 0, and no problem; a label that is not empty has to
  // be one of the known ones, as the last import of this test shows.
  EXPECT_EQ(got[0]["sexo"], "0");
  EXPECT_EQ(got[0]["trabaja"], "2");
  // The export's headers of labels, "Sexo (texto)" and a date column of its own.
  e2e::writeFile(
      file, "R.F.C.;Nombre;Ingreso a la Universidad (fecha)\r\nGOMA750131XY1;Ana;01/02/03\r\n");
  r = orvi(d, "import tutores " + file.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(stored(exchange::kTutores, d)[0]["fechaIngreso"], "01/02/03");
  e2e::writeFile(file, "Matr\u00EDcula;Sexo (texto);Sexo\r\n021H1004;F;1\r\n");
  // The data directory still holds the students of the first import, so each later file needs a
  // matricula not used before; a repeated one would be refused before the choice is looked at.
  r = orvi(d, "import alumnos " + file.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The label F alone would be stored as 2, as the lowercase "f" was above. The result 1 therefore
  // comes from the number column, although the label's column stands before it.
  EXPECT_EQ(stored(exchange::kAlumnos, d)[0]["sexo"], "1");
  e2e::writeFile(file, "matricula,sexo_texto\r\n021H1003,X\r\n");
  r = orvi(d, "import alumnos " + file.string());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(file.string() + ":2: sexo: one of M, F, or empty"), std::string::npos)
      << r.err;
}

TEST(OfficeCsv, EscapeAndUnescapeGiveEveryTextBack) {
  // The texts that already begin with an apostrophe are the hard ones. Taking the escape off "'=x"
  // gives "=x", so escaping has to add a second apostrophe to it, while "'Ana" is left alone both
  // ways.
  for (std::string_view t : {"=1+1", "+5", "-B", "@SUM(A1)", "\tx", "\t=x", "\r\t-", "\r=", "'=x",
                             "''@", "'", "Ana", "", "'Ana", "a=b"}) {
    SCOPED_TRACE(std::string(t));
    std::string e = exchange::spreadsheetEscape(t);
    EXPECT_EQ(exchange::spreadsheetUnescape(e), t);
    // Ties the three functions together: the escape adds exactly one character where
    // spreadsheetNeedsEscape says so, and none elsewhere.
    EXPECT_EQ(e.size(), t.size() + (exchange::spreadsheetNeedsEscape(t) ? 1 : 0));
  }
  EXPECT_EQ(exchange::spreadsheetEscape("=1+1"), "'=1+1");
  EXPECT_EQ(exchange::spreadsheetEscape("\t=1"), "'\t=1");
  EXPECT_EQ(exchange::spreadsheetEscape("Ana"), "Ana");
  // A leading apostrophe is only taken off where what follows would have needed it, so a text that
  // was typed with one keeps it.
  EXPECT_EQ(exchange::spreadsheetUnescape("'Ana"), "'Ana");
}

TEST(SheetValues, NumbersAndDatesAsTheRegistersHoldThem) {
  EXPECT_EQ(exchange::wholeDigits(5.0), "5");
  // The decimal part is cut off, not rounded: 3.7 gives 3. By the same rule -0.5 gives "0",
  // without a minus sign.
  EXPECT_EQ(exchange::wholeDigits(3.7), "3");
  EXPECT_EQ(exchange::wholeDigits(-0.5), "0");
  // Larger than a 32-bit integer can hold, and it must come out in plain digits, not with an
  // exponent.
  EXPECT_EQ(exchange::wholeDigits(12345678901.0), "12345678901");
  EXPECT_EQ(exchange::serialDate(37653, false), "01/02/03");  // 2003-02-01
  // The part after the point is the time of day. Here .75 is 18:00 and is dropped, so the day
  // stays 31 December 1999.
  EXPECT_EQ(exchange::serialDate(36525.75, false), "31/12/99");
  EXPECT_EQ(exchange::serialDate(1, false), "01/01/00");
  // Serial dates from 1900 count a 29 February 1900 that did not exist, as number 60. So 1 March,
  // the 60th real day of that year, is number 61; a conversion without this step is one day off on
  // one side of it.
  EXPECT_EQ(exchange::serialDate(61, false), "01/03/00");
  // The second argument chooses the count from 1904, which is 1462 days behind the other: 37653 -
  // 1462 = 36191, the same 1 February 2003 as above.
  EXPECT_EQ(exchange::serialDate(36191, true), "01/02/03");
  EXPECT_EQ(exchange::isoDate("2003-02-01"), "01/02/03");
  // A date cell of a workbook may carry a time after the T; only the day is kept, with the year in
  // two digits.
  EXPECT_EQ(exchange::isoDate("1999-12-31T00:00:00"), "31/12/99");
}

// ---- Updates by key -----------------------------------------------------------

TEST(Update, ChangesOnlyTheFilesColumnsAddsTheRestAndPreviewsFirst) {
  DataDir d;
  setLetters(d, "es");
  fs::path first = d.root() / "alta.csv";
  e2e::writeFile(first, kNames +
                            "\r\n021H1002,Jos\u00E9,Pe\u00F1a,N\u00FA\u00F1ez,5,A,Lunes,ISC"
                            "\r\n981H2005,Luis,Ruiz,,10,B,,\r\n");
  ASSERT_EQ(orvi(d, "import mentores " + first.string()).exitCode, 0);
  // The bytes, not the decoded records, are kept, so the checks below also notice a file written
  // again with other contents in places the fields do not show.
  const std::string before = d.read("mentor.dat");

  // A correction of semesters and groups, and one new mentor.
  fs::path fix = d.root() / "correccion.csv";
  // One row of each outcome: 021H1002 goes from semester 5 to 6, 981H2005 has the values already
  // stored, and 991H1001 is new.
  e2e::writeFile(fix,
                 "Matricula;Semestre;Grupo\r\n021H1002;6;A\r\n981H2005;10;B\r\n991H1001;1;C\r\n");
  e2e::RunResult dry = orvi(d, "import mentores " + fix.string() + " --update --dry-run");
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  // Below the counts only fields that really differ are listed. Ana's grupo is in the file too,
  // but it is A before and after, so it has no line.
  EXPECT_EQ(dry.out,
            "--dry-run: 1 record would be added to mentores, 1 changed, 1 unchanged; nothing "
            "stored\n"
            "021H1002: semestre: \"5\" -> \"6\"\n");
  EXPECT_EQ(d.read("mentor.dat"), before);

  // Without --update a key already there is refused.
  e2e::RunResult plain = orvi(d, "import mentores " + fix.string());
  EXPECT_EQ(plain.exitCode, 1);
  EXPECT_NE(plain.err.find(fix.string() + ":2: matricula: already in mentores"), std::string::npos)
      << plain.err;
  EXPECT_EQ(d.read("mentor.dat"), before);

  // The dry run and the refused import stored nothing, so this run starts from the same register
  // and has to give the counts the preview promised.
  e2e::RunResult r = orvi(d, "import mentores " + fix.string() + " --update");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "1 record added to mentores, 1 changed, 1 unchanged\n");
  std::vector<Values> got = stored(exchange::kMentores, d);
  // The file has no column for her names, atencion and carreraListado. An update must leave such
  // fields as they are, so everything in kAna but the semester is expected unchanged.
  Values ana = kAna;
  ana["semestre"] = "6";  // names, atencion and carrera kept
  std::vector<Values> want = {
      ana, kLuis, mentorValues({{"matricula", "991H1001"}, {"semestre", "1"}, {"grupo", "C"}})};
  // Both lists are sorted because this test is about the contents of the records. Where changed
  // and added records stand in the file is left open here.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

TEST(Update, ARefusedRowLeavesEveryFileByteIdentical) {
  DataDir d;
  setLetters(d, "es");
  fs::path first = d.root() / "alta.csv";
  e2e::writeFile(first, kNames + "\r\n021H1002,Ana,,,5,A,,\r\n");
  ASSERT_EQ(orvi(d, "import mentores " + first.string()).exitCode, 0);
  // Path and bytes of each regular file below the data directory. Comparing the whole maps also
  // fails on a file that appeared or went away, such as a temporary one left behind, not only on
  // changed bytes.
  std::map<fs::path, std::string> before;
  for (const auto& e : fs::recursive_directory_iterator(d.data())) {
    if (e.is_regular_file()) before[e.path()] = e2e::readFile(e.path());
  }
  fs::path fix = d.root() / "correccion.csv";
  e2e::writeFile(fix, "matricula,semestre\r\n021H1002,7\r\n981H2005,x\r\n021H1002,8\r\n");
  e2e::RunResult r = orvi(d, "import mentores " + fix.string() + " --update");
  EXPECT_EQ(r.exitCode, 1);
  // The order is part of the check: the note about missing columns, how the file was read, the
  // problems by line, and the sum. With --update the note has to tell added records, which get
  // empty fields, from changed ones, which keep theirs.
  EXPECT_EQ(r.err, fix.string() +
                       ": note: no column for nombre, apellidoPaterno, apellidoMaterno, grupo, "
                       "atencion, carreraListado; added records leave them empty or not chosen, "
                       "changed records keep what they hold\n" +
                       fix.string() +
                       ": read as CSV with \",\" between cells, in UTF-8 (found from "
                       "the file)\n" +
                       fix.string() + ":3: semestre: only digits (character 1 is not)\n" +
                       fix.string() + ":4: matricula: also on line 2\n" + "orvi: " + fix.string() +
                       ": 2 problems; nothing was imported\n");
  std::map<fs::path, std::string> after;
  for (const auto& e : fs::recursive_directory_iterator(d.data())) {
    if (e.is_regular_file()) after[e.path()] = e2e::readFile(e.path());
  }
  EXPECT_EQ(after, before);
}

// ---- Workbooks ------------------------------------------------------------------

// Converts `from` into `format` (xlsx or ods) in `dir` with LibreOffice; false
// where it is not installed (or ORVI_TESTS_WITHOUT_LIBREOFFICE is set, to
// try the committed workbooks).
bool libreOfficeConverts(const fs::path& from, const char* format, const fs::path& dir) {
  // Only whether the variable is set counts; an empty value turns the conversion off as well.
  if (std::getenv("ORVI_TESTS_WITHOUT_LIBREOFFICE") != nullptr) return false;
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) return false;
  // LibreOffice gets a profile inside the test's directory, so it does not depend on the user's
  // settings or collide with an instance already open. The result is named after the source with
  // the new ending, and the callers build their paths on that. The paths are not quoted and must
  // not have blanks.
  std::string cmd = "cd " + dir.string() + " && soffice --headless -env:UserInstallation=file://" +
                    (dir / "lo-profile").string() + " --convert-to " + format + " --outdir " +
                    dir.string() + " " + from.string() + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// The record starts out value-initialized, so the fields not set here are the same in every run;
// the test compares whole files. The values are chosen to be lost easily on the way: "05" becomes
// 5 if a cell is taken for a number, and apellidosTutor is made of capital accented letters around
// a "u".
AlumnoRec alumno(const char* matricula, const char* nombre) {
  AlumnoRec r{};
  r.matricula.assign(matricula);
  r.nombre.assign(nombre);
  r.apellidoPaterno.assign("Mu\xA4oz");
  r.semestre.assign("05");
  r.grupo.assign("B");
  r.sexo = 2;
  r.nivelSocioeconomico = 3;
  r.trabaja = 1;
  r.escolaridad = 4;
  r.domicilioActual.assign(
      "Av. Pe\xA4"
      "a 12-B");
  r.personasConQueVive.assign("4");
  r.tutor.assign(
      "Jos\x82 Mar\xA1"
      "a");
  r.apellidosTutor.assign("\xA5u\x90\x9A");
  return r;
}

// A round trip: register to ORVI's workbook, from there to LibreOffice's ODS, from that to its
// XLSX, and each of them back into an empty register.
TEST(Workbooks, OrvisXlsxAndLibreOfficesXlsxAndOdsImportToTheSameRecords) {
  DataDir from;
  from.write("alumnos.dat", e2e::recordFile(std::vector{alumno("981H2005", "Luis"),
                                                        alumno("021H1002", "\x90rika")},
                                            [](const AlumnoRec& r) { return r; }));
  fs::path xlsx = from.root() / "alumnos.xlsx";
  ASSERT_EQ(orvi(from, "export alumnos --format xlsx --output " + xlsx.string()).exitCode, 0);
  std::vector<fs::path> books = {xlsx};
  fs::path lo = from.root() / "lo";
  fs::create_directories(lo);
  // LibreOffice reads ORVI's workbook and writes its own of each kind.
  fs::copy_file(xlsx, lo / "hoja.xlsx");
  if (libreOfficeConverts(lo / "hoja.xlsx", "ods", lo)) books.push_back(lo / "hoja.ods");
  // The XLSX goes to a directory of its own because it is also called hoja.xlsx and would
  // otherwise overwrite the copy of ORVI's workbook in "lo".
  fs::path loXlsx = from.root() / "lo2";
  fs::create_directories(loXlsx);
  if (fs::exists(lo / "hoja.ods") && libreOfficeConverts(lo / "hoja.ods", "xlsx", loXlsx)) {
    books.push_back(loXlsx / "hoja.xlsx");
  } else {
    // Where LibreOffice is missing, its workbooks as committed.
    books.push_back(fs::path(ORVI_SOURCE_DIR) / "tests/exchange/fixtures/alumnos_libreoffice.ods");
    // The committed workbooks are held against the same alumnos.dat as the fresh ones, so a change
    // to alumno() or to the two records above means making them again. Otherwise the test fails
    // only on machines without LibreOffice.
    books.push_back(fs::path(ORVI_SOURCE_DIR) / "tests/exchange/fixtures/alumnos_libreoffice.xlsx");
  }
  for (const fs::path& book : books) {
    SCOPED_TRACE(book.string());
    DataDir to;
    setLetters(to, "es");
    e2e::RunResult r = orvi(to, "import alumnos " + book.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Byte for byte, so the order of the records counts too. The import stores the last row first,
    // which means the export has to write the register's last record first for the two files to
    // match.
    EXPECT_EQ(to.read("alumnos.dat"), from.read("alumnos.dat"));
  }
}

// A sheet typed in a spreadsheet: labels over the columns, numbers in text
// fields, a real date cell; written by LibreOffice as XLSX and as ODS.
const char* kTypedSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="D1"><number:day number:style="long"/><number:text>/</number:text>
<number:month number:style="long"/><number:text>/</number:text><number:year/></number:date-style>
<style:style style:name="ce1" style:family="table-cell" style:data-style-name="D1"/>
</office:automatic-styles>
<office:body><office:spreadsheet>
<table:table table:name="Notas"><table:table-row><table:table-cell><text:p>x</text:p></table:table-cell></table:table-row></table:table>
<table:table table:name="Profesores">
<table:table-row>
<table:table-cell office:value-type="string"><text:p>R.F.C.</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Nombre</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Formación Profesional</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Ingreso a la Universidad</text:p></table:table-cell>
</table:table-row>
<table:table-row>
<table:table-cell office:value-type="string"><text:p>GOMA750131XY1</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>José</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Física</text:p></table:table-cell>
<table:table-cell table:style-name="ce1" office:value-type="date" office:date-value="2003-02-01"><text:p>01/02/03</text:p></table:table-cell>
</table:table-row>
<table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="4"/></table:table-row>
<table:table-row>
<table:table-cell office:value-type="string"><text:p>PEMA800229AB2</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Érika</text:p></table:table-cell>
<table:table-cell table:number-columns-repeated="2"/>
</table:table-row>
</table:table>
<table:table table:name="Alumnos">
<table:table-row>
<table:table-cell office:value-type="string"><text:p>Matrícula</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Semestre</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>P. con que Vive</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Nombre</text:p></table:table-cell>
</table:table-row>
<table:table-row>
<table:table-cell office:value-type="string"><text:p>021H1002</text:p></table:table-cell>
<table:table-cell office:value-type="float" office:value="5"><text:p>5</text:p></table:table-cell>
<table:table-cell office:value-type="float" office:value="3.75"><text:p>3.75</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Ana</text:p></table:table-cell>
</table:table-row>
</table:table>
</office:spreadsheet></office:body></office:document>
)";

TEST(Workbooks, TypedSheetWithNumbersAndDatesFromLibreOffice) {
  DataDir d;
  setLetters(d, "es");
  fs::path fods = d.root() / "profesores.fods";
  e2e::writeFile(fods, kTypedSheet);
  std::vector<fs::path> books;
  // Both conversions have to work, or both committed workbooks are used; a fresh one is not mixed
  // with an old one. The committed ones have to hold the same three sheets as kTypedSheet.
  if (libreOfficeConverts(fods, "xlsx", d.root()) && libreOfficeConverts(fods, "ods", d.root())) {
    books = {d.root() / "profesores.xlsx", d.root() / "profesores.ods"};
  } else {
    books = {fs::path(ORVI_SOURCE_DIR) / "tests/exchange/fixtures/profesores.xlsx",
             fs::path(ORVI_SOURCE_DIR) / "tests/exchange/fixtures/profesores.ods"};
  }
  for (const fs::path& book : books) {
    SCOPED_TRACE(book.string());
    const std::string b = book.string();
    DataDir to;
    setLetters(to, "es");
    // The first sheet is not the teachers'; its cells are named.
    e2e::RunResult first = orvi(to, "import tutores " + b);
    EXPECT_EQ(first.exitCode, 1);
    // Without --sheet the first sheet, Notas, is read. Its single cell "x" is taken as the header
    // row, which gives two problems at A1: a column of no field, and no rfc among the columns.
    EXPECT_EQ(first.err, b + ": read as " + (book.extension() == ".ods" ? "ODS" : "XLSX") +
                             ", sheet Notas\n" + b +
                             ":Notas!A1: x: not a column of tutores (--ignore-extra passes over "
                             "such columns)\n" +
                             b +
                             ":Notas!A1: rfc: the key column is missing: every row needs "
                             "its rfc\n" +
                             "orvi: " + b + ": 2 problems; nothing was imported\n");
    // Labels with accents over the columns, a date cell as the stored text.
    e2e::RunResult r = orvi(to, "import tutores " + b + " --sheet Profesores");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<Values> teachers = stored(exchange::kTutores, to);
    // Three empty rows stand between the two teachers. They have to be passed over without ending
    // the sheet, or the second teacher is lost, and without becoming records with an empty key.
    ASSERT_EQ(teachers.size(), 2u);
    EXPECT_EQ(teachers[1], (Values{{"rfc", "GOMA750131XY1"},
                                   {"nombre", "Jos\x82"},
                                   {"formacionProfesional", "F\xA1sica"},
                                   {"fechaIngreso", "01/02/03"}}));
    EXPECT_EQ(teachers[0], (Values{{"rfc", "PEMA800229AB2"},
                                   {"nombre", "\x90rika"},
                                   {"formacionProfesional", ""},
                                   {"fechaIngreso", ""}}));
    // Numbers in text fields are their digits without a decimal part.
    r = orvi(to, "import alumnos " + b + " --sheet Alumnos");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<Values> students = stored(exchange::kAlumnos, to);
    ASSERT_EQ(students.size(), 1u);
    EXPECT_EQ(students[0]["matricula"], "021H1002");
    EXPECT_EQ(students[0]["semestre"], "5");
    // The cell holds 3.75. The stored "3" shows that the number is cut and not rounded, which
    // would give 4.
    EXPECT_EQ(students[0]["personasConQueVive"], "3");
    EXPECT_EQ(students[0]["nombre"], "Ana");
    // A problem names its sheet and cell.
    r = orvi(to, "import mentores " + b + " --sheet Alumnos");
    EXPECT_EQ(r.exitCode, 1);
    // The column is a field of alumnos but not of mentores. It is the third one in the sheet,
    // hence C1.
    EXPECT_NE(r.err.find(b + ":Alumnos!C1: P. con que Vive: not a column of mentores"),
              std::string::npos)
        << r.err;
    r = orvi(to, "import tutores " + b + " --sheet Nada");
    EXPECT_EQ(r.exitCode, 1);
    // The sheets are listed in the workbook's order, so the user can pick the right name from the
    // message. Nothing has been read yet, so no line about the format comes before it.
    EXPECT_EQ(r.err, "orvi: " + b +
                         ": the workbook has no sheet named Nada (it has: Notas, Profesores, "
                         "Alumnos)\n");
  }
}

// Workbooks from other writers, with blanks and line breaks between the
// elements: only the cells' own text counts.
TEST(Workbooks, HandWrittenPartsWithBlanksBetweenTheElements) {
  // The same small table is built twice by hand, as XLSX and as ODS, with row 2 and column B empty
  // in both. Indentation between the elements must not get into a value, and the gaps must not
  // shift the cells that follow.
  DataDir d;
  setLetters(d, "es");
  fs::path dir = d.root() / "parts";
  fs::create_directories(dir / "xl/_rels");
  fs::create_directories(dir / "xl/worksheets");
  e2e::writeFile(
      dir / "xl/workbook.xml",
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "\n  <sheets>\n    <sheet name=\"Hoja 1\" sheetId=\"1\" r:id=\"rId1\"/>\n  </sheets>"
      "\n</workbook>\n");
  // The sheet's file is called hoja.xml, so it can only be found the proper way: the workbook
  // names rId1, and this part says which file rId1 is.
  e2e::writeFile(dir / "xl/_rels/workbook.xml.rels",
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                 "relationships\">\n  <Relationship Id=\"rId1\" Target=\"worksheets/hoja.xml\"/>\n"
                 "</Relationships>\n");
  // Row 2 and the cells of column B are not written at all, so the places have to come from the
  // references A1, C1, A3 and C3 and not from counting elements. The header in C1 is split into
  // the runs "Nom" and "bre", which have to be joined.
  e2e::writeFile(
      dir / "xl/worksheets/hoja.xml",
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">\n"
      "  <sheetData>\n"
      "    <row r=\"1\">\n"
      "      <c r=\"A1\" t=\"inlineStr\">\n        <is>\n          <t>Matr\u00EDcula</t>\n"
      "        </is>\n      </c>\n"
      "      <c r=\"C1\" t=\"inlineStr\"><is><r><t>Nom</t></r><r><t>bre</t></r></is></c>\n"
      "    </row>\n"
      "    <row r=\"3\">\n"
      "      <c r=\"A3\" t=\"inlineStr\">\n        <is>\n          <t>021H1002</t>\n"
      "        </is>\n      </c>\n"
      "      <c r=\"C3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">Mar\u00EDa Jos\u00E9"
      "</t></is></c>\n"
      "    </row>\n"
      "  </sheetData>\n"
      "</worksheet>\n");
  fs::path xlsx = d.root() / "otro.xlsx";
  // zip runs inside the directory so that the names in the archive begin with "xl/". The test
  // needs the zip command, and a nonzero exit from it ends the test here.
  ASSERT_EQ(
      std::system(("cd " + dir.string() + " && zip -q -X -r " + xlsx.string() + " xl").c_str()), 0);
  // The same sheet as an ODS content, laid out over lines.
  fs::path ods = d.root() / "otro.ods";
  fs::path odsDir = d.root() / "odsparts";
  fs::create_directories(odsDir);
  e2e::writeFile(odsDir / "mimetype", "application/vnd.oasis.opendocument.spreadsheet");
  // In the last cell <text:s/> stands for a blank and the second name is inside a span, so the
  // value is put together from three pieces. The annotation also has a text:p, whose "nota"
  // belongs to a comment and must stay out of the name.
  e2e::writeFile(
      odsDir / "content.xml",
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"\n"
      " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"\n"
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">\n"
      " <office:body>\n  <office:spreadsheet>\n   <table:table table:name=\"Hoja 1\">\n"
      "    <table:table-row>\n"
      "     <table:table-cell office:value-type=\"string\">\n      "
      "<text:p>Matr\u00EDcula</text:p>\n"
      "     </table:table-cell>\n"
      "     <table:table-cell/>\n"
      "     <table:table-cell office:value-type=\"string\">\n      <text:p>Nombre</text:p>\n"
      "     </table:table-cell>\n"
      "    </table:table-row>\n"
      "    <table:table-row "
      "table:number-rows-repeated=\"1\"><table:table-cell/></table:table-row>\n"
      "    <table:table-row>\n"
      "     <table:table-cell office:value-type=\"string\">\n      <text:p>021H1002</text:p>\n"
      "     </table:table-cell>\n"
      "     <table:table-cell/>\n"
      "     <table:table-cell office:value-type=\"string\">\n      <text:p>Mar\u00EDa<text:s/>"
      "<text:span>Jos\u00E9</text:span></text:p>\n"
      "      <office:annotation><text:p>nota</text:p></office:annotation>\n"
      "     </table:table-cell>\n"
      "    </table:table-row>\n"
      "   </table:table>\n  </office:spreadsheet>\n </office:body>\n</office:document-content>\n");
  // The mimetype goes in first and without compression (-0), as the OpenDocument format asks of
  // its packages; the second zip call adds the content behind it.
  ASSERT_EQ(std::system(("cd " + odsDir.string() + " && zip -q -X -0 " + ods.string() +
                         " mimetype && zip -q -X " + ods.string() + " content.xml")
                            .c_str()),
            0);
  for (const fs::path& book : {xlsx, ods}) {
    SCOPED_TRACE(book.string());
    DataDir to;
    setLetters(to, "es");
    e2e::RunResult r = orvi(to, "import mentores " + book.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<Values> got = stored(exchange::kMentores, to);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["matricula"], "021H1002");
    EXPECT_EQ(got[0]["nombre"],
              "Mar\xA1"
              "a Jos\x82");
    // A problem names the sheet, quoted for its blank, and the cell.
    r = orvi(to, "import mentores " + book.string());
    // The second import of the same book fails on purpose. The A3 in its message shows that the
    // row number is the sheet's own, with the empty row 2 counted, although this is the first
    // record.
    EXPECT_NE(r.err.find(book.string() + ":'Hoja 1'!A3: matricula: already in mentores"),
              std::string::npos)
        << r.err;
  }
}

}  // namespace
