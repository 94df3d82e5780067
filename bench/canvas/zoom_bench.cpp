// Zooming a busy day on the real canvas in a headless 1920 × 1080 window: 10,000, 100,000 and
// 1,000,000 segments (with 50, 500 and 5,000 cards) spread at the density of 100,000 over 3 × 3
// screens, so the window always shows about the same amount. Every zoom goes through the window's
// input dispatch and is followed by its frame (presenting excluded). CPU time is the whole
// process's, since the rasterizer shares rows with a worker thread.
#include <benchmark/benchmark.h>

#include <memory>

#include "canvas/zoom.h"
#include "scene.h"

namespace sorvel::canvas {
namespace {

using bench::Scene;

// The day of `segments` spread out, shown with its middle in the middle of the window at 100 %.
std::unique_ptr<Scene> spreadScene(int segments) {
  auto scene = std::make_unique<Scene>();
  const geometry::Extent area = bench::SpreadArea(segments);
  bench::FillSpreadDay(scene->canvas->Day(), segments, int(int64_t(bench::WallCards) * segments / 100'000), area);
  scene->ShowMiddleOf(area);
  scene->window->Render();
  return scene;
}

void Cases(benchmark::internal::Benchmark* b) {
  b->ArgName("segments")->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

// One Control+wheel notch about the middle of the window, out (100 % → 91 %) and back in by turns,
// each with its frame.
void BM_ZoomStep(benchmark::State& state) {
  auto scene = spreadScene(int(state.range(0)));
  toolkit::Window& win = *scene->window;
  const toolkit::Point middle{960, 540};
  win.InjectScroll(middle, 0, -1, toolkit::ModControl);
  win.Render();
  if (scene->canvas->View().Scale != ScaleAfterNotches(1, -1)) return state.SkipWithError("the wheel did not zoom");
  float notch = 1;
  for (auto _ : state) {
    win.InjectScroll(middle, 0, notch, toolkit::ModControl);
    benchmark::DoNotOptimize(win.Render());
    notch = -notch;
  }
}
BENCHMARK(BM_ZoomStep)->Apply(Cases);

// The frame that shows the whole day (Control+9), from 100 %; going back is untimed.
void BM_FitFrame(benchmark::State& state) {
  auto scene = spreadScene(int(state.range(0)));
  toolkit::Window& win = *scene->window;
  const geometry::ViewTransform home = scene->canvas->View();
  for (auto _ : state) {
    scene->canvas->ZoomToFit();
    benchmark::DoNotOptimize(win.Render());
    state.PauseTiming();
    state.counters["scale"] = scene->canvas->View().Scale;
    scene->canvas->SetView(home);
    win.Render();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FitFrame)->Arg(100'000)->Arg(1'000'000)->ArgName("segments")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::canvas

BENCHMARK_MAIN();
