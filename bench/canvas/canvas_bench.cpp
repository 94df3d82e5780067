// Canvas costs on the user-interface thread: layout of the view by segment count, a pan step
// and a draw step on a busy 1920 × 1080 canvas (layout + render, presenting excluded), the first
// frame, grid generation and stroke simplification.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "canvas/grid.h"
#include "scene.h"
#include "theme/palette.h"
#include "tools/strokes.h"

namespace sorvel::canvas {
namespace {

using bench::Scene;
using toolkit::MouseButton;

// Layout after a pan: every line gets new screen end points.
void BM_Layout(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  scene.window->Render();
  float dx = 7;
  for (auto _ : state) {
    const geometry::ViewTransform& view = scene.canvas->View();
    scene.canvas->SetView({view.Offset + Point{dx, 0}, view.Scale});
    dx = -dx;
    state.PauseTiming();
    scene.window->Render();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Layout)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();

// Right-button drag steps of 7 units through the window's input dispatch, each with its frame.
void BM_PanStep(benchmark::State& state) {
  Scene scene(10000);
  scene.window->Render();
  bench::TimePanSteps(state, *scene.window, *scene.canvas);
}
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond);

// A draw-tool drag step that adds one segment, then the frame.
void BM_DrawStep(benchmark::State& state) {
  Scene scene(10000);
  scene.canvas->SetTool(tools::ToolDraw);
  auto& win = *scene.window;
  win.Render();
  win.InjectMouseButton({100, 100}, MouseButton::Primary, true);
  win.InjectMouseMove({110, 100});
  win.Render();
  const size_t segments = scene.canvas->Day().SegmentCount();
  float x = 110, y = 100, dx = 3;
  for (auto _ : state) {
    if (x > 1800 || x < 100) {
      dx = -dx;
      y = y > 1000 ? 100 : y + 5;
    }
    x += dx;
    win.InjectMouseMove({x, y});
    benchmark::DoNotOptimize(win.Render());
  }
  const bool drew = scene.canvas->Day().SegmentCount() > segments;
  win.InjectMouseButton({x, y}, MouseButton::Primary, false);
  if (!drew) state.SkipWithError("the steps drew nothing");
}
BENCHMARK(BM_DrawStep)->Unit(benchmark::kMillisecond);

// Showing a canvas of 10,000 segments for the first time: layout, grid generation and a full render.
void BM_FirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>(10000);
    state.ResumeTiming();
    benchmark::DoNotOptimize(scene->window->Render());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The grid raster of a 1920 × 1080 canvas (two cells larger each way) at device scale 1 and 2.
void BM_GridGeneration(benchmark::State& state) {
  const int scale = int(state.range(0));
  toolkit::Image image((1920 + 60) * scale, (1080 + 60) * scale);
  for (auto _ : state) {
    FillGrid(image, scale, GridSize, theme::GridLine, theme::GridBg);
    benchmark::DoNotOptimize(image.Data());
  }
}
BENCHMARK(BM_GridGeneration)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A 10,000-point hand-drawn-like stroke, as the draw tool collects it (each inner point twice).
void BM_SimplifyStroke(benchmark::State& state) {
  std::mt19937 rng(3);
  std::normal_distribution<float> jitter(0, 0.7f);
  std::vector<Point> points;
  for (int i = 0; points.size() < 10000; ++i) {
    Point p{i * 2.0f + jitter(rng), 200 * std::sin(i / 150.0f) + jitter(rng)};
    points.push_back(p);
    if (points.size() < 10000) points.push_back(p);
  }
  for (auto _ : state) benchmark::DoNotOptimize(tools::SimplifyStroke(points, 3));
}
BENCHMARK(BM_SimplifyStroke)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sorvel::canvas

BENCHMARK_MAIN();
