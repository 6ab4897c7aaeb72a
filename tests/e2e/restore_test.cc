// orvi backups, orvi restore and the RESPALDOS screen through the real
// program, checked by the files' bytes: a table of restores (one register,
// all four, refused ones leaving every file as it was), the restore of a
// restore giving the first state back, and key scripts on RESPALDOS with
// its screenshots.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "mentores/mentor_rec.h"
#include "platform/graphics.h"
#include "profesores/profesor_rec.h"
#include "store/history.h"
#include "store/journal.h"
#include "support/e2e_registers.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;

// This order is shared by State, by the `restored` flags of the table and by the lists of record
// sizes. A register added or moved here has to be added or moved in those too.
const std::array<const char*, 4> kFiles = {"alumnos.dat", "mentor.dat", "tutor.dat", "asesor.dat"};
const std::array<const char*, 4> kNames = {"alumnos", "mentores", "tutores", "asesores"};
using State = std::array<std::string, 4>;

template <typename Rec>
std::string records(const std::vector<std::string>& keys) {
  // With no keys this stays empty, and writeState then writes a file of zero bytes. To a restore
  // that is a register without records, not a missing file.
  std::string bytes;
  for (const std::string& key : keys) {
    Rec r{};
    // Chooses the key field by asking whether the record type has a `matricula`. The branch not
    // taken is discarded at compile time, so it may name a member that the type lacks.
    if constexpr (requires { r.matricula; }) {
      r.matricula.assign(key);
    } else {
      r.rfc.assign(key);
    }
    // Gives the record some content besides its key: "981H2001" gets the name "N001". A key needs
    // at least three characters, or the subtraction wraps round and substr throws.
    r.nombre.assign("N" + key.substr(key.size() - 3));
    // The record's bytes in memory are the file's format, so they are appended as they are, with
    // no conversion.
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  return bytes;
}

// The live files, and another day's.
const State kLive = {records<AlumnoRec>({"981H2001", "981H2002"}), records<MentorRec>({"991H1001"}),
                     records<TutorRec>({"GOMJ700512AB1", "LOPM650101XX9"}),
                     records<AsesorRec>({"MORA700101AB1"})};
// Each register has a different number of records here than in kLive, 3, 2, 0 and 2 against 2, 1,
// 2 and 1, so a file that was wrongly restored or wrongly left alone shows up. The total of 7
// returns below as the number of history lines.
const State kBackup = {records<AlumnoRec>({"981H2001", "981H2003", "981H2004"}),
                       records<MentorRec>({"991H1001", "991H1005"}), records<TutorRec>({}),
                       records<AsesorRec>({"RIOS800303EF3", "DIAZ650202CD2"})};

// A day a few days back by the system's clock: dated backups older than
// the setting's 30 days are removed by the next save.
std::string daysAgo(int n) {
  std::time_t t = std::time(nullptr) - n * 86400;
  std::tm local{};
  localtime_r(&t, &local);
  // The date takes ten characters and the closing zero, so 16 bytes are enough.
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

State readState(const DataDir& d) {
  State s;
  for (std::size_t i = 0; i < kFiles.size(); ++i) s[i] = d.read(kFiles[i]);
  return s;
}
void writeState(const DataDir& d, const State& s, const std::string& under = "") {
  // The folder has to exist before the files are written into it. With `under` empty the files go
  // straight into the data directory as the live ones.
  if (!under.empty()) fs::create_directories(d.data() / under);
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    d.write((under.empty() ? "" : under + "/") + kFiles[i], s[i]);
  }
}
// A file's records in the reverse order: what a run's ordinary end saves
// of a file it loaded.
std::string reversed(const std::string& bytes, std::size_t recordSize) {
  std::string out;
  // Walks back from the end: for two records it takes the bytes of the second, then those of the
  // first, and stops when less than a record is left. The length must be a whole number of
  // records, since the cuts are measured from the end.
  for (std::size_t at = bytes.size(); at >= recordSize; at -= recordSize) {
    out += bytes.substr(at - recordSize, recordSize);
  }
  return out;
}
State reversedState(const State& s) {
  return {reversed(s[0], sizeof(AlumnoRec)), reversed(s[1], sizeof(MentorRec)),
          reversed(s[2], sizeof(TutorRec)), reversed(s[3], sizeof(AsesorRec))};
}

std::vector<std::string> beforeRestoreFolders(const DataDir& d) {
  std::vector<std::string> out;
  // Opening a directory that doesn't exist would throw, and a run that was refused may well have
  // created none.
  if (!fs::exists(d.data() / "backups")) return out;
  for (const auto& e : fs::directory_iterator(d.data() / "backups")) {
    const std::string name = e.path().filename().string();
    // The names come in no fixed order, so the callers make sure there is exactly one before they
    // use the first.
    if (name.find("-before-restore-") != std::string::npos) out.push_back(name);
  }
  return out;
}

std::size_t historyLines(const DataDir& d, const std::string& operation) {
  std::size_t n = 0;
  store::forEachHistoryLine((d.data() / "historial").string(), "",
                            [&](std::string_view line, const std::string&, std::size_t) {
                              store::HistoryLine l;
                              // Adds one when the line can be parsed and has the wanted operation.
                              // The parse comes first because it fills `l`.
                              n += store::parseHistoryLine(line, l) && l.operation == operation;
                            });
  return n;
}

TEST(Restore, ATableOfRestoresCheckedByTheFilesBytes) {
  // One date for the whole table: the cases' functions hold a reference to it, and the folder they
  // damage must be the one named on the command line.
  const std::string day = daysAgo(2);
  struct Case {
    const char* name;
    std::string args;
    // Runs after the live files and the backup have been written, so it can damage, remove or move
    // any of them.
    std::function<void(const DataDir&)> prepare;
    int exitCode;
    // Refused cases leave this empty, which makes the four flags false: each file must then still
    // hold its live bytes.
    std::array<bool, 4> restored;  // which files must hold the backup's bytes
    const char* said;              // in standard error (refusals) or output
  };
  // Empty `args` means the four registers. The damaged mentor file has two records of 114 bytes
  // and one byte more, 229 in all. The same kind of damage does not matter when only alumnos is
  // asked for, so only the registers named are checked. A missing asesor.dat is refused, while the
  // backup's empty tutor.dat is accepted and gives "0 after".
  const std::vector<Case> cases = {
      {"one register",
       "alumnos",
       [](const DataDir&) {},
       0,
       {true, false, false, false},
       "alumnos: 2 records before, 3 after"},
      {"two registers",
       "tutores asesores",
       [](const DataDir&) {},
       0,
       {false, false, true, true},
       "tutores: 2 records before, 0 after"},
      {"all four",
       "",
       [](const DataDir&) {},
       0,
       {true, true, true, true},
       "mentores: 1 record before, 2 after"},
      {"a damaged backup",
       "",
       [&](const DataDir& d) { d.write("backups/" + day + "/mentor.dat", kBackup[1] + "x"); },
       1,
       {},
       "mentor.dat: 229 bytes, not a whole number of records of 114"},
      {"a damaged backup of a register not asked for",
       "alumnos",
       [&](const DataDir& d) { d.write("backups/" + day + "/mentor.dat", "x"); },
       0,
       {true, false, false, false},
       "alumnos: 2 records before, 3 after"},
      {"a file missing from the backup",
       "",
       [&](const DataDir& d) { fs::remove(d.file("backups/" + day + "/asesor.dat")); },
       1,
       {},
       "asesor.dat"},
      {"a day with no backup",
       "",
       [&](const DataDir& d) { fs::remove_all(d.file("backups/" + day)); },
       1,
       {},
       "no backup folder"},
      {"a crashed run's journal waiting",
       "",
       [](const DataDir& d) { d.write(store::kJournalFileName, "ORVIJNL1"); },
       1,
       {},
       "holds changes of a run that did not end"},
      {"a data file that is a link, restored through it",
       "alumnos",
       [](const DataDir& d) {
         fs::create_directories(d.root() / "elsewhere");
         // The live file moves out first, because the link takes over its name. The restore must
         // then write to the file behind the link and leave the link in place.
         fs::rename(d.file("alumnos.dat"), d.root() / "elsewhere/alumnos.dat");
         fs::create_symlink(d.root() / "elsewhere/alumnos.dat", d.file("alumnos.dat"));
       },
       0,
       {true, false, false, false},
       "alumnos: 2 records before, 3 after"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir d;
    writeState(d, kLive);
    writeState(d, kBackup, "backups/" + day);
    c.prepare(d);
    // Read before the run so that a refusal can be shown to leave the waiting journal byte for
    // byte as it was.
    const std::string journalBefore =
        fs::exists(d.file(store::kJournalFileName)) ? d.read(store::kJournalFileName) : "";
    const e2e::RunResult r = e2e::orvi(d, "restore " + day + " " + c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    // Output and errors are searched together, since successes and refusals speak on different
    // streams.
    EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
    const State got = readState(d);
    for (std::size_t i = 0; i < kFiles.size(); ++i) {
      // The bytes are compared in their own order. This command copies files and does not load and
      // save the registers, so the reversal seen after a session on the screen doesn't happen
      // here.
      EXPECT_EQ(got[i], c.restored[i] ? kBackup[i] : kLive[i]) << kFiles[i];
    }
    const std::vector<std::string> kept = beforeRestoreFolders(d);
    if (c.exitCode != 0) {
      // A refusal must come before the first step that leaves a trace: no folder with the old
      // files, no history line. The checks after the `continue` are for restores that went
      // through.
      EXPECT_TRUE(kept.empty());
      EXPECT_EQ(historyLines(d, "RESTAURACION"), 0u);
      if (!journalBefore.empty()) {
        EXPECT_EQ(d.read(store::kJournalFileName), journalBefore);
      }
      continue;
    }
    if (fs::exists(d.root() / "elsewhere")) {
      // Had the restore put a new file in the link's place, the bytes read through the name would
      // still be right; only these two checks would notice.
      EXPECT_TRUE(fs::is_symlink(d.file("alumnos.dat")));
      EXPECT_EQ(e2e::readFile(d.root() / "elsewhere/alumnos.dat"), kBackup[0]);
    }
    // The live files, all four, kept as they were.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].substr(0, 10), daysAgo(0));
    for (std::size_t i = 0; i < kFiles.size(); ++i) {
      // Files that were not asked for are kept as well, so the folder can be restored as a whole
      // later.
      EXPECT_EQ(d.read("backups/" + kept[0] + "/" + kFiles[i]), kLive[i]) << kFiles[i];
      // Copies of the folder's own (private) mode, whatever the live file's.
      const fs::perms p = fs::status(d.file("backups/" + kept[0] + "/" + kFiles[i])).permissions();
      // No bit for group or others may be set; the mask leaves the owner's bits out of the check.
      EXPECT_EQ(p & (fs::perms::group_all | fs::perms::others_all), fs::perms::none) << kFiles[i];
    }
    std::size_t restoredRecords = 0;
    const std::size_t sizes[] = {sizeof(AlumnoRec), sizeof(MentorRec), sizeof(TutorRec),
                                 sizeof(AsesorRec)};
    for (std::size_t i = 0; i < kFiles.size(); ++i) {
      // The history gets one line for each record brought back, not one for each register: 3 for
      // alumnos alone, 0 + 2 for tutores and asesores, 7 for the four.
      if (c.restored[i]) restoredRecords += kBackup[i].size() / sizes[i];
    }
    EXPECT_EQ(historyLines(d, "RESTAURACION"), restoredRecords);
    EXPECT_FALSE(fs::exists(d.file("historial/.pending")));
  }
}

TEST(Restore, IsRefusedWhileAnotherOrviHoldsTheData) {
  const std::string day = daysAgo(2);
  DataDir d;
  writeState(d, kLive);
  writeState(d, kBackup, "backups/" + day);
  // The lock belongs to this open file, so the program's own opening of orvi.lock conflicts with
  // it. O_CLOEXEC keeps the child from inheriting the descriptor, and LOCK_NB makes the test fail
  // rather than hang if the lock is taken.
  const int fd = ::open(d.file("orvi.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const e2e::RunResult r = e2e::orvi(d, "restore " + day);
  ::close(fd);
  // Code 2 tells a busy data directory from the refusals in the table above, which end with 1.
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_FALSE(r.err.empty());
  EXPECT_EQ(readState(d), kLive);
  EXPECT_TRUE(beforeRestoreFolders(d).empty());
}

TEST(Restore, TheRestoreOfARestoreGivesTheFirstStateBack) {
  const std::string day = daysAgo(3);
  DataDir d;
  writeState(d, kLive);
  writeState(d, kBackup, "backups/" + day);
  ASSERT_EQ(e2e::orvi(d, "restore " + day).exitCode, 0);
  // Without this check a restore that did nothing would also end with the live files in place and
  // pass the rest of the test.
  ASSERT_EQ(readState(d), kBackup);
  const std::vector<std::string> kept = beforeRestoreFolders(d);
  ASSERT_EQ(kept.size(), 1u);
  // The name of a kept folder is accepted where a day is, which is how a restore is undone.
  const e2e::RunResult r = e2e::orvi(d, "restore " + kept[0]);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readState(d), kLive);
  EXPECT_EQ(beforeRestoreFolders(d).size(), 2u);  // and the second restore can be undone too
  EXPECT_EQ(e2e::orvi(d, "history --verify").exitCode, 0);
}

TEST(BackupsCommand, ListsTheFoldersNewestFirstWithTheirRecords) {
  DataDir d;
  // The command reads only the backup folders: no live files are written here. The folders are
  // made out of order, so the sorted output can't come from the order of creation.
  writeState(d, kLive, "backups/2002-03-05");
  writeState(d, kBackup, "backups/2002-03-07");
  fs::create_directories(d.data() / "backups/2002-03-06");
  // Two whole records and two bytes more: the listing counts the whole ones and marks them, "2*".
  // The three files this folder lacks appear as "-", unlike the 0 for an empty file.
  d.write("backups/2002-03-06/alumnos.dat", kLive[0] + "xy");
  fs::create_directories(d.data() / "backups/not-a-day");
  const e2e::RunResult r = e2e::orvi(d, "backups");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "folder        alumnos   mentores    tutores   asesores\n"
            "2002-03-07          3          2          0          2\n"
            "2002-03-06         2*          -          -          -\n"
            "2002-03-05          2          1          2          1\n"
            "(records of each register; - no file; * not a whole number of records, cannot be "
            "restored)\n");
}

// ---- RESPALDOS ---------------------------------------------------------------

class Respaldos : public ::testing::Test {
 protected:
  // The newer day holds the same records as the live files and the older one holds different ones.
  // The tests therefore move Down to 2002-03-03 before a restore, where its effect can be seen.
  void SetUp() override {
    ASSERT_TRUE(gfx::initForTests(ORVI_TEST_BGI_DIR));
    writeState(d_, kLive);
    writeState(d_, kBackup, "backups/2002-03-03");
    writeState(d_, kLive, "backups/2002-03-04");
  }
  std::vector<uint8_t> shot(const std::string& name) const {
    std::vector<uint8_t> s = e2e::readShot(d_.shots() / (name + ".png"));
    // An EXPECT, because the ASSERT macros can't be used in a function that returns a value.
    EXPECT_EQ(s.size(), std::size_t(gfx::kWidth * gfx::kHeight)) << name;
    return s;
  }
  static void expectText(const std::vector<uint8_t>& s, int x, int y, const std::string& text,
                         uint8_t colour) {
    SCOPED_TRACE(text);
    const e2e::TextCheck c = e2e::checkText(s, x, y, text, colour);
    // A text that lights no pixel has no wrong ones either, so the next check alone would pass on
    // it.
    EXPECT_GT(c.lit, 0);
    EXPECT_EQ(c.wrong, 0);
  }
  DataDir d_;
};

// Rows start at y 138, 15 pixels apart; the day at x 52, in white on the
// highlight, blue on the others.
TEST_F(Respaldos, ListsTheDaysAndLeavesWithNothingChangedOnEsc) {
  const e2e::RunResult r =
      d_.run(e2e::login() +
                 "{F9}{shot list}{Down}{shot moved}{Enter}{shot ask}{Esc}{shot asked}"
                 "{Esc}{shot back}" +
                 e2e::kQuit,
             "2002-03-05");
  e2e::expectCleanRun(r);
  const std::vector<uint8_t> list = shot("list");
  expectText(list, 52, 138, "2002-03-04", gfx::kWhite);
  expectText(list, 52, 153, "2002-03-03", gfx::kBlue);
  // Both points are left of the day's text, at x 45, and two pixels below the top of their rows,
  // so they show the background and not a letter.
  EXPECT_EQ(list[140 * gfx::kWidth + 45], gfx::kBlue);       // the highlight
  EXPECT_EQ(list[155 * gfx::kWidth + 45], gfx::kLightGrey);  // the next row
  const std::vector<uint8_t> moved = shot("moved");
  expectText(moved, 52, 138, "2002-03-04", gfx::kBlue);
  expectText(moved, 52, 153, "2002-03-03", gfx::kWhite);
  // The confirmation box covers the middle of the screen, and Esc puts the
  // list back as it was.
  const std::vector<uint8_t> ask = shot("ask");
  EXPECT_NE(ask, moved);
  // The two shots are compared whole, so a trace of the box anywhere on the screen would fail.
  EXPECT_EQ(shot("asked"), moved);
  // Esc leaves: the menus as before F9.
  EXPECT_EQ(shot("back")[60 * gfx::kWidth + 30], gfx::kBlue);  // "Profesor" highlighted
  // Nothing was restored: the ordinary end saved what was loaded.
  EXPECT_EQ(readState(d_), reversedState(kLive));
  EXPECT_TRUE(beforeRestoreFolders(d_).empty());
}

TEST_F(Respaldos, EnterAndConfirmationRestoreAllFourInMemoryToo) {
  // Restore 2002-03-03, then leave.
  const std::string script =
      e2e::login() + "{F9}{Down}{Enter}{Enter}{shot told}{Enter}{shot done}" + "{Esc}" + e2e::kQuit;
  // The date passed to the run is the program's day: the kept folder is expected to start with it,
  // where the command's tests above expect the system's date.
  e2e::expectCleanRun(d_.run(script, "2002-03-05"));
  // The ordinary end saved the registers loaded from the backup.
  EXPECT_EQ(readState(d_), reversedState(kBackup));
  const std::vector<std::string> kept = beforeRestoreFolders(d_);
  ASSERT_EQ(kept.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(kept[0].rfind("2002-03-05-before-restore-", 0), 0u) << kept[0];
  // What was kept is what the registers held: the live files saved first.
  const State keptState = {
      d_.read("backups/" + kept[0] + "/alumnos.dat"), d_.read("backups/" + kept[0] + "/mentor.dat"),
      d_.read("backups/" + kept[0] + "/tutor.dat"), d_.read("backups/" + kept[0] + "/asesor.dat")};
  // Reversed here, while the command keeps the files' own bytes: the screen first saves the
  // registers it has loaded, and that save turns their order round.
  EXPECT_EQ(keptState, reversedState(kLive));
  // The screen says so on its last line.
  expectText(shot("done"), 40, 397, "Registros restaurados del respaldo 2002-03-03", gfx::kBlue);
  // The backup's 3 + 2 + 0 + 2 records, one line for each.
  EXPECT_EQ(historyLines(d_, "RESTAURACION"), 7u);
  EXPECT_EQ(e2e::orvi(d_, "history --verify").exitCode, 0);
}

TEST_F(Respaldos, ADamagedDayIsRefusedWithNothingChanged) {
  // One byte is not a whole record. The screen restores the four registers together, so one bad
  // file is enough to refuse the day.
  d_.write("backups/2002-03-03/tutor.dat", "x");
  // The keys are those of the successful restore, so the damaged file is what makes the
  // difference. The last Enter closes the message and Esc leaves the list.
  e2e::expectCleanRun(
      d_.run(e2e::login() + "{F9}{Down}{Enter}{Enter}{shot refused}{Enter}{Esc}" + e2e::kQuit,
             "2002-03-05"));
  EXPECT_EQ(readState(d_), reversedState(kLive));
  EXPECT_TRUE(beforeRestoreFolders(d_).empty());
  EXPECT_EQ(historyLines(d_, "RESTAURACION"), 0u);
}

TEST_F(Respaldos, F1ShowsItsHelpAndAnyKeyPutsTheScreenBack) {
  e2e::expectCleanRun(
      d_.run(e2e::login() + "{F9}{shot list}{F1}{shot help}{Enter}{shot closed}{Esc}" + e2e::kQuit,
             "2002-03-05"));
  EXPECT_NE(shot("help"), shot("list"));
  // Enter on the list would open the confirmation box, so an unchanged screen shows that the help
  // used up the key.
  EXPECT_EQ(shot("closed"), shot("list"));
  // The key closed the help and did nothing else: no restore was asked.
  EXPECT_TRUE(beforeRestoreFolders(d_).empty());
}

TEST_F(Respaldos, OpensFromADropDownAndGoesBackToIt) {
  // F9 in the students' drop-down, Esc, then Down Enter opens BAJAS there.
  e2e::expectCleanRun(d_.run(e2e::login() +
                                 "{Right}{Enter}{shot dropdown}{F9}{shot list}{Esc}"
                                 "{shot again}{Esc}{Left}" +
                                 e2e::kQuit,
                             "2002-03-05"));
  expectText(shot("list"), 52, 138, "2002-03-04", gfx::kWhite);
  // A full comparison, so the drop-down must come back with the same entry highlighted.
  EXPECT_EQ(shot("again"), shot("dropdown"));
}

}  // namespace
