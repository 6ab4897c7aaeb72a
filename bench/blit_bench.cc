// Showing the frame in the window: the cost of one present's copy for the
// whole scale (nearest neighbour at 2x) and the fit scale (sharp, 1024 x 768
// on a 1366 x 768 screen), for a full repaint and for a blinking cursor's
// few pixels (Google Benchmark).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/frame_blit.h"

namespace {

std::vector<uint8_t> frame() {
  std::vector<uint8_t> f(gfx::kWidth * gfx::kHeight);
  for (int y = 0; y < gfx::kHeight; ++y)
    for (int x = 0; x < gfx::kWidth; ++x)
      f[y * gfx::kWidth + x] = static_cast<uint8_t>((x / 7 + y / 5) % 16);
  return f;
}

uint32_t lut[16];

void run(benchmark::State& state, bool sharp, gfx::Rect view, gfx::Rect src) {
  for (int i = 0; i < 16; ++i) lut[i] = 0x00111111u * static_cast<uint32_t>(i);
  const std::vector<uint8_t> f = frame();
  const int w = view.x * 2 + view.w, h = view.y * 2 + view.h;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  platform::PixelTarget t{pixels.data(), w * 4, 4, w, h};
  for (auto _ : state) {
    gfx::Rect r = sharp ? platform::blitFrameSharp(f.data(), lut, src, view, t)
                        : platform::blitFrame(f.data(), lut, src, view, t);
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
}

const gfx::Rect kWhole{0, 0, gfx::kWidth, gfx::kHeight};
const gfx::Rect kCursor{177, 385, 8, 8};

void BM_WholeScale2xFullFrame(benchmark::State& s) {
  run(s, false, {0, 0, 1280, 960}, kWhole);
}
void BM_FitScale1024FullFrame(benchmark::State& s) {
  run(s, true, {171, 0, 1024, 768}, kWhole);
}
void BM_WholeScale2xCursor(benchmark::State& s) {
  run(s, false, {0, 0, 1280, 960}, kCursor);
}
void BM_FitScale1024Cursor(benchmark::State& s) {
  run(s, true, {171, 0, 1024, 768}, kCursor);
}

BENCHMARK(BM_WholeScale2xFullFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitScale1024FullFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeScale2xCursor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitScale1024Cursor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
