// orvi export for spreadsheets and beside a running program: the CSV
// options, the ODS and XLSX sheets, the spreadsheet escape, stored bytes a
// sheet cannot show, a pipe closed early, and an export taken while a
// headless run holds unsaved changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "exchange/formula_escape.h"
#include "profesores/profesor_rec.h"
#include "support/e2e_registers.h"
#include "support/named_records.h"
#include "support/spawn_quiet.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;
using e2e::orvi;
using e2e::teacher;

template <typename Rec>
std::string fileOf(const std::vector<Rec>& recs) {
  return e2e::recordFile(recs, [](const Rec& r) { return r; });
}

// Three tutors in file order (the listing shows the last first): Spanish
// letters, texts a spreadsheet would run, blanks a paragraph would lose, a
// byte 0, and dates whole, partial and not in the calendar.
std::string tutors() {
  return fileOf(std::vector{
      teacher<TutorRec>("GOMA750131XY1", "Jos\x82  \xA5u ",
                        "Ingenier\xA1"
                        "a",
                        "31/12/99"),
      teacher<TutorRec>("PEMA800229AB2", "=1+1", std::string_view(" lead\0nul", 9), "12/0    "),
      teacher<TutorRec>("RUIZ700101ZZ9", "@SUM(A1),x;\"q\"", "-3", "29/02/01")});
}

TEST(SpreadsheetEscape, OnlyFormulaLikeTextsAndEveryTextComesBack) {
  struct Case {
    std::string text, written;
  };
  const std::vector<Case> cases = {
      {"=1+1", "'=1+1"},  {"+52 55", "'+52 55"},
      {"-3", "'-3"},      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=1", "'\t=1"},  {"\r\t-x", "'\r\t-x"},
      {"'=1", "''=1"},    {"''@x", "'''@x"},
      {"Ana", "Ana"},     {"", ""},
      {"'hola", "'hola"}, {"a=b", "a=b"},
      {"\t", "\t"},       {"'", "'"},
      {" =1", " =1"},     {"12-B", "12-B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exchange::spreadsheetEscape(c.text), c.written) << c.text;
    EXPECT_EQ(exchange::spreadsheetUnescape(c.written), c.text) << c.text;
  }
}

TEST(ExportCsv, OptionsForASpanishLocaleSpreadsheet) {
  DataDir d;
  d.write("tutor.dat", tutors());
  struct Case {
    const char* args;
    std::string out;
  };
  const std::string goma = "GOMA750131XY1,Jos\u00E9  \u00D1u ,Ingenier\u00EDa,31/12/99\r\n";
  const std::vector<Case> cases = {
      {"",
       "rfc,nombre,formacionProfesional,fechaIngreso\r\n"
       "RUIZ700101ZZ9,\"'@SUM(A1),x;\"\"q\"\"\",'-3,29/02/01\r\n"
       "PEMA800229AB2,'=1+1, lead nul,12/0    \r\n" +
           goma},
      {"--bom",
       "\xEF\xBB\xBFrfc,nombre,formacionProfesional,fechaIngreso\r\n"
       "RUIZ700101ZZ9,\"'@SUM(A1),x;\"\"q\"\"\",'-3,29/02/01\r\n"
       "PEMA800229AB2,'=1+1, lead nul,12/0    \r\n" +
           goma},
      {"--separator ';' --encoding windows-1252 --headers labels",
       "R.F.C.;Nombre;Formaci\xF3n Profesional;Ingreso a la Universidad\r\n"
       "RUIZ700101ZZ9;\"'@SUM(A1),x;\"\"q\"\"\";'-3;29/02/01\r\n"
       "PEMA800229AB2;'=1+1; lead nul;12/0    \r\n"
       "GOMA750131XY1;Jos\xE9  \xD1u ;Ingenier\xED"
       "a;31/12/99\r\n"},
      {"--separator tab --encoding WINDOWS-1252",
       "rfc\tnombre\tformacionProfesional\tfechaIngreso\r\n"
       "RUIZ700101ZZ9\t\"'@SUM(A1),x;\"\"q\"\"\"\t'-3\t29/02/01\r\n"
       "PEMA800229AB2\t'=1+1\t lead nul\t12/0    \r\n"
       "GOMA750131XY1\tJos\xE9  \xD1u \tIngenier\xED"
       "a\t31/12/99\r\n"},
  };
  for (const Case& c : cases) {
    e2e::RunResult r = orvi(d, std::string("export tutores ") + c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args << r.err;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  EXPECT_EQ(d.read("tutor.dat"), tutors());  // the byte 0 stays stored
}

TEST(ExportCsv, ALetterWindows1252CannotHoldIsAnError) {
  DataDir d;
  // Code page 437's capital gamma and a box corner: UTF-8 holds them,
  // Windows-1252 does not.
  d.write("tutor.dat",
          fileOf(std::vector{teacher<TutorRec>("GOMA750131XY1", "Ana", "", ""),
                             teacher<TutorRec>("RUIZ700101ZZ9", "Ana \xE2\xDA", "", "")}));
  fs::path out = d.root() / "t.csv";
  e2e::RunResult r = orvi(d, "export tutores --encoding windows-1252 --output " + out.string());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("tutores RUIZ700101ZZ9: nombre holds \"\u0393\", which windows-1252 "
                       "cannot hold"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(out));  // nothing half written
  r = orvi(d, "export tutores");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("Ana \u0393\u250C"), std::string::npos);
}

TEST(ExportCsv, OptionsThatDoNotGoTogetherAreRefused) {
  DataDir d;
  for (const char* args :
       {"export tutores --format xlsx --bom", "export tutores --format ods --separator ';'",
        "export tutores --bom --encoding windows-1252", "export tutores --separator :",
        "export tutores --encoding latin1", "export tutores --headers codes"}) {
    e2e::RunResult r = e2e::runCommand(std::string(ORVI_BINARY) + " " + args, d.root());
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_TRUE(r.out.empty()) << args;
  }
}

// The parts of a zip, read back with Python's zip reader.
std::string zipPart(const DataDir& d, const fs::path& zip, const std::string& part) {
  fs::path dump = d.root() / "part.txt";
  std::string py =
      "import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
      "sys.stdout.buffer.write(z.read(sys.argv[2]))";
  EXPECT_EQ(
      std::system(("python3 -c \"" + py + "\" " + zip.string() + " " + part + " >" + dump.string())
                      .c_str()),
      0);
  return e2e::readFile(dump);
}

TEST(ExportOds, ASheetOfTextCellsWithRealDatesAndExactBlanks) {
  DataDir d;
  d.write("tutor.dat", tutors());
  fs::path out = d.root() / "t.ods";
  e2e::RunResult r = orvi(d, "export tutores --format ods --output " + out.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The media type first and stored, as the format asks.
  std::string bytes = e2e::readFile(out);
  ASSERT_GT(bytes.size(), 80u);
  EXPECT_EQ(bytes.substr(30, 8), "mimetype");
  EXPECT_EQ(bytes.substr(8, 2), std::string("\0\0", 2));  // method: stored
  EXPECT_EQ(bytes.substr(38, 46), "application/vnd.oasis.opendocument.spreadsheet");
  EXPECT_NE(zipPart(d, out, "META-INF/manifest.xml").find("content.xml"), std::string::npos);
  const std::string xml = zipPart(d, out, "content.xml");
  EXPECT_NE(xml.find("<table:table table:name=\"tutores\">"), std::string::npos);
  EXPECT_NE(xml.find("<text:p>fechaIngreso_fecha</text:p>"), std::string::npos);
  // Listing order; the key a text; blanks kept through text:s; the byte 0 a
  // blank; a formula-like text a plain string (no apostrophe in a sheet).
  std::size_t ruiz = xml.find("<text:p>RUIZ700101ZZ9</text:p>");
  std::size_t pema = xml.find("<text:p>PEMA800229AB2</text:p>");
  std::size_t goma = xml.find("<text:p>GOMA750131XY1</text:p>");
  ASSERT_NE(ruiz, std::string::npos);
  EXPECT_LT(ruiz, pema);
  EXPECT_LT(pema, goma);
  EXPECT_NE(xml.find("<text:p>Jos\u00E9 <text:s/>\u00D1u<text:s/></text:p>"), std::string::npos);
  EXPECT_NE(xml.find("<text:p><text:s/>lead nul</text:p>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<text:p>12/0<text:s text:c=\"4\"/></text:p>"), std::string::npos);
  EXPECT_NE(xml.find("<text:p>=1+1</text:p>"), std::string::npos);
  EXPECT_NE(xml.find("<text:p>@SUM(A1),x;&quot;q&quot;</text:p>"), std::string::npos);
  EXPECT_NE(xml.find("office:value-type=\"date\" office:date-value=\"1999-12-31\""),
            std::string::npos);
  // 12/0 is partial and 29/02/01 is no day: their date cells stay empty.
  EXPECT_EQ(xml.find("date-value=\"2001"), std::string::npos);
  EXPECT_EQ(xml.find("office:value-type=\"float\""), std::string::npos);
}

TEST(ExportOds, ReadBackByARealSpreadsheetProgram) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }
  DataDir d;
  d.write("tutor.dat", tutors());
  fs::path out = d.root() / "t.ods";
  ASSERT_EQ(
      orvi(d, "export tutores --format ods --headers labels --output " + out.string()).exitCode, 0);
  // LibreOffice's own CSV of the sheet: UTF-8, comma, every text quoted.
  fs::path conv = d.root() / "conv";
  std::string cmd = "HOME=" + d.root().string() +
                    " timeout 120 soffice --headless --convert-to "
                    "'csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,true,true' --outdir " +
                    conv.string() + " " + out.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string csv = e2e::readFile(conv / "t.csv");
  EXPECT_NE(csv.find("\"R.F.C.\",\"Nombre\",\"Formaci\u00F3n Profesional\",\"Ingreso a la "
                     "Universidad\",\"Ingreso a la Universidad (fecha)\""),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\"GOMA750131XY1\",\"Jos\u00E9  \u00D1u \",\"Ingenier\u00EDa\",\"31/12/99\","),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\"PEMA800229AB2\",\"=1+1\",\" lead nul\",\"12/0    \","), std::string::npos)
      << csv;
}

TEST(ExportXlsx, CodesAsTextAndARealDateBesideTheStoredOne) {
  DataDir d;
  d.write("tutor.dat", tutors());
  fs::path out = d.root() / "t.xlsx";
  ASSERT_EQ(orvi(d, "export tutores --format xlsx --output " + out.string()).exitCode, 0);
  const std::string sheet = zipPart(d, out, "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("fechaIngreso_fecha"), std::string::npos);
  // 31/12/99 is day 36525 of the spreadsheets' calendar, a number with a
  // date format; the stored text stays beside it.
  EXPECT_NE(sheet.find("<v>36525</v>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<t>31/12/99</t>"), std::string::npos);
  EXPECT_NE(sheet.find("<t xml:space=\"preserve\"> lead nul</t>"), std::string::npos) << sheet;
  EXPECT_NE(zipPart(d, out, "xl/styles.xml").find("dd/mm/yyyy"), std::string::npos);
}

TEST(ExportXlsx, ChoiceCodesAreTextCells) {
  DataDir d;
  AlumnoRec a{};
  a.matricula.assign("021H1002");
  a.sexo = 2;
  d.write("alumnos.dat", e2e::recordFile(std::vector{a}, [](const AlumnoRec& r) { return r; }));
  fs::path out = d.root() / "a.xlsx";
  ASSERT_EQ(
      orvi(d, "export alumnos --format xlsx --headers labels --output " + out.string()).exitCode,
      0);
  const std::string sheet = zipPart(d, out, "xl/worksheets/sheet1.xml");
  std::size_t at = sheet.find("<c r=\"G2\"");
  ASSERT_NE(at, std::string::npos) << sheet;
  std::string cell = sheet.substr(at, sheet.find("</c>", at) - at);
  EXPECT_NE(cell.find("t=\"inlineStr\""), std::string::npos) << cell;
  EXPECT_NE(cell.find("<t>2</t>"), std::string::npos) << cell;
  EXPECT_NE(sheet.find("Matr\u00EDcula"), std::string::npos);
  EXPECT_NE(sheet.find("Sexo (texto)"), std::string::npos);
}

TEST(Export, IntoAPipeClosedEarlyEndsQuietlyAsAPipelineWriterDoes) {
  DataDir d;
  std::vector<TutorRec> many;
  for (int i = 0; i < 30000; ++i) {
    many.push_back(
        teacher<TutorRec>("GOMA750131XY1", "Nombre de relleno largo", "Ingenieria", "01/01/01"));
  }
  d.write("tutor.dat", fileOf(many));
  for (const char* format : {"csv", "xlsx", "ods"}) {
    e2e::RunResult r = e2e::runCommand("bash -c 'set -o pipefail; " + std::string(ORVI_BINARY) +
                                           " export tutores --format " + format + " --data-dir " +
                                           d.data().string() + " | head -c 10 >/dev/null'",
                                       d.root());
    EXPECT_EQ(r.exitCode, 128 + SIGPIPE) << format << r.err;
    EXPECT_EQ(r.err, "") << format;
  }
}

TEST(Commands, EachUsageLineNamesUserData) {
  DataDir d;
  for (const char* args : {"--help", "export --help", "import --help"}) {
    e2e::RunResult r =
        e2e::runCommand("LC_ALL=C " + std::string(ORVI_BINARY) + " " + args, d.root());
    ASSERT_EQ(r.exitCode, 0) << args;
    // The usage lines: from "usage:" to the first empty line.
    const std::size_t from = r.out.find("usage:");
    ASSERT_NE(from, std::string::npos) << r.out;
    const std::string usage = r.out.substr(from, r.out.find("\n\n", from) - from);
    EXPECT_NE(usage.find("--user-data"), std::string::npos) << args << ": " << usage;
  }
}

TEST(Commands, TheSystemsReasonsKeepTheirAccentsInSpanish) {
  DataDir d;
  // A link to itself: ELOOP, "Demasiados niveles de enlaces simbólicos".
  fs::create_symlink("loop.csv", d.root() / "loop.csv");
  e2e::RunResult r = e2e::runCommand(
      "LC_ALL= LANG=C.UTF-8 LANGUAGE=es " + std::string(ORVI_BINARY) + " export tutores --output " +
          (d.root() / "loop.csv").string() + " --data-dir " + d.data().string(),
      d.root());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("orvi: no se puede escribir"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('?'), std::string::npos) << r.err;
}

TEST(Export, AnExistingOutputFileKeepsItsMode) {
  DataDir d;
  d.write("tutor.dat", tutors());
  for (const char* format : {"csv", "xlsx", "ods"}) {
    const fs::path out = d.root() / (std::string("shared.") + format);
    e2e::writeFile(out, "old");
    ASSERT_EQ(chmod(out.c_str(), 0644), 0);
    ASSERT_EQ(
        orvi(d, std::string("export tutores --format ") + format + " --output " + out.string())
            .exitCode,
        0);
    struct stat st;
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << format;
    EXPECT_GT(st.st_size, 100) << format;
  }
}

// ---- Beside a running program ----------------------------------------------

// Starts a headless run of `script` in the background.
pid_t spawnRun(const DataDir& d, const std::string& script) {
  e2e::writeFile(d.root() / "keys.txt", script);
  fs::create_directories(d.shots());
  std::vector<std::string> args = {ORVI_BINARY,  "--headless",
                                   "--data-dir", d.data().string(),
                                   "--keys",     (d.root() / "keys.txt").string(),
                                   "--shots",    d.shots().string(),
                                   "--today",    "2002-03-05"};
  return e2e::spawnQuiet(std::move(args), "/dev/null");
}

bool waitForFile(const fs::path& p) {
  for (int i = 0; i < 6000; ++i) {
    if (fs::exists(p)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The tutors' rows of an export, without the header.
std::vector<std::string> rows(const std::string& csv) {
  std::vector<std::string> out;
  std::size_t at = csv.find("\r\n");
  while (at != std::string::npos && at + 2 < csv.size()) {
    std::size_t end = csv.find("\r\n", at + 2);
    out.push_back(csv.substr(at + 2, end - at - 2));
    at = end;
  }
  return out;
}

TEST(ExportBesideARun, HoldsTheChangesTheRunHasNotSaved) {
  DataDir d;
  d.write("tutor.dat", fileOf(std::vector{teacher<TutorRec>("GOMJ700512AB1", "Juan", "", ""),
                                          teacher<TutorRec>("RUIZ801231Z00", "Pedro", "", "")}));
  // The listing saves the tutors (the file is then the list reversed); then
  // a tutor added, one removed and one changed, none of it saved; then the
  // run stays on the menu bar, moving, until it is killed.
  const std::string tutores = "{Enter}";  // from the bar on Profesor
  const std::string script =
      e2e::login() + e2e::menuEntry(tutores, e2e::kListado) + "{Esc}" +
      e2e::menuEntry(tutores, e2e::kAltas) + "pera750615kl3{Enter}Eva{Up}{Enter}{Enter}{Esc}" +
      e2e::menuEntry(tutores, e2e::kBajas) + "GOMJ700512AB1{Enter}{Enter}{Enter}{Esc}" +
      e2e::menuEntry(tutores, e2e::kModificaciones) +
      "RUIZ801231Z00{Enter}X{Up}{Enter}{Esc}{shot ready}" + e2e::repeat("{Right}{Left}", 20000);
  pid_t pid = spawnRun(d, script);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForFile(d.shots() / "ready.png"));
  const std::string saved = d.read("tutor.dat");
  e2e::RunResult r = orvi(d, "export tutores");
  e2e::RunResult ods =
      orvi(d, "export tutores --format ods --output " + (d.root() / "t.ods").string());
  int status = 0;
  const bool stillRunning = waitpid(pid, &status, WNOHANG) == 0;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  EXPECT_TRUE(stillRunning);  // the export held nothing up
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The run's list, newest first, though the file still holds Juan and not Eva.
  EXPECT_EQ(rows(r.out),
            (std::vector<std::string>{"PERA750615KL3,Eva,,", "RUIZ801231Z00,PedroX,,"}));
  EXPECT_NE(saved.find("Juan"), std::string::npos);
  EXPECT_EQ(saved.find("Eva"), std::string::npos);
  EXPECT_EQ(d.read("tutor.dat"), saved);  // the export wrote nothing
  ASSERT_EQ(ods.exitCode, 0) << ods.err;
  const std::string xml = zipPart(d, d.root() / "t.ods", "content.xml");
  EXPECT_NE(xml.find("<text:p>PedroX</text:p>"), std::string::npos);
  EXPECT_EQ(xml.find("<text:p>Juan</text:p>"), std::string::npos);

  // A start after the kill recovers the same records.
  EXPECT_EQ(d.run(e2e::login() + e2e::kQuit).exitCode, 0);
  std::vector<std::string> after = rows(orvi(d, "export tutores").out);
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, (std::vector<std::string>{"PERA750615KL3,Eva,,", "RUIZ801231Z00,PedroX,,"}));
}

// Exports taken again and again while a run adds tutors one by one and saves
// every third add (a listing): each export is a state the run passed
// through, the first k tutors, never a mix of a saved file and a journal
// that does not belong to it, and never a record twice.
TEST(ExportBesideARun, EveryExportIsAStateTheRunPassedThrough) {
  DataDir d;
  const int n = 24;
  auto rfc = [](int i) {
    const int day = i + 1;
    return "AAAA7501" + std::string(1, static_cast<char>('0' + day / 10)) +
           static_cast<char>('0' + day % 10) + "XY1";
  };
  const std::string tutores = "{Enter}";  // from the bar on Profesor
  std::string script = e2e::login();
  for (int i = 0; i < n; ++i) {
    script += e2e::menuEntry(tutores, e2e::kAltas) + rfc(i) + "{Enter}Ana{Up}{Enter}{Enter}{Esc}";
    if (i % 3 == 2) script += e2e::menuEntry(tutores, e2e::kListado) + "{Esc}";
    script += e2e::repeat("{Right}{Left}", 300);
  }
  script += "{shot ready}" + e2e::repeat("{Right}{Left}", 20000);
  pid_t pid = spawnRun(d, script);
  ASSERT_GT(pid, 0);
  int exports = 0;
  bool ready = false;
  std::set<std::size_t> seen;
  while (!ready) {
    ready = fs::exists(d.shots() / "ready.png");
    e2e::RunResult r = orvi(d, "export tutores");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::set<std::string> keys;
    for (const std::string& row : rows(r.out)) {
      EXPECT_TRUE(keys.insert(row.substr(0, row.find(','))).second) << "twice: " << row;
    }
    // The first keys.size() tutors, whichever order the listing has them in.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys.count(rfc(static_cast<int>(i))), 1u) << "export " << exports << ": " << r.out;
    }
    seen.insert(keys.size());
    if (ready) {
      EXPECT_EQ(keys.size(), static_cast<std::size_t>(n));
    }
    ++exports;
    if (::testing::Test::HasFailure() || exports > 20000) break;
  }
  int status = 0;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  // The run was caught at several points of its way.
  EXPECT_GE(seen.size(), 3u) << exports << " exports";
}

}  // namespace
