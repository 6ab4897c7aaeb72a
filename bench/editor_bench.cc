// Cost of the field editors: one typed character in editLetters, that is one
// blink cycle, the key read, the eraser and the character drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "script_backend.h"
#include "store/short_string.h"
#include "ui/editors.h"

namespace {

using bench::ScriptBackend;

// range(0) letters of a name-like text, then Enter, into an empty field.
void BM_EditLettersTypedChar(benchmark::State& state) {
  if (!gfx::initForTests(ORVI_BENCH_BGI_DIR)) {
    state.SkipWithError("fonts not found");
    return;
  }
  gfx::setfillstyle(gfx::kSolidFill, gfx::kWhite);
  gfx::bar(0, 190, 639, 215);
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::string text = "Mirabeto Valdoria Kenu ";
  std::string script;
  for (std::size_t i = 0; i < n; ++i) script += text[i % text.size()];
  script += '\r';

  ScriptBackend backend;
  platform::setBackend(&backend);
  ShortString<255> s;
  for (auto _ : state) {
    backend.rewind(script);
    s.clear();
    uint8_t key = 13;
    ui::editLetters(s, 5, 200, 255, key);
    benchmark::DoNotOptimize(s);
  }
  platform::setBackend(nullptr);
  if (s.size() != n) state.SkipWithError("field did not take every character");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
// 1 character shows the fixed cost of a call, 100 the cost per character.
BENCHMARK(BM_EditLettersTypedChar)->Arg(1)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
