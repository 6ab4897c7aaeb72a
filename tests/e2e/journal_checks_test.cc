// A journal whose checksums hold but whose changes break the registers'
// rules, and journals of any length: replay checks each change as the
// screens would and stops at the first that does not fit, keeping the
// journal as found; reading it takes the same memory whatever its length.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "mentores/mentor_rec.h"
#include "profesores/profesor_rec.h"
#include "store/journal.h"
#include "support/e2e.h"
#include "support/journal_entries.h"
#include "support/keyed_records.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;
using e2e::entry;
using e2e::one;
using e2e::withCrc;

// The journal's header for the files as they are now: its changes apply.
std::string header(const DataDir& d) {
  std::string h = "ORVIJNL1";
  const std::pair<const char*, uint64_t> slots[] = {
      {"tutor.dat", 88}, {"asesor.dat", 113}, {"alumnos.dat", 364}, {"mentor.dat", 114}};
  for (const auto& [file, size] : slots) {
    if (!e2e::appendSlot(h, d.file(file), size)) ADD_FAILURE() << file;
  }
  return withCrc(h);
}

constexpr int kAppend = 1, kUnlink = 2, kModify = 3;
constexpr int kTutores = 1, kAsesores = 2, kAlumnos = 3;

TEST(JournalChecks, AChangeTheScreensWouldRefuseStopsTheReplay) {
  struct Case {
    const char* name;
    std::string misfit;  // the change that does not fit
    const char* why;     // the reason given on standard error
  };
  const std::vector<Case> cases = {
      {"a key the register holds", entry(kAppend, kAlumnos, 2, one<AlumnoRec>("011H1001", "Otra")),
       "adds a key the register holds"},
      {"a teacher of the other register",
       entry(kAppend, kTutores, 1, one<TutorRec>("MORA700101AB1", "Rosa")),
       "other teachers' register holds"},
      {"a position the list has not",
       entry(kModify, kAlumnos, 7, one<AlumnoRec>("011H1002", "Beto")),
       "position the list has not"},
      {"a deletion of a record not stored there",
       entry(kUnlink, kAlumnos, 0, one<AlumnoRec>("011H1001", "Nadie")),
       "not the one stored there"},
      {"a change of a stored record's key",
       entry(kModify, kAlumnos, 0, one<AlumnoRec>("011H1009", "Ana")), "changes the key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir d;
    d.write("alumnos.dat", one<AlumnoRec>("011H1001", "Ana"));
    d.write("tutor.dat", one<TutorRec>("GOMJ700512AB1", "Juan"));
    d.write("asesor.dat", one<AsesorRec>("MORA700101AB1", "Rosa"));
    d.write("mentor.dat", "");
    // One change that fits, the misfit, and one after it that would fit.
    const std::string journal =
        header(d) + entry(kAppend, kAlumnos, 1, one<AlumnoRec>("011H1002", "Beto")) + c.misfit +
        entry(kAppend, kAsesores, 1, one<AsesorRec>("DIAZ650202CD2", "Luis"));
    d.write(store::kJournalFileName, journal);
    const e2e::RunResult r = d.run("");
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("change 2 of orvi.journal does not fit"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("recovered 1 change "), std::string::npos) << r.err;
    // The one before is in; neither the misfit nor what follows it is.
    EXPECT_EQ(d.read("alumnos.dat"),
              one<AlumnoRec>("011H1002", "Beto") + one<AlumnoRec>("011H1001", "Ana"));
    EXPECT_EQ(d.read("asesor.dat"), one<AsesorRec>("MORA700101AB1", "Rosa"));
    EXPECT_EQ(d.read("tutor.dat"), one<TutorRec>("GOMJ700512AB1", "Juan"));
    EXPECT_EQ(d.read(store::kUnreplayedFileName), journal);
  }
}

// The largest resident size of one start of orvi on dir, which ends at the
// title screen.
long peakKilobytesOfAStart(const DataDir& d) {
  e2e::writeFile(d.root() / "keys.txt", "");
  const std::string data = d.data().string();
  const std::string keys = (d.root() / "keys.txt").string();
  const char* argv[] = {ORVI_BINARY, "--headless", "--data-dir", data.c_str(),
                        "--keys",    keys.c_str(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, ORVI_BINARY, &fa, nullptr, const_cast<char* const*>(argv), environ),
            0);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  struct rusage use {};
  EXPECT_EQ(wait4(pid, &status, 0, &use), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
  return use.ru_maxrss;
}

// 256 MB of zeros (a damaged journal) costs a start no more memory than
// an empty directory's start, give or take 32 MB.
TEST(JournalChecks, AHugeJournalIsReadInFixedMemory) {
  DataDir plain;
  const long base = peakKilobytesOfAStart(plain);
  DataDir d;
  {
    int fd = ::open(d.file(store::kJournalFileName).c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 256L << 20), 0);
    ::close(fd);
  }
  const long peak = peakKilobytesOfAStart(d);
  EXPECT_LT(peak, base + 32 * 1024) << "base " << base << " KB";
  // Kept as found, all of it.
  EXPECT_EQ(fs::file_size(d.file(store::kUnreplayedFileName)), 256u << 20);
  fs::remove(d.file(store::kUnreplayedFileName));
}

}  // namespace
