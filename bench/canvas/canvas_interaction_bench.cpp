// Tool steps on the real canvas at 10,000 and 100,000 segments over the same 1920 × 1080 window,
// through the window's input injection, each followed by its frame (presenting excluded): an erase
// drag step that finds nothing, one that erases a stroke, and a select drag step that moves a card.
#include <benchmark/benchmark.h>

#include "scene.h"
#include "tools/erase_tool.h"

namespace sorvel::canvas {
namespace {

using bench::Scene;
using toolkit::MouseButton;

constexpr geometry::Rect Window{0, 0, bench::FullHD.Width, bench::FullHD.Height};

void BM_EraseStepHitsNothing(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  scene.canvas->SetTool(tools::ToolErase);
  auto& win = *scene.window;
  win.Render();
  // The view is unpanned at scale 1, so these world points are also window points.
  const auto points = bench::EmptyPoints(scene.canvas->Day(), tools::EraseTool::Reach, Window, 64);
  if (points.size() < 2) return state.SkipWithError("no empty points");
  win.InjectMouseButton(points[0], MouseButton::Primary, true);
  size_t i = 1;
  for (auto _ : state) {
    win.InjectMouseMove(points[i++ % points.size()]);
    benchmark::DoNotOptimize(win.Render());
  }
  win.InjectMouseButton(points[(i - 1) % points.size()], MouseButton::Primary, false);
  if (scene.canvas->Day().SegmentCount() != size_t(state.range(0))) state.SkipWithError("erased something");
}
BENCHMARK(BM_EraseStepHitsNothing)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The pointer lands on a line and its whole stroke goes; putting it back is not timed.
void BM_EraseStepErasesStroke(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  scene.canvas->SetTool(tools::ToolErase);
  model::Day& day = scene.canvas->Day();
  auto& win = *scene.window;
  win.Render();
  // The middle of 64 strokes taken evenly through the drawing order.
  std::vector<geometry::Point> targets;
  const auto& items = day.Items();
  for (size_t n = 0, step = items.size() / 64; n < 64; ++n) {
    const auto& segments = std::get<model::Stroke>(std::next(items.begin(), long(n * step))->second).Segments;
    targets.push_back(segments[segments.size() / 2].P1);
  }
  const auto rest = bench::EmptyPoints(day, tools::EraseTool::Reach, Window, 2);
  if (rest.size() < 2) return state.SkipWithError("no empty points");
  win.InjectMouseButton(rest[0], MouseButton::Primary, true);
  win.InjectMouseMove(rest[1]);
  if (day.SegmentCount() != size_t(state.range(0))) return state.SkipWithError("erased at the start");
  bench::TimeStrokeErasures(state, *scene.canvas, win, targets);
  win.InjectMouseButton(rest[1], MouseButton::Primary, false);
}
BENCHMARK(BM_EraseStepErasesStroke)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A card among 500 picked up with the select tool and dragged one cell right, then back, per step.
void BM_CardMoveStep(benchmark::State& state) {
  Scene scene(int(state.range(0)), bench::WallCards);
  auto& win = *scene.window;
  win.Render();
  const geometry::Point grip{960, 540};
  const auto card = sheet::card::CardAt(scene.canvas->Day(), grip);
  if (!card) return state.SkipWithError("no card under the pointer");
  bench::TimeCardMoves(state, win, scene.canvas->Day(), *card, grip);
}
BENCHMARK(BM_CardMoveStep)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::canvas

BENCHMARK_MAIN();
