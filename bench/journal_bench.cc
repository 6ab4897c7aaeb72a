// The change journal's cost: ALTAS ALUMNO adds through the real screen with
// the journal on (a real orvi.journal, fdatasync'ed) and off, in one run,
// with short and long names, so that the cost per confirmed change and per
// typed key both show; and a record's position at a million records, by
// the index the journal keeps against a walk of the list.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alumnos/alumnos.h"
#include "platform/graphics.h"
#include "profesores/profesor_rec.h"
#include "script_backend.h"
#include "store/journal.h"
#include "store/position_index.h"
#include "store/record_file.h"
#include "store/register_journal.h"
#include "timed_script.h"

namespace {

using bench::typedMatricula;

namespace fs = std::filesystem;

// A students' register in a fresh data directory, journaled or not.
struct Register {
  explicit Register(bool journaled)
      : dir(makeDir()),
        file((dir / "alumnos.dat").string(), sizeof(AlumnoRec)),
        journal(dir.string()),
        observer(journal, 3, file, list) {
    observer.open({});
    if (!journaled) list.setObserver(nullptr);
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
};

// One student per iteration: into ALTAS, the matricula, a name of range(1)
// letters, Aceptar, the message closed, Esc out.
void BM_AltasAlumno(benchmark::State& state) {
  if (!gfx::initForTests(ORVI_BENCH_BGI_DIR)) {
    state.SkipWithError("fonts not found");
    return;
  }
  const bool journaled = state.range(0) != 0;
  const std::string name(static_cast<std::size_t>(state.range(1)), 'N');
  Register reg(journaled);
  const long visits = bench::timeVisits(
      state,
      [&](long i) {
        return typedMatricula(i) + "\r" + name + std::string{0, 72} + "\r\r\x1b";
      },
      [&] { alumnos::altasAlumno(reg.list); });
  std::size_t n = 0;
  reg.list.forEachFromLast([&](const AlumnoRec&) { ++n; });
  if (n != static_cast<std::size_t>(visits)) state.SkipWithError("not every student was added");
  if (journaled != reg.journal.active()) state.SkipWithError("journal not as asked");
  state.SetLabel(journaled ? "journal on" : "journal off");
}
BENCHMARK(BM_AltasAlumno)
    ->ArgNames({"journal", "name"})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Args({0, 20})
    ->Args({1, 20})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

constexpr long kMillion = 1000000;

// A record's position at a million records: the walk from last...
void BM_PositionByWalk(benchmark::State& state) {
  RecordList<TutorRec> list;
  std::vector<const TutorRec*> recs;
  for (long i = 0; i < kMillion; ++i) recs.push_back(list.appendRecord(TutorRec{}));
  std::size_t k = 0, sum = 0;
  for (auto _ : state) {
    const TutorRec* target = recs[(k++ * 7919) % recs.size()];
    std::size_t fromLast = 0;
    for (const TutorRec* r = list.last(); r != target; r = RecordList<TutorRec>::prev(r)) {
      ++fromLast;
    }
    sum += recs.size() - 1 - fromLast;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PositionByWalk)->Unit(benchmark::kMicrosecond);

// ...and the index, once built (its one-off build is timed apart).
void BM_PositionByIndex(benchmark::State& state) {
  std::vector<TutorRec> recs(kMillion);
  std::vector<const void*> order;
  for (const TutorRec& r : recs) order.push_back(&r);
  store::PositionIndex index;
  auto t0 = std::chrono::steady_clock::now();
  index.build(order);
  state.counters["build_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::size_t k = 0, sum = 0;
  for (auto _ : state) sum += index.positionOf(order[(k++ * 7919) % order.size()]);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PositionByIndex)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
