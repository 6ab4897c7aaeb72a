// ESTADISTICAS through the real program: F5, every page turned with PgDn
// and shot, and each page's counts, percentages, totals and lines checked
// against figures this test makes itself from the data files' bytes (its
// own field offsets, its own folding), for a fixture where every choice,
// every "Sin dato" case, an unknown tutor name, a mentor who is not a
// student and a repeated name occur.
#include "overview/estadisticas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/graphics.h"
#include "support/e2e_registers.h"
#include "support/pdf_text.h"

namespace {

using namespace e2e;

// ---- The fixture, as bytes ------------------------------------------------

std::string field(std::string_view text, std::size_t capacity) {
  // A length byte, the text, then zeros up to the capacity: "Ana" in 20 takes 21 bytes, 3 'A' 'n'
  // 'a' and 17 zeros. The text must fit the capacity, since replace would otherwise lengthen the
  // field and move every offset after it.
  std::string f(1 + capacity, '\0');
  f[0] = static_cast<char>(text.size());
  f.replace(1, text.size(), text);
  return f;
}

struct Student {
  std::string matricula, nombre, paterno, materno, semestre;
  uint8_t choices[5];  // sexo, nivel, estado civil, trabaja, escolaridad
  std::string tutor, apellidosTutor;
};
// The sizes here fix the offsets the figures below read: matricula 0, nombre 9, paterno 30,
// materno 51, semestre 72, the choices 91 to 95, tutor 294, apellidosTutor 325, 364 bytes in all.
// A changed capacity has to be followed there.
std::string studentBytes(const Student& s) {
  std::string r = field(s.matricula, 8) + field(s.nombre, 20) + field(s.paterno, 20) +
                  field(s.materno, 20) + field(s.semestre, 15) + field("A", 2);
  r.append(reinterpret_cast<const char*>(s.choices), 5);
  r += field("", 20) + field("", 20) + field("", 2) + field("", 50) + field("", 50) +
       field("", 50) + field(s.tutor, 30) + field(s.apellidosTutor, 30) + std::string(8, '\0');
  return r;
}
// 114 bytes, laid out like a student's record up to the semester at 72, which is why byCareer can
// read both files.
std::string mentorBytes(const std::string& m, const std::string& n, const std::string& p,
                        const std::string& sem) {
  return field(m, 8) + field(n, 20) + field(p, 20) + field("", 20) + field(sem, 15) + field("", 2) +
         field("", 10) + field("", 3) + std::string(8, '\0');
}
// 88 bytes, with the name at 14 and the date at 14 + 26 + 31 = 71.
std::string tutorBytes(const std::string& rfc, const std::string& name, const std::string& date) {
  return field(rfc, 13) + field(name, 25) + field("", 30) + field(date, 8) + std::string(8, '\0');
}
// 113 bytes; the two wider name fields put the date at 14 + 41 + 41 = 96.
std::string asesorBytes(const std::string& rfc, const std::string& name, const std::string& date) {
  return field(rfc, 13) + field(name, 40) + field("", 40) + field(date, 8) + std::string(8, '\0');
}

// The first two students spell one tutor in different ways, and both fold to "jose pena luna". The
// two "ramon nadie" match no tutor, and Iker has neither tutor nor semester. Choices of 0, or
// beyond the options such as 9 and 7, belong in the last bar. The split literal after \xA4 keeps
// the following "a" from being read as part of the hex escape.
const std::vector<Student> kStudents = {
    {"981H1001",
     "Ana",
     "Lopez",
     "Ruiz",
     "1",
     {1, 1, 1, 1, 1},
     "Jos\x82",
     "Pe\xA4"
     "a Luna"},
    {"981H1002", "Luis", "Soto", "Vega", "1", {2, 2, 2, 2, 2}, "JOSE", "PENA  LUNA"},
    {"981H2003", "Eva", "Mora", "Cruz", "3", {0, 3, 3, 0, 3}, "Rosa", "Diaz"},
    {"981H2004", "Ana", "Lopez", "Ruiz", "3", {9, 0, 4, 2, 4}, "Ramon", "Nadie"},  // repeated name
    {"982H1005", "Iker", "Gil", "Paz", "", {1, 7, 0, 1, 0}, "", ""},
    {"982H1006", "Noe", "Rey", "Luz", "2", {2, 1, 1, 3, 1}, "ramon", "NADIE"},
};

void writeFixture(const DataDir& d) {
  std::string alumnos;
  for (const Student& s : kStudents) alumnos += studentBytes(s);
  d.write("alumnos.dat", alumnos);
  // Only the first mentor's matricula is a student's. Noe Rey shares a name with student 982H1006
  // but has another matricula, so a comparison by name would miss him in the list of mentors who
  // are not students.
  d.write("mentor.dat", mentorBytes("981H1001", "Ana", "Lopez", "5") +
                            mentorBytes("971H1099", "Olga", "Sin Alumno", "7") +
                            mentorBytes("982H2006", "Noe", "Rey", ""));
  // The last tutor has no students and no date: a bar of 0 in the caseload and one record without
  // a year.
  d.write("tutor.dat", tutorBytes("PELJ800101AB1", "Jose Pena Luna", "01/09/95") +
                           tutorBytes("DIRR700101AA1", "Rosa Diaz", "15/01/02") +
                           tutorBytes("VAZX600101ZZ1", "Sin Alumnos", ""));
  // The second date has the full eight characters but blanks for digits, so the length alone
  // cannot tell that the year is missing.
  d.write("asesor.dat", asesorBytes("GOMA700303ZZ9", "Marta Gomez", "03/03/85") +
                            asesorBytes("GOMB700303ZZ9", "Marta Gomez", "  /  /  "));
}

// ---- The test's own figures ---------------------------------------------

// Case and the accents of the fixture gone, blanks as one.
std::string folded(std::string s) {
  // Leading blanks are dropped as they come, since out is still empty, runs shrink to one, and a
  // trailing one goes at the end: "PENA  LUNA" gives "pena luna", and a lone " " gives "".
  std::string out;
  for (char c : s) {
    if (c == '\x82') c = 'e';
    if (c == '\xA4') c = 'n';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}
std::string text(const std::string& rec, std::size_t offset) {
  // The length byte is read unsigned, as a plain char may be negative from 128 up.
  return rec.substr(offset + 1, static_cast<uint8_t>(rec[offset]));
}
std::vector<std::string> records(const std::string& bytes, std::size_t size) {
  std::vector<std::string> out;
  // A tail shorter than one record is left out.
  for (std::size_t at = 0; at + size <= bytes.size(); at += size)
    out.push_back(bytes.substr(at, size));
  // The last record of the file comes first. This order decides the tutor bars, the first sight of
  // unknown names and the order of the list lines.
  std::reverse(out.begin(), out.end());  // listing order
  return out;
}
std::string percent(std::size_t n, std::size_t total) {
  // Tenths of a percent, rounded half up in whole numbers by working in twentieths first: 1 of 6
  // is 2000 / 6 = 333, then 334 / 2 = 167, "16.7%"; 1 of 16 is 125, then 63, "6.3%". An empty file
  // gives "0.0%" instead of a division by zero.
  const std::size_t tenths = total == 0 ? 0 : (n * 2000 / total + 1) / 2;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

// What one page must show. A page fills either counts or lines; total is the number of records
// behind the bars or, on a list page, the number of lines.
struct Expected {
  bool isList = false;
  std::vector<std::size_t> counts;  // bar pages
  std::vector<std::string> lines;   // list pages
  std::size_t total = 0;
};

// Bars by (career, semester number, empty semester last).
std::vector<std::size_t> byCareer(const std::vector<std::string>& recs) {
  // The map's key order is the bar order: career, then filled semesters before the empty one
  // (false sorts before true), then the semester as text, which is number order for the one-digit
  // semesters here. The students give 2, 1, 1 for the first career and 2 for the other.
  std::map<std::tuple<char, bool, std::string>, std::size_t> m;
  for (const std::string& r : recs) {
    const std::string sem = text(r, 72);
    // Career by the fifth character of the matricula: 1 first ("Informatica").
    m[{r[5] == '1' ? 'a' : 'b', sem.empty(), sem}]++;
  }
  std::vector<std::size_t> out;
  for (const auto& [k, n] : m) out.push_back(n);
  return out;
}

// Works out the twelve pages in the order the program shows them. The tests pair them by index
// with the screen's pages, the PDF's pages and the workbook's sheets, so an entry moved here
// breaks all three comparisons.
std::vector<Expected> expectedPages(const DataDir& d) {
  const auto students = records(d.read("alumnos.dat"), 364);
  const auto mentors = records(d.read("mentor.dat"), 114);
  const auto tutors = records(d.read("tutor.dat"), 88);
  const auto asesores = records(d.read("asesor.dat"), 113);
  std::vector<Expected> pages;
  pages.push_back({false, byCareer(students), {}, students.size()});
  // Choices at offsets 91 to 95, with their options' counts.
  const int options[5] = {2, 3, 4, 2, 4};
  for (int c = 0; c < 5; ++c) {
    // One slot more than there are options; the last one takes the records without a valid choice.
    Expected e{false,
               std::vector<std::size_t>(static_cast<std::size_t>(options[c]) + 1, 0),
               {},
               students.size()};
    for (const std::string& r : students) {
      const int v = static_cast<uint8_t>(r[static_cast<std::size_t>(91 + c)]);
      // Value 1 goes to slot 0. For sexo, with two options, the students' 1, 2, 0, 9, 1, 2 make
      // the counts 2, 2, 2, the 0 and the 9 both landing in the last slot.
      ++e.counts[v >= 1 && v <= options[c] ? static_cast<std::size_t>(v - 1)
                                           : static_cast<std::size_t>(options[c])];
    }
    pages.push_back(e);
  }
  // Caseload: tutors, then unknown names in order of first sight, then none.
  {
    // The fixture gives 0, 1, 2 for the tutors in listing order (Sin Alumnos, Rosa Diaz, Jose Pena
    // Luna), 2 for "ramon nadie" and 1 without a tutor, which add up to the 6 students.
    Expected e{false, {}, {}, students.size()};
    std::vector<std::string> names;
    for (const std::string& t : tutors) names.push_back(folded(text(t, 0 + 13 + 1)));
    std::vector<std::size_t> counts(names.size(), 0);
    std::vector<std::string> unknown;
    std::vector<std::size_t> unknownCounts;
    std::size_t none = 0;
    for (const std::string& r : students) {
      // Name and surnames are joined before folding because a tutor's record holds them in one
      // field. Two empty fields leave a single blank, which folds to nothing.
      const std::string n = folded(text(r, 294) + " " + text(r, 325));
      if (n.empty()) {
        ++none;
        continue;
      }
      auto it = std::find(names.begin(), names.end(), n);
      if (it != names.end()) {
        ++counts[static_cast<std::size_t>(it - names.begin())];
        continue;
      }
      auto u = std::find(unknown.begin(), unknown.end(), n);
      if (u == unknown.end()) {
        unknown.push_back(n);
        unknownCounts.push_back(1);
      } else {
        ++unknownCounts[static_cast<std::size_t>(u - unknown.begin())];
      }
    }
    e.counts = counts;
    e.counts.insert(e.counts.end(), unknownCounts.begin(), unknownCounts.end());
    e.counts.push_back(none);
    pages.push_back(e);
  }
  pages.push_back({false, byCareer(mentors), {}, mentors.size()});
  {
    Expected e{true, {}, {}, 0};
    for (const std::string& m : mentors) {
      bool student = false;
      // Matched by matricula, so the listing order leaves 982H2006 and then 971H1099 as the lines.
      for (const std::string& s : students) student = student || text(s, 0) == text(m, 0);
      if (!student) e.lines.push_back(text(m, 0) + "  " + text(m, 9) + " " + text(m, 30));
    }
    e.total = e.lines.size();
    pages.push_back(e);
  }
  // Years: the two last digits of dd/mm/yy, 19yy from 50; none last.
  auto years = [](const std::vector<std::string>& recs, std::size_t dateOffset) {
    // Keyed by the full year, so that 1995 comes before 2002 although 02 is less than 95.
    std::map<int, std::size_t> m;
    std::size_t none = 0;
    for (const std::string& r : recs) {
      const std::string date = text(r, dateOffset);
      if (date.size() == 8 && isdigit(date[6]) && isdigit(date[7])) {
        const int yy = (date[6] - '0') * 10 + (date[7] - '0');
        ++m[yy >= 50 ? 1900 + yy : 2000 + yy];
      } else {
        ++none;
      }
    }
    Expected e{false, {}, {}, recs.size()};
    for (const auto& [y, n] : m) e.counts.push_back(n);
    // Added even when it is 0, unlike the empty semester in byCareer, which has a bar only where a
    // record lacks one.
    e.counts.push_back(none);
    return e;
  };
  pages.push_back(years(tutors, 71));
  pages.push_back(years(asesores, 96));
  {
    Expected e{true, {}, {}, 0};
    // The fixture's repeats, by hand: one student name, one advisor name.
    e.lines = {"Alumno: Ana Lopez Ruiz - 981H2004 981H1001",
               "Asesor: Marta Gomez - GOMB700303ZZ9 GOMA700303ZZ9"};
    // Counts the repeated names, not the four records that bear them.
    e.total = 2;
    pages.push_back(e);
  }
  return pages;
}

void expectShown(const std::vector<uint8_t>& shot, int x, int y, const std::string& s,
                 uint8_t colour) {
  SCOPED_TRACE("\"" + s + "\" at " + std::to_string(x) + "," + std::to_string(y));
  // ASSERT leaves only this helper, so the caller goes on to its next text after a shot of the
  // wrong size.
  ASSERT_EQ(shot.size(), std::size_t(gfx::kWidth * gfx::kHeight));
  TextCheck c = checkText(shot, x, y, s, colour);
  // No wrong pixels would not be enough by itself: a text that lights nothing must fail too.
  EXPECT_GT(c.lit, 0);
  EXPECT_EQ(c.wrong, 0);
}

TEST(Estadisticas, EveryPageShowsTheCountsTheFilesHold) {
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  DataDir d;
  writeFixture(d);
  const std::vector<Expected> pages = expectedPages(d);
  std::string script = login() + "{F5}";
  for (std::size_t p = 0; p < pages.size(); ++p) {
    // The shot comes before the key, so p0 is the page F5 opens. The last round sends one PgDn too
    // many on purpose, for the comparison of "last" with the final page.
    script += "{shot p" + std::to_string(p) + "}{PgDn}";
  }
  // PgDn on the last page stays there; Esc leaves to the bar, Esc ends.
  expectCleanRun(d.run(script + "{shot last}{Esc}{Esc}"));
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const auto shot = readShot(d.shots() / ("p" + std::to_string(p) + ".png"));
    const Expected& e = pages[p];
    expectShown(shot, overview::kStatsLabelX, overview::kStatsTotalY,
                "Total: " + std::to_string(e.total), gfx::kBlue);
    for (std::size_t i = 0; i < e.counts.size(); ++i) {
      // The row functions count from 1, the vectors from 0.
      expectShown(shot, overview::kStatsCountX, overview::statsBarRowY(static_cast<int>(i) + 1),
                  std::to_string(e.counts[i]) + "  " + percent(e.counts[i], e.total), gfx::kBlue);
    }
    for (std::size_t i = 0; i < e.lines.size(); ++i) {
      expectShown(shot, overview::kStatsLabelX, overview::statsLineRowY(static_cast<int>(i) + 1),
                  e.lines[i], gfx::kWhite);
    }
  }
  EXPECT_EQ(readShot(d.shots() / "last.png"),
            readShot(d.shots() / ("p" + std::to_string(pages.size() - 1) + ".png")));
}

}  // namespace

namespace {

// A page's lines that hold more than blanks, squeezed, each ended by "\n".
std::string squeezedPage(const std::string& page) {
  std::string out;
  for (const std::string& line : pdf_text::textLines(page)) out += line + "\n";
  return out;
}

// The text of a sheet's cell (its <v>), or "" when it has none.
std::string cellValue(const std::string& sheetXml, const std::string& ref) {
  // The closing quote belongs to the search: without it B1 would also be found in B10.
  const std::size_t at = sheetXml.find("r=\"" + ref + "\"");
  if (at == std::string::npos) return "";
  const std::size_t end = sheetXml.find("</c>", at);
  const std::size_t v = sheetXml.find("<v>", at);
  // A <v> beyond this cell's end belongs to a later cell, so the cell counts as empty.
  if (v == std::string::npos || v > end) return "";
  return sheetXml.substr(v + 3, sheetXml.find("</v>", v) - v - 3);
}

TEST(Estadisticas, TheReportsPdfAndWorkbookHoldTheScreensNumbers) {
  DataDir d;
  writeFixture(d);
  const std::vector<Expected> pages = expectedPages(d);
  const fs::path pdf = d.root() / "informe.pdf";
  const fs::path xlsx = d.root() / "informe.xlsx";
  RunResult r = orvi(d, "report --output " + pdf.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("report written to " + pdf.string()), std::string::npos) << r.err;
  r = orvi(d, "report --format xlsx --output " + xlsx.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // The PDF: a title page with the totals, then one page per table here.
  const std::vector<std::string> text = pdf_text::pagesOf(pdf);
  // Stops the test here, as the loop below reads text[p + 1] for each table.
  ASSERT_EQ(text.size(), pages.size() + 1);
  for (const char* line : {"Alumnos 6", "Mentores 3", "Tutores 3", "Asesores 2"}) {
    EXPECT_NE(squeezedPage(text[0]).find(line), std::string::npos) << line;
  }
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 2));
    const std::string page = squeezedPage(text[p + 1]);
    std::size_t at = 0;
    for (std::size_t i = 0; i < pages[p].counts.size(); ++i) {
      // The leading blank keeps a count of 2 from matching the end of 12, and the newline ties the
      // percentage to the end of its line. Blanks are squeezed in this text, so one stands where
      // the screen has two.
      const std::string want = " " + std::to_string(pages[p].counts[i]) + " " +
                               percent(pages[p].counts[i], pages[p].total) + "\n";
      // Starting from the previous match means that no row may stand before the one found for the
      // count ahead of it.
      at = page.find(want, at);
      EXPECT_NE(at, std::string::npos) << want << " in\n" << page;
      // A search that starts at npos finds nothing, so going on would only report each later count
      // as missing too.
      if (at == std::string::npos) break;
    }
    for (const std::string& line : pages[p].lines) {
      // The expected line is squeezed like the page, since a mentor's line has two blanks after
      // the matricula.
      EXPECT_NE(page.find(pdf_text::squeezed(line)), std::string::npos) << line;
    }
    EXPECT_NE(page.find("Total: " + std::to_string(pages[p].total)), std::string::npos);
    EXPECT_NE(
        page.find("Pagina " + std::to_string(p + 2) + " de " + std::to_string(pages.size() + 1)),
        std::string::npos);
  }

  // The workbook: the summary sheet, then a sheet per table with its counts
  // in column B and percentages (fractions) in column C from row 3.
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("sheet " + std::to_string(p + 2));
    // Sheet 1 is the summary, so table p is in sheet p + 2.
    RunResult sheet = runCommand(
        "unzip -p " + xlsx.string() + " xl/worksheets/sheet" + std::to_string(p + 2) + ".xml",
        d.root());
    ASSERT_EQ(sheet.exitCode, 0);
    const Expected& e = pages[p];
    for (std::size_t i = 0; i < e.counts.size(); ++i) {
      const std::string row = std::to_string(i + 3);
      EXPECT_EQ(cellValue(sheet.out, "B" + row), std::to_string(e.counts[i])) << row;
      // stod stops at the percent sign, so "33.3%" becomes 0.333. The cell must hold this rounded
      // fraction: an exact third would differ by far more than 1e-9.
      const double fraction = std::stod(percent(e.counts[i], e.total)) / 100;
      // The added "0" gives stod something to read when the cell is empty, where it would
      // otherwise throw, and leaves a decimal fraction as it was.
      EXPECT_NEAR(std::stod(cellValue(sheet.out, "C" + row) + "0"), fraction, 1e-9) << row;
    }
    // The rows start at 3 and one row lies between the last of them and the total: three bars fill
    // rows 3 to 5 and the total is in row 7.
    const std::size_t totalRow = 3 + (e.isList ? e.lines.size() : e.counts.size()) + 1;
    EXPECT_EQ(cellValue(sheet.out, "B" + std::to_string(totalRow)), std::to_string(e.total));
  }
}

TEST(Estadisticas, ImprimirWritesTheSameReportIntoImpresiones) {
  DataDir d;
  writeFixture(d);
  RunResult r = d.run(login() + "{F5}{Enter}{shot printed}{Esc}{Esc}");
  expectCleanRun(r);
  std::vector<fs::path> written;
  for (const auto& e : fs::directory_iterator(d.file("impresiones"))) written.push_back(e.path());
  // Exactly one file, which also makes written[0] valid below.
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].extension(), ".pdf");
  EXPECT_NE(r.err.find("report written to " + written[0].string()), std::string::npos) << r.err;
  // The same pages as the command's report of the same data, but for the
  // title page's date and time.
  DataDir same;
  writeFixture(same);
  const fs::path pdf = same.root() / "informe.pdf";
  ASSERT_EQ(orvi(same, "report --output " + pdf.string()).exitCode, 0);
  std::vector<std::string> a = pdf_text::pagesOf(written[0]), b = pdf_text::pagesOf(pdf);
  ASSERT_EQ(a.size(), b.size());
  // Two reports without pages would agree in size and skip the loop, passing with nothing
  // compared.
  ASSERT_FALSE(a.empty());
  for (std::size_t p = 1; p < a.size(); ++p) EXPECT_EQ(a[p], b[p]) << "page " << p + 1;
  // The screen says where the report went.
  ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
  const auto shot = readShot(d.shots() / "printed.png");
  // Only the start of the path is looked for, at most 20 characters, so the check does not depend
  // on how the screen shows the rest of a long one.
  TextCheck said = checkText(shot, overview::kStatsLabelX, overview::kStatsPrintedY,
                             "Informe escrito en " + d.data().string().substr(0, 20), gfx::kBlue);
  EXPECT_GT(said.lit, 0);
  EXPECT_EQ(said.wrong, 0);
}

}  // namespace
