// The printer stream: appending to a file, a command per printout, UTF-8
// with CR LF, and a failing command ending the program.
#include "printer/printer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a temporary directory of its own, points the shared printer stream at a file or
// command with openStream, then sends lines through printout and compares the bytes that arrive.
// openStream must come before printout.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "orvi-printer-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  void printout(const std::vector<std::string>& lines) {
    printer::stream().beginPrintout("alumnos");
    for (const auto& l : lines) printer::stream().printLine(l);
    printer::stream().endPrintout();
  }
  fs::path dir_;
};

TEST_F(PrinterTest, DefaultFileIsAppendedInUtf8WithCrLf) {
  // The temporary ofstream closes at the end of this statement, so its line is on disk before the
  // printer appends.
  std::ofstream(dir_ / "LPT1.txt") << "antes\r\n";
  printer::openStream(dir_.string(), "");
  printout(
      {"Pe\xa4"
       "a",
       ""});
  printout({"\xb3x\xdb"});
  // Byte A4 becomes C3 B1, and the empty line still gives its own CR LF.
  EXPECT_EQ(testfiles::readFile(dir_ / "LPT1.txt"),
            "antes\r\nPe\xc3\xb1"
            "a\r\n\r\n\xe2\x94\x82x\xe2\x96\x88\r\n");
}

TEST_F(PrinterTest, RelativePathIsInTheDataDirectory) {
  printer::openStream(dir_.string(), "listado.txt");
  printout({"uno"});
  EXPECT_EQ(testfiles::readFile(dir_ / "listado.txt"), "uno\r\n");
}

TEST_F(PrinterTest, CommandRunsOncePerPrintout) {
  fs::path out = dir_ / "out.txt";
  // cat ends only when its input closes, so each "---" marks one finished run.
  printer::openStream(dir_.string(), "|(cat; echo ---) >>" + out.string());
  printout({"uno", "dos"});
  EXPECT_EQ(testfiles::readFile(out), "uno\r\ndos\r\n---\n");
  printout({"tres"});
  EXPECT_EQ(testfiles::readFile(out), "uno\r\ndos\r\n---\ntres\r\n---\n");
}

TEST_F(PrinterTest, FailingCommandIsARuntimeError) {
  printer::openStream(dir_.string(), "|cat >/dev/null; exit 4");
  // The command's status 4 is not passed on: the exit code is EIO, 5.
  EXPECT_EXIT(printout({"uno"}), ::testing::ExitedWithCode(EIO), "^Runtime error 5 at printer");
}

TEST_F(PrinterTest, UnopenablePrinterFileIsARuntimeError) {
  // A directory holding the default name makes openStream itself fail, before any printout.
  fs::create_directory(dir_ / "LPT1.txt");
  EXPECT_EXIT(printer::openStream(dir_.string(), ""), ::testing::ExitedWithCode(EISDIR),
              "^Runtime error 21 at printer");
}

}  // namespace
