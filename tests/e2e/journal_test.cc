// The change journal through the real program: SIGKILL at random moments of
// scripted sessions that add, delete and modify in all four registers, then
// a start that leaves at once, must leave the data files exactly as the
// killed run's ordinary end would have saved them after its last confirmed
// change. The oracle knows nothing of the journal: the state after change j
// is what the same script cut off just after change j saves at its ordinary
// end, and a screenshot the script asks for just after each change shows
// how far the killed run got.
#include "store/journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "alumnos/alumno_rec.h"
#include "mentores/mentor_rec.h"
#include "profesores/profesor_rec.h"
#include "support/e2e_registers.h"
#include "support/journal_entries.h"
#include "support/keyed_records.h"
#include "support/spawn_quiet.h"

namespace {

namespace fs = std::filesystem;
using e2e::DataDir;
using e2e::entry;
using e2e::one;
using e2e::records;
using e2e::withCrc;

const std::array<const char*, 4> kFiles = {"tutor.dat", "asesor.dat", "mentor.dat", "alumnos.dat"};
using State = std::array<std::string, 4>;  // the four files' bytes

State readState(const DataDir& d) {
  State s;
  for (std::size_t i = 0; i < kFiles.size(); ++i) s[i] = d.read(kFiles[i]);
  return s;
}

// ---- The data the sessions start from ----------------------------------

void writeSeed(const DataDir& d) {
  d.write("alumnos.dat",
          records<AlumnoRec>({{"981H2001", "Ana"}, {"981H2002", "Beto"}, {"981H2003", "Carla"}}));
  d.write("mentor.dat",
          records<MentorRec>({{"991H1001", "Dora"}, {"991H1002", "Eva"}, {"991H1003", "Fito"}}));
  d.write("tutor.dat",
          records<TutorRec>(
              {{"GOMJ700512AB1", "Juan"}, {"LOPM650101XX9", "Maria"}, {"RUIZ801231Z00", "Pedro"}}));
  d.write("asesor.dat",
          records<AsesorRec>(
              {{"MORA700101AB1", "Rosa"}, {"DIAZ650202CD2", "Luis"}, {"RIOS800303EF3", "Tere"}}));
}

// ---- A journal written by hand, as the README gives the format ------------

TEST(JournalFormat, AHandWrittenJournalIsReplayedAndItsTornTailIgnored) {
  DataDir d;
  d.write("tutor.dat",
          one<TutorRec>("GOMJ700512AB1", "Juan") + one<TutorRec>("LOPM650101XX9", "Maria"));
  for (const char* f : {"asesor.dat", "mentor.dat", "alumnos.dat"}) d.write(f, "");
  std::string journal = "ORVIJNL1";
  // Slots by register number: tutores, asesores, alumnos, mentores.
  const std::pair<const char*, uint64_t> slots[] = {
      {"tutor.dat", 88}, {"asesor.dat", 113}, {"alumnos.dat", 364}, {"mentor.dat", 114}};
  for (const auto& [file, size] : slots) {
    ASSERT_TRUE(e2e::appendSlot(journal, d.file(file), size)) << file;
  }
  journal = withCrc(journal);
  journal += entry(1, 1, 2, one<TutorRec>("RUIZ801231Z00", "Pedro"));  // append
  journal += entry(3, 1, 0, one<TutorRec>("GOMJ700512AB1", "Juana"));  // modify the first
  journal += entry(2, 1, 1, one<TutorRec>("LOPM650101XX9", "Maria"));  // unlink the second
  journal += entry(1, 3, 0, one<AlumnoRec>("981H2001", "Ana"));
  const std::string torn = entry(1, 1, 2, one<TutorRec>("NUEV710101GH4", "Olga"));
  journal += torn.substr(0, torn.size() - 9);
  d.write(store::kJournalFileName, journal);

  const e2e::RunResult r = d.run("");  // a start that leaves at once
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.err.find("recovered 4 changes"), std::string::npos) << r.err;
  // Saved last first: the list was Juana, Pedro.
  EXPECT_EQ(d.read("tutor.dat"),
            one<TutorRec>("RUIZ801231Z00", "Pedro") + one<TutorRec>("GOMJ700512AB1", "Juana"));
  EXPECT_EQ(d.read("alumnos.dat"), one<AlumnoRec>("981H2001", "Ana"));
  EXPECT_FALSE(fs::exists(d.file(store::kJournalFileName)));
  EXPECT_FALSE(fs::exists(d.file(store::kUnreplayedFileName)));
}

// A save that fails ends the run on the run-time error report; what the
// journal holds brings the next start to where the run was.
TEST(JournalAfterAFailedSave, TheNextStartHasEveryChangeInTheOrderTheRunKept) {
  DataDir d;
  std::vector<std::pair<std::string, std::string>> ten;
  for (int i = 0; i < 10; ++i) ten.push_back({"981H200" + std::to_string(i), "Alumno"});
  d.write("alumnos.dat", records<AlumnoRec>(ten));
  d.write("tutor.dat", records<TutorRec>({{"GOMJ700512AB1", "Juan"}, {"RUIZ801231Z00", "Pedro"}}));
  const std::string tutorsBefore = d.read("tutor.dat");
  // 4,004 bytes of students cannot be written under a 2,000-byte limit.
  e2e::writeFile(d.root() / "keys.txt", e2e::login() + "{Right}" + e2e::menuEntry("", e2e::kAltas) +
                                            e2e::typedMatricula("981H2100") +
                                            "{Enter}Nuevo{Up}{Enter}{Enter}{Esc}" + e2e::kQuit);
  const e2e::RunResult failed = e2e::runCommand("prlimit --fsize=2000 " + std::string(ORVI_BINARY) +
                                                    " --headless --data-dir " + d.data().string() +
                                                    " --keys " + (d.root() / "keys.txt").string(),
                                                d.root());
  ASSERT_EQ(failed.exitCode, 101) << failed.err;
  ASSERT_EQ(d.read("alumnos.dat"), records<AlumnoRec>(ten));  // left whole
  const std::string tutorsSaved = d.read("tutor.dat");
  ASSERT_NE(tutorsSaved, tutorsBefore);  // saved, last first

  e2e::RunResult r = d.run("");  // a start that leaves at once
  EXPECT_EQ(r.exitCode, 3) << r.err;
  std::vector<std::pair<std::string, std::string>> want = {{"981H2100", "Nuevo"}};
  for (int i = 9; i >= 0; --i) want.push_back(ten[static_cast<std::size_t>(i)]);
  EXPECT_EQ(d.read("alumnos.dat"), records<AlumnoRec>(want));
  EXPECT_EQ(d.read("tutor.dat"), tutorsSaved);  // as the failed run's end left it
  EXPECT_FALSE(fs::exists(d.file(store::kJournalFileName)));
}

// ---- Sessions --------------------------------------------------------------

// A key script in pieces: plain keys, and changes, each ending on the key
// that confirms it (Enter on Aceptar, Esc out of a modify form). Every
// screen is reached from the menu bar standing on "Profesor" and left back
// there.
class Session {
 public:
  Session& keys(const std::string& k) {
    pieces_.push_back({k, false});
    return *this;
  }
  Session& change(const std::string& k) {
    pieces_.push_back({k, true});
    return *this;
  }
  std::size_t changes() const {
    return static_cast<std::size_t>(
        std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.change; }));
  }
  // The script up to and including change `j` (0: nothing at all).
  std::string prefix(std::size_t j) const {
    std::string out;
    for (std::size_t i = 0, seen = 0; i < pieces_.size() && seen < j; ++i) {
      out += pieces_[i].keys;
      seen += pieces_[i].change;
    }
    return out;
  }
  // The whole script with a shot named c<j> just after change j, then
  // either Esc on the bar (the ordinary end) or menu moves enough to
  // outlast any kill.
  std::string killed(bool throughEnd) const {
    std::string out;
    std::size_t seen = 0;
    for (const Piece& p : pieces_) {
      out += p.keys;
      if (p.change) out += "{shot c" + std::to_string(++seen) + "}";
    }
    return out + (throughEnd ? e2e::kQuit : e2e::repeat("{Right}{Left}", 4000));
  }

  // -- Screens ---------------------------------------------------------------
  // A register's operation `n` from the bar on "Profesor", and back there.
  struct Reg {
    std::string open, back;
  };
  static Reg alumnos() { return {"{Right}", "{Left}"}; }
  static Reg mentores() { return {"{Right}{Right}", "{Left}{Left}"}; }
  static Reg tutores() { return {"{Enter}", ""}; }
  static Reg asesores() { return {"{Enter}{Down}", ""}; }

  // Adds each (key, name); keys as typed.
  Session& add(const Reg& r, const std::vector<std::pair<std::string, std::string>>& recs) {
    keys(e2e::menuEntry(r.open, e2e::kAltas));
    for (const auto& [key, name] : recs) {
      keys(key + "{Enter}" + name + "{Up}").change("{Enter}").keys("{Enter}");
    }
    return keys("{Esc}" + r.back);
  }
  Session& remove(const Reg& r, const std::vector<std::string>& typed) {
    keys(e2e::menuEntry(r.open, e2e::kBajas));
    for (const auto& key : typed) keys(key + "{Enter}").change("{Enter}").keys("{Enter}");
    return keys("{Esc}" + r.back);
  }
  // Each typed at the end of the name, then Aceptar.
  Session& modifyAceptar(const Reg& r, const std::vector<std::pair<std::string, std::string>>& e) {
    keys(e2e::menuEntry(r.open, e2e::kModificaciones));
    for (const auto& [key, more] : e) keys(key + "{Enter}" + more + "{Up}").change("{Enter}");
    return keys("{Esc}" + r.back);
  }
  // Changes two fields and leaves the form with Esc, which keeps both.
  Session& modifyEsc(const Reg& r, const std::string& key) {
    keys(e2e::menuEntry(r.open, e2e::kModificaciones));
    keys(key + "{Enter}X{Enter}{Bksp}Q").change("{Esc}");
    return keys(r.back);
  }
  // The listing saves the register.
  Session& listing(const Reg& r) {
    return keys(e2e::menuEntry(r.open, e2e::kListado) + "{Esc}" + r.back);
  }

 private:
  struct Piece {
    std::string keys;
    bool change;
  };
  std::vector<Piece> pieces_;
};

std::string mat(const std::string& m) {
  return e2e::typedMatricula(m);
}

// The sanitizer build runs each program several times slower; there a
// quarter of the kills still walk every recovery path under its eyes.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKillDivisor = 4;
#else
constexpr int kKillDivisor = 1;
#endif

struct Mix {
  const char* name;  // as the test is named
  Session session;
  int kills;
  // Kills only between the last change and the ordinary end's exit: the
  // end's saves and the journal's cut-backs.
  bool atTheEnd = false;
};

std::vector<Mix> mixes() {
  using S = Session;
  Mix a{"Interleaved", {}, 110};
  a.session.keys(e2e::login())
      .add(S::alumnos(), {{mat("981H2004"), "Dani"}, {mat("981H2005"), "Elsa"}})
      .remove(S::mentores(), {mat("991H1002")})
      .modifyAceptar(S::tutores(), {{"gomj700512ab1", "Y"}})
      .add(S::asesores(), {{"otro720202ij5", "Nora"}})
      .modifyEsc(S::alumnos(), mat("981H2002"))
      .listing(S::alumnos())
      .remove(S::alumnos(), {mat("981H2001")})
      .modifyAceptar(S::alumnos(), {{mat("981H2005"), "W"}})
      .add(S::mentores(), {{mat("991H1004"), "Gabo"}})
      .modifyEsc(S::mentores(), mat("991H1003"))
      .remove(S::tutores(), {"lopm650101xx9"})
      .add(S::tutores(), {{"nuev710101gh4", "Olga"}})
      .modifyEsc(S::asesores(), "diaz650202cd2")
      .remove(S::asesores(), {"mora700101ab1"})
      .listing(S::tutores())
      .modifyEsc(S::tutores(), "ruiz801231z00");
  Mix b{"SeveralPerVisit", {}, 100};
  b.session.keys(e2e::login())
      .add(S::tutores(), {{"nuev710101gh4", "Olga"}, {"prim730303kl6", "Paco"}})
      .listing(S::mentores())
      .modifyAceptar(S::mentores(), {{mat("991H1001"), "Y"}, {mat("991H1003"), "Y"}})
      .remove(S::alumnos(), {mat("981H2003"), mat("981H2001")})
      .modifyAceptar(S::asesores(), {{"rios800303ef3", "Y"}})
      .add(S::alumnos(), {{mat("981H2006"), "Fabi"}})
      .remove(S::mentores(), {mat("991H1001")})
      .add(S::asesores(), {{"otro720202ij5", "Nora"}})
      .modifyEsc(S::tutores(), "nuev710101gh4")
      .listing(S::asesores())
      .modifyEsc(S::alumnos(), mat("981H2006"))
      .remove(S::asesores(), {"otro720202ij5"})
      .add(S::mentores(), {{mat("991H1005"), "Hugo"}});
  Mix c{"DuringTheOrdinaryEnd", {}, 40, true};
  c.session.keys(e2e::login())
      .add(S::alumnos(), {{mat("981H2004"), "Dani"}})
      .remove(S::mentores(), {mat("991H1001")})
      .modifyEsc(S::tutores(), "gomj700512ab1")
      .modifyAceptar(S::asesores(), {{"diaz650202cd2", "Y"}});
  return {a, b, c};
}

// ---- Running the program -----------------------------------------------------

pid_t spawnOrvi(const DataDir& d, const fs::path& keys, const fs::path& shots,
                const fs::path& err) {
  std::vector<std::string> args = {ORVI_BINARY, "--headless",  "--data-dir", d.data().string(),
                                   "--keys",    keys.string(), "--shots",    shots.string(),
                                   "--today",   "2002-03-05"};
  return e2e::spawnQuiet(std::move(args), err);
}

// Runs the script to its end; returns the wait status.
int runToEnd(const DataDir& d, const std::string& script) {
  fs::path keys = d.root() / "keys.txt";
  e2e::writeFile(keys, script);
  fs::create_directories(d.shots());
  pid_t pid = spawnOrvi(d, keys, d.shots(), d.root() / "err.txt");
  int status = -1;
  if (pid > 0) waitpid(pid, &status, 0);
  return status;
}

// Where two states first differ, for the failure message.
std::string firstDifference(const State& got, const State& want) {
  for (std::size_t f = 0; f < kFiles.size(); ++f) {
    if (got[f] == want[f]) continue;
    std::size_t at = 0;
    while (at < got[f].size() && at < want[f].size() && got[f][at] == want[f][at]) ++at;
    return std::string(kFiles[f]) + ": " + std::to_string(got[f].size()) + " bytes against " +
           std::to_string(want[f].size()) + ", first difference at byte " + std::to_string(at);
  }
  return "none";
}

// Runs `work(i)` for i in [0, n) on a few threads.
template <typename F>
void inParallel(std::size_t n, F work) {
  std::size_t threads = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (std::size_t i; (i = next++) < n;) work(i);
    });
  }
  for (auto& th : pool) th.join();
}

class JournalKill : public ::testing::TestWithParam<std::size_t> {};

TEST_P(JournalKill, NoConfirmedChangeIsLostAtAnyMoment) {
  const Mix mix = mixes()[GetParam()];
  const Session& s = mix.session;
  const std::size_t n = s.changes();

  // The oracle: the state after each change, from the script cut off there.
  std::vector<State> after(n + 1);
  inParallel(n + 1, [&](std::size_t j) {
    DataDir d;
    writeSeed(d);
    runToEnd(d, s.prefix(j));
    after[j] = readState(d);
    EXPECT_FALSE(fs::exists(d.file(store::kJournalFileName))) << "after the ordinary end";
  });
  for (std::size_t j = 1; j <= n; ++j) {
    ASSERT_NE(after[j], after[j - 1]) << "change " << j << " of the script changes nothing";
  }

  // Kills at random moments over the whole session: as long as a run alone
  // takes to reach the shot after its last change, and a little more, since
  // the runs go side by side. Or from that shot to the run's exit.
  double from = 0, to = 0;
  {
    DataDir d;
    writeSeed(d);
    fs::path keys = d.root() / "keys.txt";
    e2e::writeFile(keys, s.killed(mix.atTheEnd));
    fs::create_directories(d.shots());
    const fs::path lastShot = d.shots() / ("c" + std::to_string(n) + ".png");
    auto t0 = std::chrono::steady_clock::now();
    auto since = [&] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    pid_t pid = spawnOrvi(d, keys, d.shots(), d.root() / "err.txt");
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    while (!fs::exists(lastShot) && !(ended = waitpid(pid, &status, WNOHANG) == pid)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(fs::exists(lastShot)) << e2e::readFile(d.root() / "err.txt");
    to = 1.5 * since();
    if (mix.atTheEnd) {
      from = since();
      if (!ended) waitpid(pid, &status, 0);
      to = since();
    } else {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  const unsigned seed = std::random_device{}();
  std::mutex m;
  std::vector<std::string> failures;
  std::size_t killed = 0, inFlight = 0, afterEnd = 0;
  std::vector<int> reached(n + 1, 0);
  inParallel(static_cast<std::size_t>(mix.kills / kKillDivisor), [&](std::size_t trial) {
    std::mt19937 rng(seed + static_cast<unsigned>(trial));
    for (double scale = 1.0;; scale *= 0.8) {
      DataDir d;
      writeSeed(d);
      fs::path keys = d.root() / "keys.txt";
      e2e::writeFile(keys, s.killed(mix.atTheEnd));
      fs::create_directories(d.shots());
      // At the end, the kill is timed from the last change's shot, since
      // side by side a run reaches it later than alone.
      std::uniform_real_distribution<double> at(0, mix.atTheEnd ? to - from : to);
      const double delay = at(rng) * scale;
      pid_t pid = spawnOrvi(d, keys, d.shots(), d.root() / "err.txt");
      ASSERT_GT(pid, 0);
      int status = 0;
      bool ended = false;
      const fs::path lastShot = d.shots() / ("c" + std::to_string(n) + ".png");
      while (mix.atTheEnd && !fs::exists(lastShot) &&
             !(ended = waitpid(pid, &status, WNOHANG) == pid)) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      std::this_thread::sleep_for(std::chrono::duration<double>(delay));
      kill(pid, SIGKILL);
      if (!ended) waitpid(pid, &status, 0);
      if (!WIFSIGNALED(status)) continue;  // ended before the kill: try earlier

      std::size_t last = 0;  // the last change whose shot was reached
      while (last < n && fs::exists(d.shots() / ("c" + std::to_string(last + 1) + ".png"))) {
        ++last;
      }
      // Only the ordinary end removes the journal, after its saves: then the
      // files must already be the last state, and the start that follows is
      // an ordinary one.
      const bool endDone = !fs::exists(d.file(store::kJournalFileName)) && last == n;
      State got = readState(d);
      if (!endDone) {
        runToEnd(d, "");  // a start that leaves at once
        got = readState(d);
      }
      std::lock_guard<std::mutex> lock(m);
      ++killed;
      afterEnd += endDone;
      // Change last + 1 may have been journaled just before the kill and
      // its shot not yet reached.
      if (got == after[last]) {
        ++reached[last];
      } else if (last < n && got == after[last + 1]) {
        ++reached[last + 1];
        ++inFlight;
      } else {
        failures.push_back("kill after " + std::to_string(delay) + " s, change " +
                           std::to_string(last) +
                           " confirmed: " + firstDifference(got, after[last]) +
                           "; recovery said: " + e2e::readFile(d.root() / "err.txt"));
      }
      if (fs::exists(d.file(store::kJournalFileName))) {
        failures.push_back("a journal is left after the ordinary end of the recovery");
      }
      return;
    }
  });
  EXPECT_EQ(killed, static_cast<std::size_t>(mix.kills / kKillDivisor));
  for (const auto& f : failures) ADD_FAILURE() << f;
  std::string spread;
  for (std::size_t j = 0; j <= n; ++j) spread += " " + std::to_string(reached[j]);
  std::printf(
      "%s: %zu kills (seed %u) from %.2f to %.2f s; recovered state per change:%s; %zu with "
      "the change in flight, %zu after the ordinary end's saves\n",
      mix.name, killed, seed, from, to, spread.c_str(), inFlight, afterEnd);
}

INSTANTIATE_TEST_SUITE_P(Mixes, JournalKill, ::testing::Values(0u, 1u, 2u),
                         [](const auto& info) { return std::string(mixes()[info.param].name); });

}  // namespace
