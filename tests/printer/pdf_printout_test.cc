// PDF printouts: the text read back with pdftotext, the heading of every
// page, records kept whole on a page, the paper, file names that never
// overwrite, and failures that end the program as any printer failure does
// (a missing font: tests/e2e/printer_test.cc).
#include "printer/pdf_printout.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/pdf_text.h"

namespace {

namespace fs = std::filesystem;

using pdf_text::pagesOf;
using pdf_text::textLines;

const printer::PrintTime kTime = {2026, 12, 24, 10, 30, 5};

class PdfPrintoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "orvi-pdf-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    printer_ = printer::makePdfPrinter((dir_ / "impresiones").string(), [] { return kTime; },
                                       printer::kA4);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void print(const std::vector<std::string>& lines) {
    printer_->beginPrintout("alumnos");
    for (const auto& l : lines) printer_->printLine(l);
    printer_->endPrintout();
  }
  fs::path pdf(const std::string& name) const { return dir_ / "impresiones" / name; }
  fs::path dir_;
  std::unique_ptr<printer::Printer> printer_;
};

// n records of 19 lines (the last one empty), with letters and signs of
// code page 437 and a run of blanks.
std::vector<std::string> records(int n) {
  std::vector<std::string> lines;
  for (int r = 0; r < n; ++r) {
    lines.push_back("Matricula: 981H2" + std::to_string(100 + r));
    lines.push_back(
        "Nombre: Pe\xa4"
        "a  N\xa3\xa4"
        "ez \x82\xe1\xe0\xb3\x9b");
    for (int i = 3; i < 19; ++i) lines.push_back("Campo " + std::to_string(i) + ": valor");
    lines.push_back("");
  }
  return lines;
}

TEST_F(PdfPrintoutTest, TextComesBackWithAHeadingOnEveryPageAndRecordsWhole) {
  const std::vector<std::string> lines = records(7);
  testing::internal::CaptureStderr();
  print(lines);
  testing::internal::GetCapturedStderr();
  const std::vector<std::string> pages = pagesOf(pdf("alumnos-2026-12-24-103005.pdf"));
  // Three records of 19 lines to an A4 page.
  ASSERT_EQ(pages.size(), 3u);
  std::vector<std::string> body;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::vector<std::string> got = textLines(pages[p]);
    ASSERT_GE(got.size(), 2u) << "page " << p + 1;
    EXPECT_EQ(got[0], "ALUMNOS 24/12/2026 10:30 Pagina " + std::to_string(p + 1) + " de 3");
    EXPECT_EQ(got[1].rfind("Matricula: ", 0), 0u) << "page " << p + 1 << " starts a record";
    body.insert(body.end(), got.begin() + 1, got.end());
  }
  std::vector<std::string> want;
  for (const std::string& l : lines) {
    if (!l.empty()) want.push_back(l == lines[1] ? "Nombre: Peña Núñez éßα│¢" : l);
  }
  EXPECT_EQ(body, want);
}

TEST_F(PdfPrintoutTest, ALineWiderThanThePageGoesOnOverTheNextLines) {
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "abcd" + std::to_string(i % 10);
  testing::internal::CaptureStderr();
  print({wide, "fin"});
  testing::internal::GetCapturedStderr();
  std::vector<std::string> got = textLines(pagesOf(pdf("alumnos-2026-12-24-103005.pdf")).at(0));
  ASSERT_GE(got.size(), 4u);  // the heading, the wide line in two or more, "fin"
  std::string joined;
  for (std::size_t i = 1; i + 1 < got.size(); ++i) joined += got[i];
  EXPECT_EQ(joined, wide);
  EXPECT_EQ(got.back(), "fin");
}

TEST_F(PdfPrintoutTest, PrintoutsInTheSameSecondGetNamesOfTheirOwn) {
  testing::internal::CaptureStderr();
  print({"uno"});
  const std::string first = e2e::readFile(pdf("alumnos-2026-12-24-103005.pdf"));
  print({"dos"});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(e2e::readFile(pdf("alumnos-2026-12-24-103005.pdf")), first);
  EXPECT_EQ(textLines(pagesOf(pdf("alumnos-2026-12-24-103005-2.pdf")).at(0)).back(), "dos");
  EXPECT_EQ(said, "orvi: printout written to " + pdf("alumnos-2026-12-24-103005.pdf").string() +
                      "\norvi: printout written to " +
                      pdf("alumnos-2026-12-24-103005-2.pdf").string() + "\n");
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "impresiones"), {}), 2);
}

TEST(PdfPaper, LetterForTheLetterSizeAndA4ForEveryOther) {
  struct Case {
    int widthMm, heightMm;
    const char* paper;
  };
  for (const Case& c :
       {Case{210, 297, "A4"}, Case{216, 279, "Letter"}, Case{216, 356, "A4"}, Case{0, 0, "A4"}}) {
    EXPECT_STREQ(printer::paperOfSize(c.widthMm, c.heightMm).name, c.paper)
        << c.widthMm << " x " << c.heightMm;
  }
}

TEST(PdfPaper, LetterPagesAreLetterSized) {
  std::string tmpl = (fs::temp_directory_path() / "orvi-pdf-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  fs::path out = fs::path(tmpl) / "p.pdf";
  int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(printer::writePdf(fd, {"tutores", kTime, {"R.F.C.: X"}, printer::kLetter}), 0);
  ::close(fd);
  std::string cmd = "pdfinfo '" + out.string() + "' | grep -q '^Page size: *612 x 792 pts'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  fs::remove_all(tmpl);
}

TEST(PdfFailure, AFullDiskIsReported) {
  int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(printer::writePdf(fd, {"alumnos", kTime, {"Matricula: 981H2100"}, printer::kA4}),
            ENOSPC);
  ::close(fd);
}

TEST_F(PdfPrintoutTest, AFileThatCannotBeWrittenIsARuntimeErrorAndLeavesNoFile) {
  // What stands in the way: a file, or a link to a folder elsewhere, where
  // the printouts' folder must go.
  struct Case {
    const char* name;
    bool link;
    int code;
    const char* said;  // the line before the report
  };
  const fs::path elsewhere = dir_ / "elsewhere";
  for (const Case& c : {Case{"folder is a file", false, ENOTDIR, ""},
                        Case{"folder is a link", true, ELOOP, "symbolic link"}}) {
    SCOPED_TRACE(c.name);
    fs::create_directories(elsewhere);
    if (c.link) {
      fs::create_directory_symlink(elsewhere, dir_ / "impresiones");
    } else {
      std::ofstream(dir_ / "impresiones") << "a file";
    }
    EXPECT_EXIT(
        print({"uno"}), ::testing::ExitedWithCode(c.code),
        std::string(*c.said != '\0' ? "impresiones: .*" + std::string(c.said) + ".*\n" : "^") +
            "Runtime error " + std::to_string(c.code) + " at printer\\.\n$");
    EXPECT_FALSE(fs::exists(pdf("alumnos-2026-12-24-103005.pdf")));
    EXPECT_TRUE(fs::is_empty(elsewhere));
    fs::remove(dir_ / "impresiones");
  }
}

}  // namespace

namespace {

// A printout killed while it is written leaves no file under a PDF's name
// (whatever it leaves has no name, or ends in .part and goes at the next
// start); the one after it is whole.
TEST_F(PdfPrintoutTest, AKilledPrintoutLeavesNoPdfAndTheNextStartClearsWhatItLeft) {
  const std::vector<std::string> lines = records(3000);
  for (int delayMs : {0, 20, 60, 150}) {
    SCOPED_TRACE(delayMs);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      print(lines);
      _exit(0);
    }
    usleep(static_cast<useconds_t>(delayMs) * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (fs::exists(dir_ / "impresiones")) {
      for (const auto& e : fs::directory_iterator(dir_ / "impresiones")) {
        const std::string name = e.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0) {
          // Only a printout that finished before the kill has a name.
          EXPECT_TRUE(WIFEXITED(status)) << name << " left by a killed printout";
          EXPECT_FALSE(pagesOf(e.path()).empty()) << name;
        }
      }
    }
    // What a file system without unnamed files would have left.
    fs::create_directories(dir_ / "impresiones");
    std::ofstream(dir_ / "impresiones" / "alumnos-2026-12-24-103005.pdf.part") << "%PDF-1.5 cut";
    std::ofstream(dir_ / "impresiones" / "notas.txt") << "the user's";
    ASSERT_EQ(printer::removeUnfinishedPdfs((dir_ / "impresiones").string()), 0);
    EXPECT_FALSE(fs::exists(dir_ / "impresiones" / "alumnos-2026-12-24-103005.pdf.part"));
    EXPECT_TRUE(fs::exists(dir_ / "impresiones" / "notas.txt"));
    fs::remove_all(dir_ / "impresiones");
  }
}

}  // namespace
