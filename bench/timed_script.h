// What the screen benchmarks that time one scripted visit per iteration
// share: the n-th distinct matricula as typed, one visit's wall time, the
// median and 90th percentile of those times as counters, and the loop.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "script_backend.h"

namespace bench {

// The i-th of distinct matriculas as typed (the editor places the "H"
// itself).
inline std::string typedMatricula(long i) {
  char m[16];
  std::snprintf(m, sizeof m, "%02ld%c%c%03ld", i / 4000 % 100, i / 2000 % 2 ? '2' : '1',
                i / 1000 % 2 ? '2' : '1', i % 1000);
  return m;
}

// Runs `screen` over the keys of `script`; its wall time in microseconds.
template <typename Screen>
double timedVisit(ScriptBackend& backend, const std::string& script, Screen screen) {
  backend.rewind(script);
  auto t0 = std::chrono::steady_clock::now();
  screen();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// The mean hides how a loaded disk's rare long flush spreads: the median and
// the 90th percentile of one visit's wall time show it.
inline void reportMedianAndP90(benchmark::State& state, std::vector<double>& us) {
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p90_us"] = us[us.size() * 9 / 10];
}

// One scripted visit per iteration: the keys scriptOf(i) for the i-th,
// `screen` run over them through a ScriptBackend, the median and p90 of
// the visits' wall times reported. Returns how many visits ran.
template <typename ScriptOf, typename Screen>
long timeVisits(benchmark::State& state, ScriptOf scriptOf, Screen screen) {
  ScriptBackend backend;
  platform::setBackend(&backend);
  long i = 0;
  std::string script;
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    script = scriptOf(i++);
    us.push_back(timedVisit(backend, script, screen));
  }
  reportMedianAndP90(state, us);
  platform::setBackend(nullptr);
  return i;
}

}  // namespace bench
