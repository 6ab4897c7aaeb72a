// Printouts as PDF through the real program: for every register the text
// read back from the PDF equals the text printout of the same records, every
// page has its heading, two printouts make two files, the stamp of a
// headless run, the locale's Letter paper, files shared like the data files,
// and a missing font failing as a printer does without losing data.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "mentores/mentor_rec.h"
#include "profesores/profesor_rec.h"
#include "support/e2e_registers.h"
#include "support/pdf_text.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

// ---- Records from elsewhere, with letters of code page 437 ---------------

// "Peña", "Núñez", "José" and "Ibáñez" as the data files hold them.
const char* const kNames[] = {
    "Pe\xa4"
    "a",
    "N\xa3\xa4"
    "ez",
    "Jos\x82",
    "Ib\xa0\xa4"
    "ez"};

template <typename Rec, typename Fill>
std::string records(int n, Fill fill) {
  std::string bytes;
  for (int i = 0; i < n; ++i) {
    Rec r{};
    fill(r, i);
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  return bytes;
}

std::string students(int n) {
  return records<AlumnoRec>(n, [](AlumnoRec& r, int i) {
    r.matricula.assign("981H2" + std::to_string(100 + i));
    r.nombre.assign(kNames[i % 4]);
    r.apellidoPaterno.assign(kNames[(i + 1) % 4]);
    r.apellidoMaterno.assign("Vera  Rios");
    r.semestre.assign(std::to_string(i + 1));
    r.grupo.assign("B");
    r.sexo = static_cast<uint8_t>(1 + i % 2);
    r.estadoCivil = 3;
    r.domicilioActual.assign("Calle 5-10/B.");
    r.metasEnLaVida.assign(std::string(50, 'M'));
    r.tutor.assign("Abcdefghijklmnopqrstuvwxyz0123");
  });
}
std::string mentors(int n) {
  return records<MentorRec>(n, [](MentorRec& r, int i) {
    r.matricula.assign("982H1" + std::to_string(100 + i));
    r.nombre.assign(kNames[i % 4]);
    r.apellidoPaterno.assign(kNames[(i + 2) % 4]);
    r.atencion.assign("Tardes");
    r.carreraListado.assign("ISC");
  });
}
template <typename Rec>
std::string teachers(int n) {
  return records<Rec>(n, [](Rec& r, int i) {
    r.rfc.assign("GOMJ7005" + std::to_string(10 + i) + "AB1");
    r.nombre.assign(std::string(kNames[i % 4]) + " G\xa2mez");
    r.formacionProfesional.assign("Matem\xa0ticas");
    r.fechaIngreso.assign("01/02/03");
  });
}

struct Register {
  const char* name;
  const char* file;
  std::string bytes;
  std::string toMenu;  // from the bar on "Profesor" to the register's drop-down
};
// Enough records for more than one page in every register.
const std::vector<Register>& registers() {
  static const std::vector<Register> r = {
      {"alumnos", "alumnos.dat", students(7), "{Right}"},
      {"mentores", "mentor.dat", mentors(13), "{Right}{Right}"},
      {"tutores", "tutor.dat", teachers<TutorRec>(22), "{Enter}"},
      {"asesores", "asesor.dat", teachers<AsesorRec>(22), "{Enter}{Down}"},
  };
  return r;
}

// Opens the listing, prints `times` times ("Imprimir" keeps the focus) and
// leaves the program. A PDF printout first shows the file's path, closed
// with one Enter more.
std::string printScript(const Register& reg, int times, bool pdf = false) {
  return login() + menuEntry(reg.toMenu, kListado) + "{Right}" +
         repeat(pdf ? "{Enter}{Enter}{Enter}" : "{Enter}{Enter}", times) + "{Esc}" + kQuit;
}

void usePdf(const DataDir& dir) {
  dir.write("orvi.conf", dir.read("orvi.conf") + "printer = pdf\n");
}

// The PDF files in DIR/impresiones, by name.
std::vector<fs::path> pdfsIn(const DataDir& dir) {
  std::vector<fs::path> out;
  if (!fs::exists(dir.file("impresiones"))) return out;
  for (const auto& e : fs::directory_iterator(dir.file("impresiones"))) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// The body lines of a PDF printout, after checking each page's heading.
std::vector<std::string> pdfBody(const fs::path& pdf, const std::string& heading) {
  const std::vector<std::string> pages = pdf_text::pagesOf(pdf);
  EXPECT_GE(pages.size(), 2u) << pdf;
  std::vector<std::string> body;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::vector<std::string> lines = pdf_text::textLines(pages[p]);
    if (lines.empty()) {
      ADD_FAILURE() << "page " << p + 1 << " is empty";
      continue;
    }
    EXPECT_EQ(lines[0],
              heading + " Pagina " + std::to_string(p + 1) + " de " + std::to_string(pages.size()));
    body.insert(body.end(), lines.begin() + 1, lines.end());
  }
  return body;
}

// Sets an environment variable for the scope (the program started in it
// inherits it).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { unsetenv(name_); }

 private:
  const char* name_;
};

// ---- Scenarios -------------------------------------------------------------

TEST(PrinterE2E, PdfTextEqualsTheTextPrintoutForEveryRegister) {
  for (const Register& reg : registers()) {
    SCOPED_TRACE(reg.name);
    DataDir text;
    text.write(reg.file, reg.bytes);
    expectRun(text.run(printScript(reg, 1)));
    const std::string printout = text.read(e2e::kPrinterFile);

    DataDir pdf;
    pdf.write(reg.file, reg.bytes);
    usePdf(pdf);
    // Two printouts: each its own file, neither overwriting the other.
    const RunResult r = pdf.run(printScript(reg, 2, true), "2026-12-24");
    expectCleanRun(r);
    EXPECT_FALSE(fs::exists(pdf.file(e2e::kPrinterFile)));
    const std::vector<fs::path> files = pdfsIn(pdf);
    ASSERT_EQ(files.size(), 2u);
    const std::regex name(std::string(reg.name) + "-2026-12-24-[0-9]{6}(-2)?\\.pdf");
    for (const fs::path& f : files) {
      EXPECT_TRUE(std::regex_match(f.filename().string(), name)) << f;
      EXPECT_NE(r.err.find("orvi: printout written to " + f.string() + "\n"), std::string::npos)
          << r.err;
      std::string heading(reg.name);
      for (char& c : heading) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_EQ(pdfBody(f, heading + " 24/12/2026 00:00"), pdf_text::textLines(printout));
    }
  }
}

TEST(PrinterE2E, AHeadlessRunStampsPrintoutsByItsVirtualClock) {
  const Register& reg = registers()[2];
  DataDir dir;
  dir.write(reg.file, reg.bytes);
  usePdf(dir);
  // An hour, two minutes and three seconds of program time before printing.
  expectCleanRun(dir.run(login() + menuEntry(reg.toMenu, kListado) +
                         "{Right}{wait 3723000}{Enter}{Enter}{Enter}{Esc}" + kQuit));
  const std::vector<fs::path> files = pdfsIn(dir);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename(), "tutores-2002-03-05-010203.pdf");
  const std::vector<std::string> pages = pdf_text::pagesOf(files[0]);
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pdf_text::textLines(pages[0]).at(0), "TUTORES 05/03/2002 01:02 Pagina 1 de 2");
}

TEST(PrinterE2E, LetterPaperWhereTheLocaleSaysSo) {
  // A locale of Letter paper, built for the test.
  DataDir dir;
  const fs::path locales = dir.root() / "locales";
  fs::create_directories(locales);
  ASSERT_EQ(std::system(("localedef -i en_US -f UTF-8 " + (locales / "en_US.UTF-8").string() +
                         " >/dev/null 2>&1")
                            .c_str()),
            0);
  const Register& reg = registers()[2];
  dir.write(reg.file, reg.bytes);
  usePdf(dir);
  {
    ScopedEnv path("LOCPATH", locales.string());
    ScopedEnv paper("LC_PAPER", "en_US.UTF-8");
    expectCleanRun(dir.run(printScript(reg, 1, true)));
  }
  const std::vector<fs::path> files = pdfsIn(dir);
  ASSERT_EQ(files.size(), 1u);
  const std::string cmd =
      "pdfinfo '" + files[0].string() + "' | grep -q '^Page size: *612 x 792 pts'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// A directory a group shares (set-group-id, group write): printouts made by
// a run with umask 077 are the group's and 0660, their folder the group's
// and 2770.
TEST(PrinterE2E, PdfPrintoutsAreSharedLikeTheDataFiles) {
  const Register& reg = registers()[0];
  DataDir dir;
  dir.write(reg.file, reg.bytes);
  usePdf(dir);
  if (chown(dir.data().c_str(), static_cast<uid_t>(-1), 4242) != 0) {
    GTEST_SKIP() << "cannot give files away here";
  }
  chmod(dir.data().c_str(), 02770);
  writeFile(dir.root() / "keys.txt", printScript(reg, 1, true));
  const RunResult r =
      runCommand("umask 077; " + std::string(ORVI_BINARY) + " --headless --data-dir " +
                     dir.data().string() + " --keys " + (dir.root() / "keys.txt").string(),
                 dir.root());
  expectCleanRun(r);
  const std::vector<fs::path> files = pdfsIn(dir);
  ASSERT_EQ(files.size(), 1u);
  struct stat st;
  ASSERT_EQ(stat(files[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, 4242u);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  ASSERT_EQ(stat(dir.file("impresiones").c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, 4242u);
  EXPECT_EQ(st.st_mode & 07777, 02770u);
}

TEST(PrinterE2E, AMissingFontEndsTheRunAsAPrinterFailureAndKeepsTheData) {
  DataDir dir;
  // A fontconfig that knows no font at all.
  const fs::path conf = dir.root() / "fonts.conf";
  writeFile(conf, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + (dir.root() / "none").string() +
                      "</dir><cachedir>" + (dir.root() / "cache").string() +
                      "</cachedir></fontconfig>\n");
  const Register& alumnos = registers()[0];
  dir.write(alumnos.file, alumnos.bytes);
  usePdf(dir);
  RunResult r;
  {
    ScopedEnv fonts("FONTCONFIG_FILE", conf.string());
    // A tutor added first, then the students printed.
    r = dir.run(login() + menuEntry("{Enter}", kAltas) +
                "pera750615kl3{Enter}Eva{Up}{Enter}{Enter}{Esc}" + menuEntry("{Right}", kListado) +
                "{Right}{Enter}{Enter}{Esc}" + kQuit);
  }
  EXPECT_EQ(r.exitCode, ENOENT) << r.err;
  EXPECT_NE(r.err.find("Runtime error 2 at printer.\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
  // The tutor typed before is saved; no half-made printout is left.
  const std::string tutors = dir.read("tutor.dat");
  ASSERT_EQ(tutors.size(), sizeof(TutorRec));
  EXPECT_EQ(recordAt<TutorRec>(tutors, 0).rfc.str(), "PERA750615KL3");
  EXPECT_EQ(dir.read("alumnos.dat").size(), alumnos.bytes.size());
  EXPECT_TRUE(pdfsIn(dir).empty());
}

}  // namespace

namespace {

// A byte 0 inside a stored text (a file written by another tool) prints as a
// blank in the text printout and in the PDF; the record stays as it was.
TEST(PrinterE2E, AByteZeroInAStoredTextPrintsAsABlank) {
  const std::string bytes = records<TutorRec>(1, [](TutorRec& r, int) {
    r.rfc.assign("GOMJ700510AB1");
    r.nombre.assign(std::string_view("Ana\0Paz\0\0", 9));
    r.formacionProfesional.assign(std::string("\0", 1) + "Leyes");
  });
  const Register reg{"tutores", "tutor.dat", bytes, "{Enter}"};
  DataDir text;
  text.write(reg.file, bytes);
  expectCleanRun(text.run(printScript(reg, 1)));
  const std::string printout = text.read(e2e::kPrinterFile);
  EXPECT_EQ(printout.find('\0'), std::string::npos);
  EXPECT_NE(printout.find("Ana Paz  "), std::string::npos) << printout;
  EXPECT_NE(printout.find(" Leyes"), std::string::npos) << printout;
  EXPECT_EQ(text.read(reg.file).substr(0, sizeof(TutorRec)), bytes);
  DataDir pdf;
  usePdf(pdf);
  pdf.write(reg.file, bytes);
  expectCleanRun(pdf.run(printScript(reg, 1, true)));
  ASSERT_EQ(pdfsIn(pdf).size(), 1u);
  const std::vector<std::string> pages = pdf_text::pagesOf(pdfsIn(pdf)[0]);
  ASSERT_FALSE(pages.empty());
  EXPECT_NE(pages[0].find("Ana Paz"), std::string::npos) << pages[0];
}

}  // namespace
