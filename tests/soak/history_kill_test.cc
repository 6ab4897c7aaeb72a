// SIGKILL at random moments, for the history of changes. During a session
// in all four registers: after the recovery start, the data files and the
// history must both be exactly what the session leaves when cut off after
// the same confirmed change, so every change is in both, once. During
// orvi restore: each data file is wholly old or wholly new, and after the
// next start the history has the restored records of exactly the files
// that are new. ORVI_SOAK_RUNS=N kills N times in each (default 12),
// ORVI_SOAK_SEED=S fixes the random moments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "mentores/mentor_rec.h"
#include "profesores/profesor_rec.h"
#include "store/history.h"
#include "support/e2e_registers.h"
#include "support/spawn_quiet.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;

// An unset or empty variable gives the fallback. Text that doesn't start with a number reads as 0,
// because strtoull finds no digits, and a run count of 0 skips the kill loop.
uint64_t envNumber(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtoull(v, nullptr, 10) : fallback;
}

// Index i means the same register in kFiles, kNames, kSizes, State and the lists built by
// restoreLive and restoreBackup. A change of order in one must be made in all of them.
const std::array<const char*, 4> kFiles = {"alumnos.dat", "mentor.dat", "tutor.dat", "asesor.dat"};
const std::array<const char*, 4> kNames = {"alumnos", "mentores", "tutores", "asesores"};
const std::array<std::size_t, 4> kSizes = {sizeof(AlumnoRec), sizeof(MentorRec), sizeof(TutorRec),
                                           sizeof(AsesorRec)};
using State = std::array<std::string, 4>;

State readState(const DataDir& d) {
  State s;
  for (std::size_t i = 0; i < kFiles.size(); ++i) s[i] = d.read(kFiles[i]);
  return s;
}

// Every month file's bytes, oldest first.
std::string historyBytes(const DataDir& d) {
  std::string all;
  const std::string dir = (d.data() / "historial").string();
  for (const std::string& m : store::historyMonths(dir)) {
    // The month name goes in with the bytes, so the same lines filed under another month compare
    // as different.
    all += m + ":" + e2e::readFile(fs::path(dir) / (m + ".log"));
  }
  return all;
}

// Builds a data file in memory: n records whose keys are the prefix followed by the index,
// zero-padded to width. With prefix 98H and width 5, index 42 gives 98H00042. The index must never
// need more than width digits, since the unsigned subtraction would wrap.
template <typename Rec>
std::string records(std::size_t n, const std::string& prefix, std::size_t width) {
  std::string bytes;
  for (std::size_t i = 0; i < n; ++i) {
    Rec r{};
    std::string digits = std::to_string(i);
    std::string key = prefix + std::string(width - digits.size(), '0') + digits;
    // Chosen at compile time by whether the record has a matricula field; the other record types
    // are keyed by rfc.
    if constexpr (requires { r.matricula; }) {
      r.matricula.assign(key);
    } else {
      r.rfc.assign(key);
    }
    r.nombre.assign("Nombre");
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  return bytes;
}

// With width 1 the keys end in 0, 1 and 2, so the students are 981H2000 to 981H2002. The session
// script relies on this: it deletes and edits keys seeded here and adds ones that are not, such as
// 981H2007.
void writeSeed(const DataDir& d) {
  d.write("alumnos.dat", records<AlumnoRec>(3, "981H200", 1));
  d.write("mentor.dat", records<MentorRec>(3, "991H100", 1));
  d.write("tutor.dat", records<TutorRec>(3, "GOMJ700512AB", 1));
  d.write("asesor.dat", records<AsesorRec>(3, "MORA700101AB", 1));
}

// The date is pinned so that runs compared with each other all work on the same day.
std::vector<std::string> headless(const DataDir& d, const fs::path& keys) {
  return {ORVI_BINARY,   "--headless", "--data-dir",       d.data().string(), "--keys",
          keys.string(), "--shots",    d.shots().string(), "--today",         "2002-03-05"};
}

// Runs the script to its end.
void runToEnd(const DataDir& d, const std::string& script) {
  const fs::path keys = d.root() / "keys.txt";
  e2e::writeFile(keys, script);
  fs::create_directories(d.shots());
  pid_t pid = e2e::spawnQuiet(headless(d, keys), d.root() / "err.txt");
  int status = 0;
  // The exit status is not examined; callers judge a run by the files it leaves.
  if (pid > 0) waitpid(pid, &status, 0);
}

// Kills pid after `delay` seconds unless it ends first; whether it was
// killed.
bool killAfter(pid_t pid, double delay) {
  // Sleeps the full delay even if the child ends early. An ended child stays unreaped until the
  // waitpid below, so its pid can't pass to another process before the kill. The wait status then
  // tells a death by signal from an ordinary exit.
  std::this_thread::sleep_for(std::chrono::duration<double>(delay));
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status);
}

// The session: each change ends on the key that confirms it; a shot after
// each tells how far a killed run got.
std::vector<std::string> sessionChanges() {
  const auto mat = [](const char* m) { return e2e::typedMatricula(m); };
  const std::string altas = e2e::menuEntry("{Right}", e2e::kAltas);
  // Each entry starts from the screen the one before left open, so the entries only work in this
  // order and only as a prefix of the list.
  return {
      altas + mat("981H2007") + "{Enter}Dani{Up}{Enter}",
      "{Enter}" + mat("981H2008") + "{Enter}Elsa{Up}{Enter}",
      "{Enter}{Esc}{Left}" + e2e::menuEntry("{Right}{Right}", e2e::kBajas) + mat("991H1001") +
          "{Enter}{Enter}",
      "{Enter}{Esc}{Left}{Left}" + e2e::menuEntry("{Enter}", e2e::kModificaciones) +
          "gomj700512ab1{Enter}Y{Up}{Enter}",
      "{Esc}" + e2e::menuEntry("{Enter}{Down}", e2e::kAltas) +
          "otro720202ij5{Enter}Nora{Up}{Enter}",
      "{Enter}{Esc}" + e2e::menuEntry("{Right}", e2e::kModificaciones) + mat("981H2002") +
          "{Enter}X{Enter}{Bksp}Q{Esc}",
      "{Left}" + e2e::menuEntry("{Enter}{Down}", e2e::kBajas) + "mora700101ab2{Enter}{Enter}",
  };
}
// Login followed by the first j changes; j = 0 is the login alone. The shot named c1 comes after
// the first change, so its file on disk shows that the script got past that change.
std::string sessionPrefix(std::size_t j, bool shots) {
  const std::vector<std::string> c = sessionChanges();
  std::string out = e2e::login();
  for (std::size_t i = 0; i < j; ++i) {
    out += c[i];
    if (shots) out += "{shot c" + std::to_string(i + 1) + "}";
  }
  return out;
}

TEST(HistoryKill, EveryConfirmedChangeIsInTheDataAndTheHistoryOnce) {
  const std::size_t n = sessionChanges().size();
  std::vector<State> after(n + 1);
  std::vector<std::string> history(n + 1);
  for (std::size_t j = 0; j <= n; ++j) {
    DataDir d;
    writeSeed(d);
    // The script running out saves everything, as the ordinary end does.
    runToEnd(d, sessionPrefix(j, false));
    after[j] = readState(d);
    history[j] = historyBytes(d);
    if (j > 0) {
      // Neighbouring states must differ, or the check after a kill could not tell whether the
      // change in flight was made.
      ASSERT_NE(history[j], history[j - 1]) << "change " << j;
      ASSERT_NE(after[j], after[j - 1]) << "change " << j;
    }
  }
  // The 4000 pairs of arrow keys keep the session busy after the last change, so that late kills
  // still find it running.
  const std::string killed = sessionPrefix(n, true) + e2e::repeat("{Right}{Left}", 4000);
  double toLast = 0;
  {
    DataDir d;
    writeSeed(d);
    const fs::path keys = d.root() / "keys.txt";
    e2e::writeFile(keys, killed);
    fs::create_directories(d.shots());
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = e2e::spawnQuiet(headless(d, keys), d.root() / "err.txt");
    ASSERT_GT(pid, 0);
    while (!fs::exists(d.shots() / ("c" + std::to_string(n) + ".png"))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The time to the last shot, measured on this machine, sets the range for the kills.
    toLast = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    killAfter(pid, 0);
  }
  const uint64_t runs = envNumber("ORVI_SOAK_RUNS", 12);
  const unsigned seed = static_cast<unsigned>(envNumber("ORVI_SOAK_SEED", std::random_device{}()));
  std::mt19937 rng(seed);
  // The range runs a fifth past the last shot, so about one draw in six (0.2 / 1.2) falls after
  // all changes are confirmed. The seed fixes the draws, but the delays also scale with the
  // measured time.
  std::uniform_real_distribution<double> at(0, 1.2 * toLast);
  std::size_t inFlight = 0;
  for (uint64_t run = 0; run < runs; ++run) {
    // A run that ends before its kill is tried again, killed sooner.
    std::unique_ptr<DataDir> dir;
    double delay = at(rng);
    for (;; delay *= 0.8) {
      // Every try needs a fresh directory, since the run that ended has already changed its files
      // and left its shots.
      dir = std::make_unique<DataDir>();
      writeSeed(*dir);
      const fs::path keys = dir->root() / "keys.txt";
      e2e::writeFile(keys, killed);
      fs::create_directories(dir->shots());
      pid_t pid = e2e::spawnQuiet(headless(*dir, keys), dir->root() / "err.txt");
      ASSERT_GT(pid, 0);
      if (killAfter(pid, delay)) break;
    }
    const DataDir& d = *dir;
    // Counts the shots without a gap from c1: with c1, c2 and c3 present and c4 missing, last is
    // 3.
    std::size_t last = 0;
    while (last < n && fs::exists(d.shots() / ("c" + std::to_string(last + 1) + ".png"))) ++last;
    // Killed after the ordinary end removed the journal: the files are
    // saved already; otherwise a recovery start that leaves at once.
    if (last < n || fs::exists(d.file("orvi.journal"))) runToEnd(d, "");
    const State got = readState(d);
    const std::string lines = historyBytes(d);
    SCOPED_TRACE("kill after " + std::to_string(delay) + " s (seed " + std::to_string(seed) +
                 "), change " + std::to_string(last) +
                 " confirmed; recovery said: " + e2e::readFile(d.root() / "err.txt"));
    // Only the data decides whether the next change counts. The history is then held to the same
    // index, so a change found in one but not in the other fails below.
    if (last < n && got == after[last + 1]) {
      ++last;  // journaled just before the kill, its shot not yet taken
      ++inFlight;
    }
    EXPECT_EQ(got, after[last]);
    EXPECT_EQ(lines, history[last]);
    EXPECT_FALSE(store::verifyHistory((d.data() / "historial").string()).has_value());
  }
  std::printf("%llu kills (seed %u) up to %.2f s, %zu with the change in flight\n",
              static_cast<unsigned long long>(runs), seed, 1.2 * toLast, inFlight);
}

// ---- A restore killed ---------------------------------------------------------

State restoreLive() {
  // Live and backup differ in key prefix and record count in every register, so a file can never
  // pass for both. Two registers grow in the restore and two shrink.
  return {records<AlumnoRec>(20000, "98H", 5), records<MentorRec>(500, "99H", 5),
          records<TutorRec>(300, "GOMJ7005", 5), records<AsesorRec>(300, "MORA7001", 5)};
}
State restoreBackup() {
  return {records<AlumnoRec>(15000, "97H", 5), records<MentorRec>(800, "96H", 5),
          records<TutorRec>(100, "LOPM6501", 5), records<AsesorRec>(700, "DIAZ6502", 5)};
}

// Taken from the real clock, because the restore command is given no --today.
std::string yesterday() {
  std::time_t t = std::time(nullptr) - 86400;
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

TEST(RestoreKill, EachFileIsWhollyOldOrNewAndTheHistoryHasExactlyTheNewOnes) {
  const State live = restoreLive(), backup = restoreBackup();
  const std::string day = yesterday();
  auto prepare = [&](const DataDir& d) {
    fs::create_directories(d.data() / "backups" / day);
    for (std::size_t i = 0; i < kFiles.size(); ++i) {
      d.write(kFiles[i], live[i]);
      d.write("backups/" + day + "/" + kFiles[i], backup[i]);
    }
  };
  auto restoreArgs = [&](const DataDir& d) {
    return std::vector<std::string>{ORVI_BINARY, "restore", day, "--data-dir", d.data().string()};
  };
  // One restore left to finish gives the time range for the kills and shows that a complete
  // restore yields exactly the backup.
  double took = 0;
  {
    DataDir d;
    prepare(d);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = e2e::spawnQuiet(restoreArgs(d), d.root() / "err.txt");
    int status = 0;
    waitpid(pid, &status, 0);
    took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(readState(d), backup) << e2e::readFile(d.root() / "err.txt");
  }
  const uint64_t runs = envNumber("ORVI_SOAK_RUNS", 12);
  const unsigned seed = static_cast<unsigned>(envNumber("ORVI_SOAK_SEED", std::random_device{}()));
  std::mt19937 rng(seed);
  // The range runs a tenth past the measured time. A restore that ends before its kill is not
  // repeated: all four files new is a valid outcome too.
  std::uniform_real_distribution<double> at(0, 1.1 * took);
  std::array<std::size_t, 5> newFiles{};  // how many kills left 0..4 files new
  for (uint64_t run = 0; run < runs; ++run) {
    DataDir d;
    prepare(d);
    const double delay = at(rng);
    pid_t pid = e2e::spawnQuiet(restoreArgs(d), d.root() / "err.txt");
    ASSERT_GT(pid, 0);
    killAfter(pid, delay);
    SCOPED_TRACE("kill after " + std::to_string(delay) + " s (seed " + std::to_string(seed) + ")");
    // Read before the next start, so that isNew records what the kill itself left.
    const State got = readState(d);
    std::array<bool, 4> isNew{};
    std::size_t news = 0;
    for (std::size_t i = 0; i < kFiles.size(); ++i) {
      isNew[i] = got[i] == backup[i];
      EXPECT_TRUE(isNew[i] || got[i] == live[i]) << kFiles[i] << " is neither old nor new";
      news += isNew[i];
    }
    ++newFiles[news];
    runToEnd(d, "");  // the next start writes what the killed restore left out
    std::array<std::size_t, 4> restoredLines{};
    // Counts history lines per register name; lines that don't parse are skipped.
    store::forEachHistoryLine((d.data() / "historial").string(), "",
                              [&](std::string_view line, const std::string&, std::size_t) {
                                store::HistoryLine l;
                                if (!store::parseHistoryLine(line, l)) return;
                                for (std::size_t i = 0; i < kNames.size(); ++i) {
                                  restoredLines[i] += l.reg == kNames[i];
                                }
                              });
    for (std::size_t i = 0; i < kFiles.size(); ++i) {
      // A new file must have one line for each record of its backup, so 100 for tutores, and an
      // old file none. Both missing and doubled lines fail.
      EXPECT_EQ(restoredLines[i], isNew[i] ? backup[i].size() / kSizes[i] : 0u) << kNames[i];
    }
    // The next start must also have cleared the pending marker.
    EXPECT_FALSE(fs::exists(d.file("historial/.pending")));
    EXPECT_FALSE(store::verifyHistory((d.data() / "historial").string()).has_value());
  }
  std::printf("%llu kills (seed %u) up to %.3f s; files new: 0:%zu 1:%zu 2:%zu 3:%zu 4:%zu\n",
              static_cast<unsigned long long>(runs), seed, 1.1 * took, newFiles[0], newFiles[1],
              newFiles[2], newFiles[3], newFiles[4]);
}

}  // namespace
