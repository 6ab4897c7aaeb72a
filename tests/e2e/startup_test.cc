// Start-up and shutdown of the real program, run headless: files created,
// loaded and saved back reversed, run-time errors at load and save, the data
// directory lock, and the password setting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/settings.h"
#include "support/e2e.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;

const std::vector<std::string> kDataFiles = {"tutor.dat", "asesor.dat", "mentor.dat",
                                             "alumnos.dat"};

// A record as an outside program writes it: a key, junk elsewhere, and
// link bytes that are not zero.
std::string record(std::size_t size, const std::string& key, unsigned seed) {
  std::string b(size, '\0');
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<char>((seed * 131 + i * 7) & 0xff);
  b[0] = static_cast<char>(key.size());
  b.replace(1, key.size(), key);
  return b;
}
std::string zeroLinks(std::string b) {
  return b.replace(b.size() - 8, 8, std::string(8, '\0'));
}

using testfiles::entries;

// An empty script ends the run at the first key wait (exit 3), or the run
// leaves before waiting at all (exit 0); either way through the saves.
void expectOrdinaryEnd(const e2e::RunResult& r) {
  if (r.exitCode == 3) {
    EXPECT_NE(r.err.find("orvi: key script ended"), std::string::npos) << r.err;
  } else {
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
}

TEST(Startup, FreshDirectoryGetsFourEmptyFiles) {
  DataDir d;
  expectOrdinaryEnd(d.run(""));
  for (const auto& name : kDataFiles) {
    ASSERT_TRUE(fs::is_regular_file(d.file(name))) << name;
    EXPECT_EQ(fs::file_size(d.file(name)), 0u) << name;
  }
  EXPECT_TRUE(fs::exists(d.file(e2e::kPrinterFile)));
}

TEST(Startup, QuitRequestLeavesWithCodeZero) {
  DataDir d;
  e2e::RunResult r = d.run("{quit}");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  for (const auto& name : kDataFiles) EXPECT_TRUE(fs::exists(d.file(name))) << name;
}

TEST(Startup, FilesInTheLayoutsLoadAndSaveBackReversed) {
  DataDir d;
  const std::vector<std::size_t> sizes = {88, 113, 114, 364};
  std::vector<std::string> expected;
  for (std::size_t f = 0; f < kDataFiles.size(); ++f) {
    std::string a = record(sizes[f], "KEYA" + std::to_string(f), 1 + f);
    std::string b = record(sizes[f], "KEYB" + std::to_string(f), 2 + f);
    std::string c = record(sizes[f], "KEYC" + std::to_string(f), 3 + f);
    d.write(kDataFiles[f], a + b + c);
    expected.push_back(zeroLinks(c) + zeroLinks(b) + zeroLinks(a));
  }
  expectOrdinaryEnd(d.run("{quit}"));
  for (std::size_t f = 0; f < kDataFiles.size(); ++f) {
    EXPECT_EQ(d.read(kDataFiles[f]), expected[f]) << kDataFiles[f];
  }
}

// A whole tutors' file and a students' file one byte past its last whole
// record (365 bytes); their bytes as written.
std::pair<std::string, std::string> writePartialStudentFile(const DataDir& d) {
  std::string tutor = record(88, "TUTOR", 9);
  std::string alumnos = record(364, "20021001", 4) + "x";  // 365 bytes
  d.write("tutor.dat", tutor);
  d.write("alumnos.dat", alumnos);
  return {tutor, alumnos};
}

TEST(Startup, PartialStudentRecordEndsWithError100AndTouchesNothing) {
  DataDir d;
  const auto [tutor, alumnos] = writePartialStudentFile(d);
  e2e::RunResult r = d.run("{quit}");
  EXPECT_EQ(r.exitCode, 100);
  EXPECT_NE(r.err.find("Runtime error 100 at "), std::string::npos) << r.err;
  EXPECT_EQ(d.read("alumnos.dat"), alumnos);
  EXPECT_EQ(d.read("tutor.dat"), tutor);  // loaded, never rewritten
}

// The registers load behind the title screen: a load error still ends the
// run as before (its report, its exit code, nothing rewritten), told in the
// window over the title screen before the password is asked or any menu
// opens.
TEST(Startup, ALoadErrorEndsTheRunBeforeThePasswordIsAsked) {
  DataDir d;
  const auto [tutor, alumnos] = writePartialStudentFile(d);
  e2e::RunResult r = d.run("{shot first}{Enter}{shot second}clave1{Enter}{shot menus}");
  EXPECT_EQ(r.exitCode, 100);
  EXPECT_NE(r.err.find("Runtime error 100 at "), std::string::npos) << r.err;
  // The first key wait is the notice's, whose Enter ends the run.
  EXPECT_TRUE(fs::exists(d.shots() / "first.png"));
  EXPECT_FALSE(fs::exists(d.shots() / "second.png"));
  EXPECT_FALSE(fs::exists(d.shots() / "menus.png"));
  EXPECT_EQ(d.read("alumnos.dat"), alumnos);
  EXPECT_EQ(d.read("tutor.dat"), tutor);
}

TEST(Startup, WriteFailureDuringSaveLeavesTheOldFileWhole) {
  DataDir d;
  std::string alumnos;
  for (int i = 0; i < 10; ++i) alumnos += record(364, "2002100" + std::to_string(i), i);
  d.write("alumnos.dat", alumnos);
  std::string tutor = record(88, "TUTOR", 9);
  d.write("tutor.dat", tutor);
  e2e::writeFile(d.root() / "keys.txt", "{quit}");
  // 3640 bytes of students cannot be written under a 2000-byte limit: the
  // write is cut short (101).
  std::string cmd = "prlimit --fsize=2000 " + std::string(ORVI_BINARY) + " --headless --data-dir " +
                    d.data().string() + " --keys " + (d.root() / "keys.txt").string();
  e2e::RunResult r = e2e::runCommand(cmd, d.root());
  EXPECT_EQ(r.exitCode, 101) << r.err;
  EXPECT_NE(r.err.find("Runtime error 101 at saveFile alumnos.dat."), std::string::npos) << r.err;
  EXPECT_EQ(d.read("alumnos.dat"), alumnos);
  EXPECT_EQ(d.read("tutor.dat"), zeroLinks(tutor));  // saved before the failure
  // No temporary file is left. The journal stays: the run did not end
  // through its saves, and it says which files were saved (their lists
  // reversed) for the next start.
  EXPECT_EQ(entries(d.data()), (std::vector<std::string>{
                                   "LPT1.txt", "alumnos.dat", "asesor.dat", "backups", "mentor.dat",
                                   "orvi.conf", "orvi.journal", "orvi.lock", "tutor.dat"}));
}

TEST(Startup, SecondProgramOnTheSameDataIsRefused) {
  DataDir d;
  int fd = open(d.file("orvi.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  e2e::RunResult r = d.run("{quit}");
  close(fd);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("orvi.lock"), std::string::npos) << r.err;
  EXPECT_EQ(entries(d.data()), (std::vector<std::string>{"orvi.conf", "orvi.lock"}));
}

TEST(Startup, ExistingFileThatCannotBeOpenedIsLeftAsItIs) {
  DataDir d;
  fs::create_directory(d.file("alumnos.dat"));
  e2e::RunResult r = d.run("{quit}");
  EXPECT_EQ(r.exitCode, EISDIR) << r.err;
  EXPECT_NE(r.err.find("Runtime error 21 at "), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_directory(d.file("alumnos.dat")));
}

TEST(Startup, MalformedKeyScriptIsRefusedBeforeStart) {
  DataDir d;
  e2e::RunResult r = d.run("ab\n{Nope}");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find(":2:1"), std::string::npos) << r.err;
  EXPECT_EQ(entries(d.data()), std::vector<std::string>{"orvi.conf"});
}

// A screenshot directory that cannot take the shots is a usage error, said
// once, before anything runs.
TEST(Startup, ShotsDirectoryThatCannotBeWrittenIsRefusedBeforeStart) {
  for (const char* where : {"missing", "plain-file"}) {
    SCOPED_TRACE(where);
    DataDir d;
    e2e::writeFile(d.root() / "plain-file", "x");
    const fs::path dir = d.root() / where;
    e2e::RunResult r = d.run("{shot a}clave1{Enter}{Esc}", "2002-03-05", "--shots " + dir.string());
    EXPECT_EQ(r.exitCode, 2) << r.err;
    const std::string said = "cannot write screenshots to " + dir.string();
    const std::size_t at = r.err.find(said);
    EXPECT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(said, at + 1), std::string::npos) << "said twice: " << r.err;
    EXPECT_EQ(entries(d.data()), std::vector<std::string>{"orvi.conf"});
  }
}

TEST(Startup, KeyScriptThatIsADirectoryIsRefusedBeforeStart) {
  DataDir d;
  e2e::RunResult r = e2e::runCommand(std::string(ORVI_BINARY) + " --headless --data-dir " +
                                         d.data().string() + " --keys " + d.root().string(),
                                     d.root());
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find(d.root().string() + ": " + std::strerror(EISDIR)), std::string::npos)
      << r.err;
  EXPECT_EQ(entries(d.data()), std::vector<std::string>{"orvi.conf"});
}

TEST(Startup, MissingDataDirectoryIsSaidSo) {
  DataDir d;
  std::string missing = (d.root() / "nowhere").string();
  e2e::RunResult r = e2e::runCommand(
      std::string(ORVI_BINARY) + " --headless --data-dir " + missing + " --keys /dev/null",
      d.root());
  EXPECT_EQ(r.exitCode, 2) << r.err;
  // Its line first; then the message in the window, which the end of the
  // (empty) key script closes.
  EXPECT_EQ(r.err,
            "orvi: the data directory " + missing + " does not exist\norvi: key script ended\n");
  EXPECT_FALSE(fs::exists(missing));
}

// A script costs about a byte per byte of file, and a refused item is quoted
// in a short line with nothing a terminal would act on.
TEST(Startup, HugeKeyScriptIsReadInLittleMemoryAndABadItemQuotedShort) {
  DataDir d;
  const std::size_t bytes = std::size_t{24} << 20;
  std::string script =
      std::string(bytes, 'a') + "{Bad\x01\x1b[2J" + std::string(1 << 20, 'x') + "}";
  rusage before{};
  getrusage(RUSAGE_CHILDREN, &before);
  e2e::RunResult r = d.run(script);
  rusage after{};
  getrusage(RUSAGE_CHILDREN, &after);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_LT(r.err.size(), 200u);
  EXPECT_NE(r.err.find("{Bad\\x01\\x1b[2Jxxx"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  // The largest child so far: this run, unless an earlier one was larger.
  long peakKb = std::max(before.ru_maxrss, after.ru_maxrss);
  EXPECT_LT(peakKb, static_cast<long>(4 * bytes / 1024 + (192 << 10)));
}

TEST(Startup, NoPasswordSetAndAQuitRequestTouchesNoData) {
  DataDir d(false);
  e2e::RunResult r = d.run("{quit}");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(entries(d.data()), std::vector<std::string>{"orvi.lock"});
}

TEST(Startup, UnknownOptionIsAUsageError) {
  DataDir d;
  e2e::RunResult r = e2e::runCommand(std::string(ORVI_BINARY) + " --frobnicate", d.root());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("usage:"), std::string::npos);
}

e2e::RunResult setPassword(const DataDir& d, const std::string& input) {
  e2e::writeFile(d.root() / "input.txt", input);
  return e2e::runCommand(std::string(ORVI_BINARY) + " --set-password --data-dir " +
                             d.data().string() + " <" + (d.root() / "input.txt").string(),
                         d.root());
}

TEST(SetPassword, RefusesWhatThePasswordFieldCannotType) {
  for (const char* input : {"abcdefg\nabcdefg\n", "\n\n", "ab-c\nab-c\n", "\xa4\n\xa4\n",
                            "abc\nabd\n", "abc\n", "Clave1\nClave1\n", "aB\naB\n"}) {
    DataDir d(false);
    e2e::RunResult r = setPassword(d, input);
    EXPECT_EQ(r.exitCode, 2) << input;
    EXPECT_FALSE(fs::exists(d.file("orvi.conf"))) << input;
  }
}

TEST(SetPassword, MixedCaseIsRefusedSayingWhy) {
  DataDir d(false);
  e2e::RunResult r = setPassword(d, "Clave1\nClave1\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("all in lower case or all in upper case"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(d.file("orvi.conf")));
}

TEST(SetPassword, StoresOnlyHashesInAPrivateFile) {
  DataDir d(false);
  ASSERT_EQ(setPassword(d, "AB 1/\nAB 1/\n").exitCode, 0);
  e2e::expectOnlyHashesOf(d, "AB 1/");
  const std::string conf = d.read("orvi.conf");
  app::setCurrentSettings(app::loadSettings(d.data().string()));
  EXPECT_TRUE(app::passwordMatches("ab 1/"));
  EXPECT_TRUE(app::passwordMatches("AB 1/"));
  EXPECT_FALSE(app::passwordMatches("Ab 1/"));
  // Setting it again keeps the other settings.
  e2e::writeFile(d.file("orvi.conf"), conf + "printer = |lp\n");
  ASSERT_EQ(setPassword(d, "xyz\nxyz\n").exitCode, 0);
  EXPECT_EQ(app::loadSettings(d.data().string()).printer, "|lp");
}

}  // namespace
