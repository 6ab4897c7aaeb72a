// The history's cost: ALTAS ALUMNO adds and MODIFICACIONES ALUMNO changes
// through the real screens with the journal off, the journal alone, and the
// journal with the history (its lines in the journal's own write and flush,
// then written to historial/), names of 2 and 20 letters (their difference
// is the cost per typed key). With --lines DIR N it writes instead a
// history of N lines over twelve months in DIR, for timing orvi history.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "alumnos/alumno_fields.h"
#include "alumnos/alumnos.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "script_backend.h"
#include "store/history.h"
#include "store/journal.h"
#include "store/record_file.h"
#include "store/register_history.h"
#include "store/register_journal.h"
#include "timed_script.h"

namespace {

using bench::typedMatricula;

namespace fs = std::filesystem;

enum Mode { kNoJournal = 0, kJournal = 1, kJournalAndHistory = 2 };

struct Register {
  explicit Register(Mode mode)
      : dir(makeDir()),
        file((dir / "alumnos.dat").string(), sizeof(AlumnoRec)),
        journal(dir.string()),
        observer(journal, 3, file, list),
        history(dir.string(), store::localHistoryTime),
        words(history, "alumnos", alumnos::kAlumnoFields, cp437::toUtf8) {
    observer.open({});
    if (mode == kNoJournal) list.setObserver(nullptr);
    if (mode == kJournalAndHistory) {
      history.open();
      journal.setHistory(&history);
      observer.setHistory(&words);
    }
  }
  ~Register() { fs::remove_all(dir); }
  static fs::path makeDir() {
    std::string tmpl = (fs::temp_directory_path() / "orvi-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    return tmpl;
  }
  fs::path dir;
  RecordList<AlumnoRec> list;
  store::RecordFile file;
  store::Journal journal;
  store::RegisterJournal<AlumnoRec> observer;
  store::History history;
  store::RegisterHistory words;
};

const char* label(Mode m) {
  return m == kNoJournal ? "journal off" : m == kJournal ? "journal" : "journal + history";
}

// One student per iteration: ALTAS, the matricula, a name, Aceptar, the
// message closed, Esc out.
void BM_Altas(benchmark::State& state) {
  if (!gfx::initForTests(ORVI_BENCH_BGI_DIR)) {
    state.SkipWithError("fonts not found");
    return;
  }
  const Mode mode = static_cast<Mode>(state.range(0));
  const std::string name(static_cast<std::size_t>(state.range(1)), 'N');
  Register reg(mode);
  bench::timeVisits(
      state,
      [&](long i) {
        return typedMatricula(i) + "\r" + name + std::string{0, 72} + "\r\r\x1b";
      },
      [&] { alumnos::altasAlumno(reg.list); });
  if (mode == kJournalAndHistory && !fs::exists(reg.dir / "historial")) {
    state.SkipWithError("no history written");
  }
  state.SetLabel(label(mode));
}
BENCHMARK(BM_Altas)
    ->ArgNames({"mode", "name"})
    ->Args({kNoJournal, 2})
    ->Args({kJournal, 2})
    ->Args({kJournalAndHistory, 2})
    ->Args({kNoJournal, 20})
    ->Args({kJournal, 20})
    ->Args({kJournalAndHistory, 20})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// One change per iteration: MODIFICACIONES of a student of a register of
// 2,000, a letter typed at the end of its name and Aceptar (the history:
// one line, "nombre: old -> new").
void BM_Modificaciones(benchmark::State& state) {
  if (!gfx::initForTests(ORVI_BENCH_BGI_DIR)) {
    state.SkipWithError("fonts not found");
    return;
  }
  const Mode mode = static_cast<Mode>(state.range(0));
  Register reg(mode);
  for (long i = 0; i < 2000; ++i) {
    AlumnoRec r{};
    std::string m = typedMatricula(i);
    r.matricula.assign(m.substr(0, 3) + "H" + m.substr(3));
    r.nombre.assign("N");
    reg.list.appendRecord(r);
  }
  // Names grow by a letter each time round; past 20 they stay as they are
  // (nothing to journal), so 2000 iterations change each student once.
  bench::timeVisits(
      state,
      [](long i) {
        return typedMatricula(i % 2000) + "\rM" + std::string{0, 72} + "\r\x1b";
      },
      [&] { alumnos::modificacionesAlumno(reg.list); });
  state.SetLabel(label(mode));
}
BENCHMARK(BM_Modificaciones)
    ->ArgNames({"mode"})
    ->Arg(kNoJournal)
    ->Arg(kJournal)
    ->Arg(kJournalAndHistory)
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// --lines DIR N: a year of history, N lines, for 10,000 students.
int writeLines(const std::string& dir, long n) {
  fs::create_directories(dir);
  long at = 0;
  std::string now;
  store::History history(dir, [&] { return now; });
  history.open();
  std::vector<store::HistoryLine> batch;
  for (int month = 1; month <= 12; ++month) {
    for (long k = 0; k < n / 12 + (month <= n % 12 ? 1 : 0); ++k, ++at) {
      char time[32];
      std::snprintf(time, sizeof time, "2026-%02d-%02ld %02ld:%02ld:%02ld", month, 1 + k % 28,
                    k / 3600 % 24, k / 60 % 60, k % 60);
      const std::string key = typedMatricula(at % 10000);
      batch.push_back({time, "alumnos", key.substr(0, 3) + "H" + key.substr(3), "MODIFICACIONES",
                       "semestre: " + std::to_string(at % 9) + " -> " + std::to_string(at % 9 + 1),
                       ""});
      if (batch.size() == 1000) {
        history.write(history.make(batch));
        batch.clear();
      }
    }
    history.write(history.make(batch));
    batch.clear();
  }
  history.makeDurable();
  std::printf("%ld lines in %s/historial\n", at, dir.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--lines") == 0) {
    return writeLines(argv[2], std::atol(argv[3]));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
