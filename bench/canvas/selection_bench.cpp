// The selection on a busy day (strokes and cards at the density of 100,000 segments over 3 × 3
// screens) in a 1920 × 1080 window, each step followed by its frame (presenting excluded): a drag
// step of the selection rectangle, a move step of 1,000 selected strokes (50,000 segments; all 200
// of the 10,000-segment day), a copy
// and paste of them, and Ctrl+A.
#include <benchmark/benchmark.h>

#include "scene.h"
#include "tools/sheet_edits.h"

namespace sorvel::canvas {
namespace {

using bench::Scene;
using toolkit::MouseButton;

constexpr int SelectedStrokes = 1'000;

// The day spread over as many screens as its segments need, the window on its middle.
struct SpreadScene : Scene {
  explicit SpreadScene(int segments, float scale = 1) : Scene(bench::FullHD, scale) {
    const geometry::Extent area = bench::SpreadArea(segments);
    bench::FillSpreadDay(canvas->Day(), segments, int(int64_t(500) * segments / 100'000), area);
    ShowMiddleOf(area);
    window->Render();
  }

  // The first strokes of the drawing order, spread over the whole day.
  model::ItemKeys firstStrokes(int count) const {
    model::ItemKeys keys;
    for (const auto& [key, item] : canvas->Day().Items()) {
      if (std::holds_alternative<model::Stroke>(item) && int(keys.size()) < count) keys.insert(key);
    }
    return keys;
  }
};

void BM_RectangleSelectStep(benchmark::State& state) {
  SpreadScene scene(int(state.range(0)), float(state.range(1)));
  auto& win = *scene.window;
  win.InjectMouseButton({200, 150}, MouseButton::Primary, true, toolkit::ModShift);
  win.InjectMouseMove({900, 500});
  win.Render();
  if (scene.canvas->Selection().empty()) return state.SkipWithError("the rectangle selected nothing");
  float x = 900, dx = 7;
  for (auto _ : state) {
    if (x > 1700 || x < 300) dx = -dx;
    x += dx;
    win.InjectMouseMove({x, 500 + (x - 900) / 3});
    benchmark::DoNotOptimize(win.Render());
  }
  win.InjectMouseButton({x, 500}, MouseButton::Primary, false, toolkit::ModShift);
  state.counters["selected"] = double(scene.canvas->Selection().size());
}
BENCHMARK(BM_RectangleSelectStep)
    ->ArgNames({"segments", "scale"})
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

// Picked up by one of its strokes and dragged a cell right, then back, per step.
void BM_SelectionMoveStep(benchmark::State& state) {
  SpreadScene scene(int(state.range(0)), float(state.range(1)));
  auto& win = *scene.window;
  scene.canvas->SetSelection(scene.firstStrokes(SelectedStrokes));
  // All of them on a day of fewer.
  const size_t selected = scene.canvas->Selection().size();
  // A point of a selected stroke inside the window, to press on.
  const geometry::Rect shown = scene.Shown();
  std::optional<geometry::Point> grip;
  for (model::ItemKey key : scene.canvas->Selection()) {
    const geometry::Point p = scene.canvas->Day().FindStroke(key)->Segments[25].P1;
    if (!grip && shown.Contains(p) && !sheet::card::CardAt(scene.canvas->Day(), p)) grip = scene.canvas->WorldToScreen(p);
  }
  if (!grip) return state.SkipWithError("no selected stroke in the window");
  win.Render();
  win.InjectMouseButton(*grip, MouseButton::Primary, true);
  win.InjectMouseMove(*grip + geometry::Point{4, 0});
  win.Render();
  float dx = 30;
  geometry::Point at = *grip + geometry::Point{4, 0};
  for (auto _ : state) {
    at.X += dx;
    dx = -dx;
    win.InjectMouseMove(at);
    benchmark::DoNotOptimize(win.Render());
  }
  win.InjectMouseButton(at, MouseButton::Primary, false);
  if (scene.canvas->Selection().size() != selected) state.SkipWithError("the selection changed");
}
BENCHMARK(BM_SelectionMoveStep)
    ->ArgNames({"segments", "scale"})
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

// Ctrl+C then Ctrl+V at the pointer, with the frame; the pasted copies are removed untimed.
void BM_CopyPaste(benchmark::State& state) {
  SpreadScene scene(int(state.range(0)));
  auto& win = *scene.window;
  const model::ItemKeys originals = scene.firstStrokes(SelectedStrokes);
  win.InjectMouseMove({900, 500});
  tools::SheetClipboard clipboard;
  for (auto _ : state) {
    scene.canvas->SetSelection(originals);
    clipboard.Copy(*scene.canvas);
    clipboard.Paste(*scene.canvas, {});
    benchmark::DoNotOptimize(win.Render());
    state.PauseTiming();
    if (scene.canvas->Selection().size() != originals.size()) return state.SkipWithError("the paste went wrong");
    sheet::RemoveItems(scene.canvas->Day(), scene.canvas->Selection());
    win.Render();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyPaste)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SelectAll(benchmark::State& state) {
  SpreadScene scene(int(state.range(0)));
  auto& win = *scene.window;
  for (auto _ : state) {
    tools::SelectAll(*scene.canvas);
    benchmark::DoNotOptimize(win.Render());
    state.PauseTiming();
    tools::ClearSelection(*scene.canvas);
    win.Render();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SelectAll)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::canvas

BENCHMARK_MAIN();
