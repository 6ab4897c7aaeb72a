// Every message a user must see is also shown in the window, in Spanish,
// with the key that closes it, while standard error keeps its line: the
// data held by another run, a data directory that cannot be used, a damaged
// data file and where its backup is, a printer that cannot be opened or
// fails, the path of each PDF printout, changes recovered from the journal,
// and run-time errors (disk full) during the run. Each is read back from a
// headless run's screenshot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "platform/graphics.h"
#include "profesores/profesor_rec.h"
#include "support/e2e.h"
#include "support/e2e_registers.h"
#include "support/keyed_records.h"
#include "support/notice_probe.h"
#include "ui/notice.h"
#include "ui/office_texts.h"

namespace {

namespace fs = std::filesystem;
namespace office = ui::office;
using e2e::DataDir;
using e2e::RunResult;

std::string real(const fs::path& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) != nullptr ? buf : p.string();
}

using testfiles::entries;

std::string student(const std::string& matricula) {
  std::string b(sizeof(AlumnoRec), '\0');
  b[0] = static_cast<char>(matricula.size());
  b.replace(1, matricula.size(), matricula);
  return b;
}

// The headless command line for d, with `prefix` before the program.
std::string command(const DataDir& d, const std::string& script, const std::string& prefix = "",
                    const std::string& dataDir = "") {
  e2e::writeFile(d.root() / "keys.txt", script);
  fs::create_directories(d.shots());
  return prefix + ORVI_BINARY + " --headless --data-dir " +
         (dataDir.empty() ? d.data().string() : dataDir) + " --keys " +
         (d.root() / "keys.txt").string() + " --shots " + d.shots().string() +
         " --today 2002-03-05";
}

// Runs `inner` (a shell command) as root of a mount namespace of its own, so
// that a test may mount a small or read-only file system. False when the
// system allows no such namespace.
bool namespacesWork() {
  return std::system("unshare -rm true >/dev/null 2>&1") == 0;
}
std::string inNamespace(const std::string& inner) {
  std::string quoted;
  for (char c : inner) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return "unshare -rm sh -c '" + quoted + "'";
}

std::string oneTutor() {
  return e2e::one<TutorRec>("GOMJ700512AB1", "Juan");
}

// A message box line in blue, small font 5, inside the box's grey.
std::string messageLine(const fs::path& shot, int x, int y, std::string_view text) {
  std::vector<uint8_t> got = e2e::readShot(shot);
  if (got.empty()) return "cannot read " + shot.string();
  probe::Screen want(gfx::kWidth * gfx::kHeight, gfx::kLightGrey);
  probe::paint(want, probe::mask({gfx::kSmallFont, 5, x, y, text}), gfx::kBlue);
  return probe::differences(got, want, 200, 160, 440, 280);
}

class WindowMessages : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR)); }
};

TEST_F(WindowMessages, DataHeldByAnotherRun) {
  DataDir d;
  int fd = open(d.file("orvi.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  RunResult r = d.run("{shot lock}" + e2e::login());
  close(fd);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("in use by another orvi"), std::string::npos) << r.err;
  EXPECT_EQ(
      probe::notice(d.shots() / "lock.png", {ui::fillIn(office::kLockHeld[0], {real(d.data())}),
                                             std::string(office::kLockHeld[1])}),
      "");
  EXPECT_EQ(entries(d.data()), (std::vector<std::string>{"orvi.conf", "orvi.lock"}));
}

TEST_F(WindowMessages, DataDirectoryMissingOrNotADirectory) {
  DataDir d;
  const std::string missing = (d.root() / "nowhere").string();
  RunResult r = e2e::runCommand(command(d, "{shot missing}", "", missing), d.root());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;
  EXPECT_EQ(probe::notice(d.shots() / "missing.png", {ui::fillIn(office::kDirMissing, {missing})}),
            "");
  EXPECT_FALSE(fs::exists(missing));

  e2e::writeFile(d.root() / "plain", "x");
  r = e2e::runCommand(command(d, "{shot plain}", "", (d.root() / "plain").string()), d.root());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(probe::notice(d.shots() / "plain.png",
                          {ui::fillIn(office::kDirNotADir, {real(d.root() / "plain")})}),
            "");
  EXPECT_EQ(e2e::readFile(d.root() / "plain"), "x");
}

TEST_F(WindowMessages, DataDirectoryReadOnly) {
  if (!namespacesWork()) GTEST_SKIP() << "no mount namespace to make a read-only folder in";
  DataDir d;
  const std::string dir = d.data().string();
  RunResult r = e2e::runCommand(
      inNamespace("mount --bind " + dir + " " + dir + " && mount -o remount,bind,ro " + dir +
                  " && exec " + command(d, "{shot ro}" + e2e::login() + "{Esc}")),
      d.root());
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
  EXPECT_EQ(probe::notice(d.shots() / "ro.png", {ui::fillIn(office::kDirReadOnly, {real(dir)}),
                                                 std::string(office::kReadOnlyDisk)}),
            "");
  EXPECT_EQ(entries(d.data()), std::vector<std::string>{"orvi.conf"});
}

TEST_F(WindowMessages, DataDirectoryUnreadable) {
  DataDir d;
  // Root may read any folder: the run then goes without the capabilities
  // that pass over a folder's mode (the same user, wherever the build lives).
  std::string prefix;
  if (geteuid() == 0) prefix = "setpriv --bounding-set=-dac_override,-dac_read_search ";
  e2e::writeFile(d.root() / "keys.txt", "{shot unreadable}");
  fs::create_directories(d.shots());
  fs::permissions(d.data(), fs::perms::none);
  RunResult r = e2e::runCommand(command(d, "{shot unreadable}", prefix), d.root());
  fs::permissions(d.data(), fs::perms::owner_all);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("cannot read the data directory"), std::string::npos) << r.err;
  EXPECT_EQ(probe::notice(d.shots() / "unreadable.png",
                          {ui::fillIn(office::kDirUnreadable, {d.data().string()}),
                           std::string(office::kPermissionDenied)}),
            "");
  EXPECT_EQ(entries(d.data()), std::vector<std::string>{"orvi.conf"});
}

// A data file that is not a whole number of records: which file, and where
// the day's backup, or else the latest, of it is.
TEST_F(WindowMessages, DamagedDataFileNamesItsBackup) {
  struct Case {
    const char* name;
    std::vector<const char*> backupDays;
    std::string_view line;  // %1: the backup's path
    const char* day;
  } cases[] = {
      {"today's", {"2002-03-01", "2002-03-05"}, office::kBackupOfToday, "2002-03-05"},
      {"the latest", {"2002-02-27", "2002-03-01"}, office::kLatestBackup, "2002-03-01"},
      {"none", {}, office::kNoBackup, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir d;
    const std::string damaged = student("20021001") + "x";
    d.write("alumnos.dat", damaged);
    for (const char* day : c.backupDays) {
      fs::create_directories(d.file("backups") / day);
      e2e::writeFile(d.file("backups") / day / "alumnos.dat", student("20021001"));
    }
    RunResult r = d.run("{shot damaged}" + e2e::login());
    EXPECT_EQ(r.exitCode, 100) << r.err;
    EXPECT_NE(r.err.find("Runtime error 100 at "), std::string::npos) << r.err;
    const std::string backup = real(d.file("backups")) + "/" + c.day + "/alumnos.dat";
    if (*c.day != '\0') {
      EXPECT_NE(r.err.find("its latest backup is " + backup), std::string::npos) << r.err;
    }
    EXPECT_EQ(probe::notice(d.shots() / "damaged.png",
                            {ui::fillIn(office::kFileDamaged[0], {"alumnos.dat"}),
                             std::string(office::kFileDamaged[1]), ui::fillIn(c.line, {backup}),
                             std::string(office::kConfirmedKept)}),
              "");
    EXPECT_EQ(d.read("alumnos.dat"), damaged);
  }
}

TEST_F(WindowMessages, PrinterThatCannotBeOpenedSaysWhichItIs) {
  DataDir d;
  const std::string printer = (d.root() / "no-such-folder" / "lpt.txt").string();
  d.write("orvi.conf", d.read("orvi.conf") + "printer = " + printer + "\n");
  RunResult r = d.run("{shot printer}" + e2e::login());
  EXPECT_EQ(r.exitCode, ENOENT) << r.err;
  EXPECT_NE(r.err.find("Runtime error 2 at printer."), std::string::npos) << r.err;
  EXPECT_EQ(probe::notice(d.shots() / "printer.png",
                          {ui::fillIn(office::kPrinterCannotOpen, {printer}),
                           std::string(office::kNoSuchFile), std::string(office::kConfirmedKept)}),
            "");
}

// The data directory follows no link of its own: a printer file that is one
// is refused, and the window says so.
TEST_F(WindowMessages, PrinterFileThatIsALinkIsSaidToBeOne) {
  DataDir d;
  fs::create_symlink(d.root() / "elsewhere.txt", d.file("LPT1.txt"));
  RunResult r = d.run("{shot printer}" + e2e::login());
  EXPECT_EQ(r.exitCode, ELOOP) << r.err;
  EXPECT_EQ(probe::notice(d.shots() / "printer.png",
                          {ui::fillIn(office::kPrinterCannotOpen, {real(d.data()) + "/LPT1.txt"}),
                           std::string(office::kIsALink), std::string(office::kConfirmedKept)}),
            "");
  EXPECT_FALSE(fs::exists(d.root() / "elsewhere.txt"));
}

TEST_F(WindowMessages, PrinterCommandThatFailsSaysWhichItIs) {
  DataDir d;
  // It reads its text first, so that it fails by its status, not by a
  // closed pipe.
  d.write("orvi.conf", d.read("orvi.conf") + "printer = |cat >/dev/null; exit 3\n");
  d.write("tutor.dat", oneTutor());
  RunResult r = d.run(e2e::login() + e2e::menuEntry("{Enter}", e2e::kListado) +
                      "{Right}{Enter}{shot printer}{Enter}");
  EXPECT_EQ(r.exitCode, EIO) << r.err;
  EXPECT_EQ(
      probe::notice(d.shots() / "printer.png",
                    {ui::fillIn(office::kPrinterFailed, {"|cat >/dev/null; exit 3"}),
                     std::string(office::kCommandFailed), std::string(office::kConfirmedKept)}),
      "");
}

TEST_F(WindowMessages, EachPdfPrintoutShowsItsPath) {
  DataDir d;
  d.write("orvi.conf", d.read("orvi.conf") + "printer = pdf\n");
  d.write("tutor.dat", oneTutor());
  RunResult r = d.run(e2e::login() + e2e::menuEntry("{Enter}", e2e::kListado) +
                      "{Right}{Enter}{shot pdf}{Enter}{shot printing}{Enter}{Esc}" + e2e::kQuit);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> pdfs = entries(d.file("impresiones"));
  ASSERT_EQ(pdfs.size(), 1u);
  const std::string path = d.file("impresiones").string() + "/" + pdfs[0];
  EXPECT_EQ(probe::notice(d.shots() / "pdf.png", {std::string(office::kPdfWritten[0]), path},
                          office::kCloseGoOn),
            "");
  // Then the listing's own message, as for every printout.
  EXPECT_EQ(messageLine(d.shots() / "printing.png", 250, 200, "Archivo en impresion"), "");
}

// A start that finds the journal of a run that ended on an error says how
// many changes it recovered, over the title screen, before the password.
TEST_F(WindowMessages, RecoveredChangesAreSaidOverTheTitleScreen) {
  DataDir d;
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += student("981H200" + std::to_string(i));
  d.write("alumnos.dat", ten);
  // The students' save at the end cannot be written under a 2,000-byte
  // limit: the run ends on the error with its new student in the journal.
  RunResult failed =
      e2e::runCommand(command(d,
                              e2e::login() + "{Right}" + e2e::menuEntry("", e2e::kAltas) +
                                  e2e::typedMatricula("981H2100") +
                                  "{Enter}Nuevo{Up}{Enter}{Enter}{Esc}" + e2e::kQuit,
                              "prlimit --fsize=2000 "),
                      d.root());
  ASSERT_EQ(failed.exitCode, 101) << failed.err;
  RunResult r = d.run("{shot recovered}{Enter}" + e2e::login() + "{Esc}");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("recovered 1 change from"), std::string::npos) << r.err;
  EXPECT_EQ(probe::notice(d.shots() / "recovered.png", {std::string(office::kRecoveredOne)},
                          office::kCloseGoOn),
            "");
  EXPECT_EQ(d.read("alumnos.dat").size(), 11 * sizeof(AlumnoRec));
}

// The shell command that runs `run` with the data directory of d on a small
// file system of its own: the files of d.data() are copied onto it, then it
// is filled up but for `freePages` pages of 4 KiB.
std::string onFullDisk(const DataDir& d, int freePages, const std::string& run) {
  const std::string dir = d.data().string();
  const std::string seed = (d.root() / "seed").string();
  return inNamespace("cp -a " + dir + " " + seed + " && mount -t tmpfs -o size=256k tmpfs " + dir +
                     " && cp -a " + seed + "/. " + dir + "/ && (dd if=/dev/zero of=" + dir +
                     "/filler bs=4k >/dev/null 2>&1; true) && truncate -s -" +
                     std::to_string(4096 * freePages) + " " + dir + "/filler && " + run);
}

// A save that meets a full disk in the middle of the run: the window names
// the cause before the program ends with the report's exit code, and the
// file is left whole.
TEST_F(WindowMessages, DiskFullAtASaveIsNamedBeforeTheEnd) {
  if (!namespacesWork()) GTEST_SKIP() << "no mount namespace to mount a small file system in";
  DataDir d;
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += student("981H200" + std::to_string(i));
  d.write("alumnos.dat", ten);
  for (const char* f : {"mentor.dat", "tutor.dat", "asesor.dat", "LPT1.txt"}) d.write(f, "");
  // Opening the students' listing saves their file; the journal takes the
  // one page left, the new file finds none.
  RunResult r = e2e::runCommand(
      onFullDisk(d, 1,
                 command(d, e2e::login() + e2e::menuEntry("{Right}", e2e::kListado) +
                                "{shot full}{Enter}") +
                     "; rc=$?; cp " + d.data().string() + "/alumnos.dat " +
                     (d.root() / "after.dat").string() + "; exit $rc"),
      d.root());
  EXPECT_EQ(r.exitCode, ENOSPC) << r.err;
  EXPECT_NE(r.err.find("Runtime error 28 at saveFile alumnos.dat."), std::string::npos) << r.err;
  EXPECT_EQ(probe::notice(d.shots() / "full.png",
                          {ui::fillIn(office::kRuntimeError, {"28"}) + " " +
                               ui::fillIn(office::kAtSave, {"alumnos.dat"}),
                           std::string(office::kDiskFull), std::string(office::kConfirmedKept)}),
            "");
  EXPECT_EQ(e2e::readFile(d.root() / "after.dat"), ten);
}

// The journal meets a full disk when the first change of the run is written
// to it: the change is not confirmed, the data file is as it was.
TEST_F(WindowMessages, DiskFullAtTheJournalIsNamedBeforeTheEnd) {
  if (!namespacesWork()) GTEST_SKIP() << "no mount namespace to mount a small file system in";
  DataDir d;
  for (const char* f : {"alumnos.dat", "mentor.dat", "tutor.dat", "asesor.dat", "LPT1.txt"}) {
    d.write(f, "");
  }
  const std::string add = e2e::login() + "{Right}" + e2e::menuEntry("", e2e::kAltas) +
                          e2e::typedMatricula("981H2100") +
                          "{Enter}Nuevo{Up}{Enter}{shot full}{Enter}";
  RunResult r = e2e::runCommand(onFullDisk(d, 0, command(d, add)), d.root());
  EXPECT_EQ(r.exitCode, ENOSPC) << r.err;
  EXPECT_NE(r.err.find("Runtime error 28 at journal orvi.journal."), std::string::npos) << r.err;
  EXPECT_EQ(probe::notice(d.shots() / "full.png",
                          {ui::fillIn(office::kRuntimeError, {"28"}) + " " +
                               ui::fillIn(office::kAtJournal, {"orvi.journal"}),
                           std::string(office::kDiskFull), std::string(office::kConfirmedKept)}),
            "");
}

}  // namespace
