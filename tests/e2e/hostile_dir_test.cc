// A data directory as a hostile member of a shared folder leaves it: links
// to files and folders outside, FIFOs where the program keeps its own
// files, day folders it did not make. Each start must refuse or step round
// them, naming what it refused, and nothing outside the directory changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "store/journal.h"
#include "support/e2e.h"
#include "support/keyed_records.h"
#include "support/tree_snapshot.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;

// A student "Ana" with this matricula.
std::string studentRecord(const std::string& matricula) {
  return e2e::one<AlumnoRec>(matricula, "Ana");
}

// The folder beside the data directory that a planted link points into.
fs::path outsideOf(const DataDir& d) {
  return d.root() / "outside";
}

void makeOutside(const DataDir& d) {
  const fs::path out = outsideOf(d);
  fs::create_directories(out / "2001-01-01");
  fs::create_directories(out / "folder");
  e2e::writeFile(out / "private.txt", "a private file\n");
  chmod((out / "private.txt").c_str(), 0600);
  e2e::writeFile(out / "2001-01-01" / "acta.txt", "acta\n");
}

void fifo(const fs::path& path) {
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

// A start that must not hang: killed after a while, which fails the case.
e2e::RunResult runBounded(const DataDir& d, const std::string& script) {
  e2e::writeFile(d.root() / "keys.txt", script);
  return e2e::runCommand("timeout -s KILL 60 " + std::string(ORVI_BINARY) +
                             " --headless --today 2002-03-05 --data-dir " + d.data().string() +
                             " --keys " + (d.root() / "keys.txt").string(),
                         d.root());
}

struct Planted {
  const char* name;
  std::function<void(const DataDir&)> plant;
  const char* script;  // "" ends at the title screen (exit 3); "{quit}" saves
  int exitCode;
  const char* said;  // on standard error, with the entry's name
  const char* entry;
};

TEST(HostileDataDir, PlantedLinksAndFifosAreRefusedAndNothingOutsideChanges) {
  const std::string damagedJournal(4096, 'X');
  const std::vector<Planted> cases = {
      {"backups is a link to a folder outside",
       [](const DataDir& d) {
         d.write("alumnos.dat", studentRecord("011H1001"));
         fs::create_directory_symlink("../outside", d.file("backups"));
       },
       "{quit}", 0, "a symbolic link", "backups"},
      {"LPT1.txt links to an existing file",
       [](const DataDir& d) { fs::create_symlink("../outside/private.txt", d.file("LPT1.txt")); },
       "", 40, "a symbolic link", "LPT1.txt"},
      {"LPT1.txt links to a missing file",
       [](const DataDir& d) { fs::create_symlink("../outside/new.txt", d.file("LPT1.txt")); }, "",
       40, "a symbolic link", "LPT1.txt"},
      {"LPT1.txt is a FIFO", [](const DataDir& d) { fifo(d.file("LPT1.txt")); }, "", 22,
       "not a regular file", "LPT1.txt"},
      {"orvi.lock links to a missing file",
       [](const DataDir& d) { fs::create_symlink("../outside/lock", d.file("orvi.lock")); }, "", 2,
       "a symbolic link", "orvi.lock"},
      {"orvi.lock links to an existing file",
       [](const DataDir& d) { fs::create_symlink("../outside/private.txt", d.file("orvi.lock")); },
       "", 2, "a symbolic link", "orvi.lock"},
      {"orvi.lock is a FIFO", [](const DataDir& d) { fifo(d.file("orvi.lock")); }, "", 2,
       "not a regular file", "orvi.lock"},
      {"impresiones links to a folder outside",
       [](const DataDir& d) {
         d.write("orvi.conf", d.read("orvi.conf") + "printer = pdf\n");
         fs::create_directory_symlink("../outside/folder", d.file("impresiones"));
       },
       "", 40, "a symbolic link", "impresiones"},
      {"orvi.journal links to a private file",
       [](const DataDir& d) {
         fs::create_symlink("../outside/private.txt", d.file(store::kJournalFileName));
       },
       "", 40, "a symbolic link", "orvi.journal"},
      {"orvi.journal links to /dev/zero",
       [](const DataDir& d) { fs::create_symlink("/dev/zero", d.file(store::kJournalFileName)); },
       "", 40, "a symbolic link", "orvi.journal"},
      {"orvi.journal is a FIFO", [](const DataDir& d) { fifo(d.file(store::kJournalFileName)); },
       "", 22, "not a regular file", "orvi.journal"},
      {"orvi.journal is a folder",
       [](const DataDir& d) { fs::create_directory(d.file(store::kJournalFileName)); }, "", 22,
       "not a regular file", "orvi.journal"},
      {"orvi.journal.unreplayed links to another file",
       [&](const DataDir& d) {
         d.write(store::kJournalFileName, damagedJournal);
         fs::create_symlink("../outside/private.txt", d.file(store::kUnreplayedFileName));
       },
       "", 40, "a symbolic link", "orvi.journal.unreplayed"},
      {"orvi.journal.unreplayed is a FIFO",
       [&](const DataDir& d) {
         d.write(store::kJournalFileName, damagedJournal);
         fifo(d.file(store::kUnreplayedFileName));
       },
       "", 22, "not a regular file", "orvi.journal.unreplayed"},
      {"the journal's new file links outside",
       [](const DataDir& d) {
         fs::create_symlink("../outside/private.txt", d.file(".orvi.journal.new"));
       },
       "{quit}", 0, "", ""},
  };
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir d;
    makeOutside(d);
    c.plant(d);
    const testfiles::Snapshot before = testfiles::snapshotOf(outsideOf(d));
    const e2e::RunResult r = runBounded(d, c.script);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (*c.said != '\0') {
      EXPECT_NE(r.err.find(d.file(c.entry).string() + ": " + c.said), std::string::npos) << r.err;
    }
    EXPECT_EQ(testfiles::differences(before, testfiles::snapshotOf(outsideOf(d))), "");
    if (c.exitCode == 0) {
      // The run itself went on: the data were saved as ever.
      EXPECT_TRUE(fs::exists(d.file("alumnos.dat")));
    }
  }
}

// A printer file the settings name outside the data directory is the
// user's choice: a link there is followed, as any path is.
TEST(HostileDataDir, APrinterFileNamedOutsideIsFollowed) {
  DataDir d;
  makeOutside(d);
  fs::create_symlink(outsideOf(d) / "printed.txt", outsideOf(d) / "printer-link");
  d.write("orvi.conf",
          d.read("orvi.conf") + "printer = " + (outsideOf(d) / "printer-link").string() + "\n");
  const e2e::RunResult r = runBounded(d, "");
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_TRUE(fs::is_regular_file(outsideOf(d) / "printed.txt"));
}

// Pruning removes only the day folders the program made, and in them only
// its own backups: a date-named folder of the user's, and a file of the
// user's inside one of the program's day folders, both stay.
TEST(HostileDataDir, PruningRemovesOnlyWhatTheProgramWrote) {
  DataDir d;
  d.write("alumnos.dat", studentRecord("011H1001"));
  ASSERT_EQ(runBounded(d, "{quit}").exitCode, 0);  // makes backups/2002-03-05
  e2e::writeFile(d.root() / "keys.txt", "{quit}");
  fs::create_directories(d.file("backups/2002-01-01"));
  d.write("backups/2002-01-01/acta.txt", "the user's\n");
  fs::create_directories(d.file("backups/2002-01-02"));
  ASSERT_TRUE(fs::exists(d.file("backups/2002-03-05/alumnos.dat")));
  d.write("backups/2002-03-05/notas.txt", "the user's too\n");
  // A later day: everything before it is older than the 30 days kept.
  const e2e::RunResult r =
      e2e::runCommand(std::string(ORVI_BINARY) + " --headless --today 2002-06-01 --data-dir " +
                          d.data().string() + " --keys " + (d.root() / "keys.txt").string(),
                      d.root());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(d.read("backups/2002-01-01/acta.txt"), "the user's\n");
  EXPECT_TRUE(fs::is_directory(d.file("backups/2002-01-02")));
  EXPECT_EQ(d.read("backups/2002-03-05/notas.txt"), "the user's too\n");
  EXPECT_FALSE(fs::exists(d.file("backups/2002-03-05/alumnos.dat")));
  EXPECT_FALSE(fs::exists(d.file("backups/2002-03-05/tutor.dat")));
  EXPECT_TRUE(fs::exists(d.file("backups/2002-06-01/alumnos.dat")));
}

// A day folder of the program's replaced by a link to a folder outside:
// pruning does not follow it.
TEST(HostileDataDir, PruningDoesNotFollowADayFolderLink) {
  DataDir d;
  makeOutside(d);
  d.write("alumnos.dat", studentRecord("011H1001"));
  ASSERT_EQ(runBounded(d, "{quit}").exitCode, 0);
  // The manifest of the program's own folder, beside the user's file outside.
  fs::copy_file(d.file("backups/2002-03-05/.orvi-backup"),
                outsideOf(d) / "2001-01-01" / ".orvi-backup");
  fs::create_directory_symlink("../../outside/2001-01-01", d.file("backups/2001-01-01"));
  const testfiles::Snapshot before = testfiles::snapshotOf(outsideOf(d));
  e2e::writeFile(d.root() / "keys.txt", "{quit}");
  const e2e::RunResult r =
      e2e::runCommand(std::string(ORVI_BINARY) + " --headless --today 2002-06-01 --data-dir " +
                          d.data().string() + " --keys " + (d.root() / "keys.txt").string(),
                      d.root());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(testfiles::differences(before, testfiles::snapshotOf(outsideOf(d))), "");
  EXPECT_TRUE(fs::is_symlink(d.file("backups/2001-01-01")));
}

}  // namespace
