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

// The day of `segments` spread out (or all in one screen, with 500 cards), shown with its middle in
// the middle of the window at 100 %, at device scale `scale`.
std::unique_ptr<Scene> spreadScene(int segments, float scale = 1, bool oneScreen = false) {
  auto scene = std::make_unique<Scene>(bench::FullHD, scale);
  const geometry::Extent area = oneScreen ? bench::FullHD : bench::SpreadArea(segments);
  bench::FillSpreadDay(scene->canvas->Day(), segments, int(int64_t(bench::WallCards) * segments / 100'000), area);
  scene->ShowMiddleOf(area);
  scene->window->Render();
  return scene;
}

std::unique_ptr<Scene> sceneFor(const benchmark::State& state) {
  return spreadScene(int(state.range(0)), float(state.range(1)), state.range(2) != 0);
}

void Cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"segments", "scale", "one_screen"})
      ->ArgsProduct({{10'000, 100'000, 1'000'000}, {1, 2}, {0}})
      ->Args({100'000, 1, 1})
      ->Args({100'000, 2, 1})
      ->MeasureProcessCPUTime()
      ->Unit(benchmark::kMillisecond);
}

// One Control+wheel notch about the middle of the window, out (100 % → 91 %) and back in by turns,
// each with its frame, the wheel never resting.
void BM_ZoomStep(benchmark::State& state) {
  auto scene = sceneFor(state);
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

// The sharp frame once a notch's gesture rests, drawn at the new scale.
void BM_ZoomRestFrame(benchmark::State& state) {
  auto scene = sceneFor(state);
  toolkit::Window& win = *scene->window;
  auto& driver = static_cast<toolkit::HeadlessDriver&>(scene->app.GetDriver());
  const toolkit::Point middle{960, 540};
  float notch = -1;
  for (auto _ : state) {
    state.PauseTiming();
    win.InjectScroll(middle, 0, notch, toolkit::ModControl);
    win.Render();
    notch = -notch;
    if (!scene->canvas->ZoomGestureShown()) return state.SkipWithError("the notch was drawn sharp at once");
    state.ResumeTiming();
    driver.Advance(SorvelCanvas::ZoomRest);
    benchmark::DoNotOptimize(win.Render());
  }
}
BENCHMARK(BM_ZoomRestFrame)->Apply(Cases);

// The frame that shows the whole day (Control+9), from 100 %; going back is untimed.
void BM_FitFrame(benchmark::State& state) {
  auto scene = sceneFor(state);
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
BENCHMARK(BM_FitFrame)->Apply(Cases);

}  // namespace
}  // namespace sorvel::canvas

BENCHMARK_MAIN();
