// The soak: the real program on random key scripts weighted toward the keys
// its screens use, over data files holding odd bytes (length bytes past the
// field, random bytes, a cut-off last record). Every run must end as one of
// the program's ways out (no crash, no sanitizer report, no hang past a
// timeout), and leave every data file a whole number of records that loads
// again. Short by default; ORVI_SOAK_RUNS=N runs N, ORVI_SOAK_SEED=S starts
// at seed S (run i uses S + i, printed on failure: ORVI_SOAK_RUNS=1
// ORVI_SOAK_SEED=<seed> replays one run).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/registers.h"
#include "support/e2e.h"
#include "support/tree_snapshot.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;

// A run that has not ended after this long counts as a hang.
constexpr int kRunTimeoutSeconds = 120;

struct Register {
  const char* file;
  std::size_t size;
  bool matricula;  // keyed by matricula (students, mentors), else R.F.C.
};
const Register kRegisters[] = {
    {app::kTutorFileName, sizeof(TutorRec), false},
    {app::kAsesorFileName, sizeof(AsesorRec), false},
    {app::kMentorFileName, sizeof(MentorRec), true},
    {app::kAlumnoFileName, sizeof(AlumnoRec), true},
};

uint64_t envNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtoull(v, nullptr, 10) : fallback;
}

class Soak {
 public:
  explicit Soak(uint64_t seed) : rng_(seed) {}

  // A key as a user of the register screens would type it.
  std::string matricula() {
    std::string m = digits(3) + "H" + (coin(2) ? "1" : "2") + digits(3);
    return m;
  }
  std::string rfc() {
    std::string r;
    for (int i = 0; i < 4; ++i) r += static_cast<char>('A' + pick(26));
    r += digits(2) + (coin(2) ? "0" : "1") + static_cast<char>('1' + pick(2)) +
         static_cast<char>('1' + pick(2)) + digits(1);
    for (int i = 0; i < 3; ++i) r += coin(2) ? static_cast<char>('A' + pick(26)) : digits(1)[0];
    return r;
  }

  // One register's file: missing, empty, or records that are random bytes
  // (length bytes past their fields) or a key with junk behind it, now and
  // then with a cut-off last record. Keys go to `known` for the script.
  bool makeFile(const DataDir& d, const Register& reg, std::vector<std::string>& known) {
    int kind = pick(40);
    if (kind == 0) return false;
    std::string bytes;
    bool cut = kind == 2;
    int records = kind == 1 || kind == 3 ? 0 : (cut ? 1 : 0) + pick(30);
    for (int i = 0; i < records; ++i) {
      std::string rec(reg.size, '\0');
      for (char& c : rec) c = static_cast<char>(pick(256));
      if (coin(3)) {
        std::string key = reg.matricula ? matricula() : rfc();
        rec[0] = static_cast<char>(key.size());
        rec.replace(1, key.size(), key);
        known.push_back(key);
      }
      bytes += rec;
    }
    if (cut) bytes.resize(bytes.size() - 1 - pick(static_cast<int>(reg.size) - 1));
    d.write(reg.file, bytes);
    return cut;
  }

  // A script of about `keys` keys: usually the password first, then visits
  // to random screens through the menus, each a burst of keys weighted
  // toward what the screens use: arrows, Enter and Tab, digits and letters,
  // keys already in a file, paging and function keys, and a rare Esc (which
  // on the menu bar ends the run).
  std::string script(int keys, const std::vector<std::string>& known, long& typed) {
    static const char* const kNamed[] = {"{Right}", "{Left}", "{Up}",   "{Down}", "{Enter}",
                                         "{Tab}",   "{Bksp}", "{PgUp}", "{PgDn}", "{Home}",
                                         "{End}",   "{Ins}",  "{Del}"};
    std::string s = coin(15) ? "x{Enter}" : std::string(e2e::kPassword) + "{Enter}";
    typed = 0;
    auto add = [&](const std::string& k) {
      s += k;
      ++typed;
    };
    while (typed < keys) {
      // To a register's drop-down (Profesor has one more level), then an
      // operation.
      for (int r = pick(3); r > 0; --r) add("{Right}");
      add("{Enter}");
      for (int r = pick(2); r > 0; --r) add("{Down}");
      add("{Enter}");
      for (int r = pick(5); r > 0; --r) add("{Down}");
      add("{Enter}");
      for (int burst = 10 + pick(150); burst > 0; --burst) {
        int w = pick(100);
        if (w < 30) {
          add(kNamed[pick(6)]);
        } else if (w < 40) {
          add(kNamed[6 + pick(7)]);
        } else if (w < 58) {
          add(digits(1));
        } else if (w < 76) {
          add(std::string(1, static_cast<char>((coin(2) ? 'a' : 'A') + pick(26))));
        } else if (w < 82) {
          add("{F" + std::to_string(1 + pick(10)) + "}");
        } else if (w < 88) {
          // A key already in a file, or a new one, as the key editors take it.
          std::string k =
              !known.empty() && coin(2)
                  ? known[static_cast<std::size_t>(pick(static_cast<int>(known.size())))]
                  : (coin(2) ? matricula() : rfc());
          if (k.size() == 8 && k[3] == 'H') k.erase(3, 1);  // the editor types the H
          add(k);
        } else if (w < 92) {
          add(" ");
        } else if (w < 95) {
          add("{#" + std::to_string(pick(256)) + "}");
        } else if (w < 97 && coin(8)) {
          add("{Esc}");
        } else if (coin(30)) {
          add("{quit}");
        } else {
          add("{wait " + std::to_string(pick(2000)) + "}");
        }
      }
      // Back to the menu bar (from a screen still open: Esc on the bar
      // itself leaves the program).
      if (!coin(4)) add("{Esc}");
    }
    return s;
  }

 private:
  int pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
  bool coin(int oneIn) { return pick(oneIn) == 0; }
  std::string digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + pick(10));
    return s;
  }
  std::mt19937_64 rng_;
};

// Loads every register of dir as a start does; false with a reason when a
// file is not a whole number of records or does not load to its size.
template <typename Rec>
bool loadsAgain(store::RecordFile& file, RecordList<Rec>& list, std::string& why) {
  struct stat st;
  if (::stat(file.path().c_str(), &st) != 0) {
    why = file.path() + " is missing";
    return false;
  }
  if (st.st_size % static_cast<off_t>(sizeof(Rec)) != 0) {
    why = file.path() + " is " + std::to_string(st.st_size) + " bytes, not whole records";
    return false;
  }
  store::openRegister(file, list);
  std::size_t n = 0;
  list.forEachFromLast([&](const Rec&) { ++n; });
  file.close();
  if (n * sizeof(Rec) != static_cast<std::size_t>(st.st_size)) {
    why = file.path() + " loads " + std::to_string(n) + " records";
    return false;
  }
  return true;
}

bool allLoadAgain(const fs::path& dir, std::string& why) {
  app::Registers r(dir.string());
  return loadsAgain(r.tutorFile, r.tutores, why) && loadsAgain(r.asesorFile, r.asesores, why) &&
         loadsAgain(r.mentorFile, r.mentores, why) && loadsAgain(r.alumnoFile, r.alumnos, why);
}

TEST(Soak, RandomKeysOverOddFilesEndCleanlyAndLeaveWholeFiles) {
  const uint64_t runs = envNumber("ORVI_SOAK_RUNS", 12);
  const uint64_t first = envNumber("ORVI_SOAK_SEED", std::random_device{}());
  long keys = 0;
  int failures = 0;
  // What the runs reached, for the summary: ways out, printouts, registers
  // whose record count changed.
  int ended[3] = {0, 0, 0};  // exit 0, 3, 100
  int printed = 0, recountedRuns = 0;
  auto summary = [&](uint64_t done) {
    std::printf(
        "soak: %llu runs, %ld keys, %d failures, seeds %llu..%llu; ended 0/3/other: %d/%d/%d, "
        "%d printed, %d changed a register's size\n",
        static_cast<unsigned long long>(done), keys, failures,
        static_cast<unsigned long long>(first), static_cast<unsigned long long>(first + done - 1),
        ended[0], ended[1], ended[2], printed, recountedRuns);
    std::fflush(stdout);
  };
  for (uint64_t i = 0; i < runs; ++i) {
    const uint64_t seed = first + i;
    Soak soak(seed);
    DataDir d;
    std::vector<std::string> known;
    std::vector<std::string> before(std::size(kRegisters));
    bool cut = false;
    for (std::size_t f = 0; f < std::size(kRegisters); ++f) {
      cut = soak.makeFile(d, kRegisters[f], known) || cut;
      before[f] = fs::exists(d.file(kRegisters[f].file)) ? d.read(kRegisters[f].file) : "";
    }
    long typed = 0;
    e2e::writeFile(d.root() / "keys.txt",
                   soak.script(200 + static_cast<int>(seed % 1500), known, typed));
    keys += typed;
    e2e::RunResult r =
        e2e::runCommand("timeout -s KILL " + std::to_string(kRunTimeoutSeconds) + " " +
                            ORVI_BINARY + " --headless --data-dir " + d.data().string() +
                            " --keys " + (d.root() / "keys.txt").string() + " --today 2002-03-05",
                        d.root());

    std::string why;
    bool sanitizerSpoke = r.err.find("Sanitizer") != std::string::npos ||
                          r.err.find("runtime error:") != std::string::npos;
    if (sanitizerSpoke) {
      why = "sanitizer report";
    } else if (r.exitCode == 100 && cut) {
      // A cut-off record ends the start with error 100 and touches nothing.
      for (std::size_t f = 0; f < std::size(kRegisters) && why.empty(); ++f) {
        if (!before[f].empty() && d.read(kRegisters[f].file) != before[f]) {
          why = std::string(kRegisters[f].file) + " changed after error 100";
        }
      }
    } else if (r.exitCode != 0 && r.exitCode != 3) {
      why = r.exitCode == 128 + SIGKILL ? "hang (killed after the timeout)"
                                        : "exit code " + std::to_string(r.exitCode);
    } else {
      allLoadAgain(d.data(), why);
      bool recounted = false;
      for (std::size_t f = 0; f < std::size(kRegisters); ++f) {
        recounted = recounted || fs::file_size(d.file(kRegisters[f].file)) != before[f].size();
      }
      recountedRuns += recounted ? 1 : 0;
      printed += fs::exists(d.file("LPT1.txt")) && fs::file_size(d.file("LPT1.txt")) > 0 ? 1 : 0;
    }
    ended[r.exitCode == 0 ? 0 : r.exitCode == 3 ? 1 : 2] += 1;
    if (!why.empty()) {
      ++failures;
      ADD_FAILURE() << "soak run failed: " << why
                    << "; replay with ORVI_SOAK_RUNS=1 ORVI_SOAK_SEED=" << seed << "\n"
                    << r.err.substr(0, 4000);
    }
    // A long soak reports as it goes, so that one cut short still counts.
    if ((i + 1) % 500 == 0 && i + 1 < runs) summary(i + 1);
  }
  summary(runs);
}

// The probe of a hostile data directory: links to a sibling folder, FIFOs
// and odd modes planted where the program keeps its own files, then a
// random session. However each run ends (a refusal is fine, a hang or a
// sanitizer report is not), nothing in the sibling folder has changed and
// no file or folder the run made is open to others (nor to the group,
// where the directory is not a group's). ORVI_SOAK_RUNS and ORVI_SOAK_SEED
// as above.
class Planter {
 public:
  explicit Planter(uint64_t seed) : rng_(seed) {}
  int pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }

  // One entry of the data directory: left alone, or a link to a file, a
  // missing file or a folder outside, a FIFO, a file or a folder.
  void plant(const fs::path& at, const fs::path& outside) {
    switch (pick(14)) {
      case 0:
        fs::create_symlink(outside / "private.txt", at);
        break;
      case 1:
        fs::create_symlink(outside / ("missing-" + at.filename().string()), at);
        break;
      case 2:
        fs::create_directory_symlink(outside / "2001-01-01", at);
        break;
      case 3:
        mkfifo(at.c_str(), 0600);
        break;
      case 4:
        e2e::writeFile(at, "planted");
        chmod(at.c_str(), static_cast<mode_t>(pick(01000)));
        break;
      case 5:
        fs::create_directory(at);
        break;
      default:
        break;  // nothing there
    }
  }

 private:
  std::mt19937_64 rng_;
};

void makeOutside(const fs::path& out) {
  fs::create_directories(out / "2001-01-01");
  e2e::writeFile(out / "private.txt", "a private file\n");
  chmod((out / "private.txt").c_str(), 0600);
  e2e::writeFile(out / "2001-01-01" / "acta.txt", "acta\n");
  e2e::writeFile(out / "2001-01-01" / ".orvi-backup", "acta.txt 1\n");
}

TEST(Soak, PlantedLinksFifosAndModesNeverReachOutsideTheDataDirectory) {
  const uint64_t runs = envNumber("ORVI_SOAK_RUNS", 12);
  const uint64_t first = envNumber("ORVI_SOAK_SEED", std::random_device{}());
  int failures = 0, sessions = 0;
  for (uint64_t i = 0; i < runs; ++i) {
    const uint64_t seed = first + i;
    Soak soak(seed);
    Planter planter(seed);
    DataDir d;
    const fs::path outside = d.root() / "outside";
    makeOutside(outside);
    std::vector<std::string> known;
    for (const Register& reg : kRegisters) soak.makeFile(d, reg, known);
    const mode_t dirModes[] = {0700, 0755, 02770, 0775};
    const mode_t dirMode = dirModes[planter.pick(4)];
    chmod(d.data().c_str(), dirMode);
    const bool shared = (dirMode & (S_IWGRP | S_ISGID)) != 0;
    if (planter.pick(2) == 0) d.write("orvi.conf", d.read("orvi.conf") + "printer = pdf\n");
    for (const char* name : {"LPT1.txt", "orvi.lock", "impresiones", "orvi.journal",
                             "orvi.journal.unreplayed", ".orvi.journal.new", "backups"}) {
      planter.plant(d.file(name), outside);
    }
    if (fs::is_directory(fs::symlink_status(d.file("backups")))) {
      planter.plant(d.file("backups/2001-01-01"), outside);
      planter.plant(d.file("backups/2002-03-05"), outside);
    }
    if (planter.pick(3) == 0 && !fs::exists(fs::symlink_status(d.file("orvi.journal")))) {
      d.write("orvi.journal", std::string(static_cast<std::size_t>(planter.pick(5000)), 'J'));
    }
    const testfiles::Snapshot outsideBefore = testfiles::snapshotOf(outside);
    // What was there keeps its mode (a data file saved over, a backup that
    // is a link to the old data file): only what is new is looked at.
    const testfiles::Snapshot dataBefore = testfiles::snapshotOf(d.data());
    std::set<ino_t> there;
    for (const auto& [path, e] : dataBefore) there.insert(e.inode);

    long typed = 0;
    e2e::writeFile(d.root() / "keys.txt",
                   soak.script(100 + static_cast<int>(seed % 600), known, typed));
    const std::string today = planter.pick(2) == 0 ? "2002-03-05" : "2002-06-01";
    e2e::RunResult r =
        e2e::runCommand("umask 022; timeout -s KILL " + std::to_string(kRunTimeoutSeconds) + " " +
                            ORVI_BINARY + " --headless --data-dir " + d.data().string() +
                            " --keys " + (d.root() / "keys.txt").string() + " --today " + today,
                        d.root());

    std::string why;
    if (r.err.find("Sanitizer") != std::string::npos ||
        r.err.find("runtime error:") != std::string::npos) {
      why = "sanitizer report";
    } else if (r.exitCode == 128 + SIGKILL) {
      why = "hang (killed after the timeout)";
    }
    const std::string changed =
        testfiles::differences(outsideBefore, testfiles::snapshotOf(outside));
    if (!changed.empty()) why += " outside changed: " + changed;
    for (const auto& [path, e] : testfiles::snapshotOf(d.data())) {
      if (there.count(e.inode) != 0 || dataBefore.count(path) != 0 ||
          (e.kind != 'f' && e.kind != 'd')) {
        continue;
      }
      const mode_t closed = shared ? 0007 : 0077;
      if ((e.mode & closed) != 0) {
        why += " " + path + " made with mode " + std::to_string(e.mode) + " (octal " + [&] {
          char o[16];
          std::snprintf(o, sizeof o, "%o", static_cast<unsigned>(e.mode));
          return std::string(o);
        }() + ")";
      }
    }
    sessions += r.exitCode == 0 || r.exitCode == 3 ? 1 : 0;
    if (!why.empty()) {
      ++failures;
      ADD_FAILURE() << "probe run failed:" << why
                    << "; replay with ORVI_SOAK_RUNS=1 ORVI_SOAK_SEED=" << seed << "\n"
                    << r.err.substr(0, 4000);
    }
  }
  std::printf("soak probe: %llu runs, %d failures, %d ran a session, seeds %llu..%llu\n",
              static_cast<unsigned long long>(runs), failures, sessions,
              static_cast<unsigned long long>(first),
              static_cast<unsigned long long>(first + runs - 1));
}

}  // namespace
