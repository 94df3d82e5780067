// Undo and redo through the real canvas in a headless 1920 × 1080 window, with and without the
// frame that shows them (presenting excluded), on the busy day of 100,000 segments and 500 cards: an erased
// 1,000-segment stroke and an erased card from the middle of the drawing order.
#include <benchmark/benchmark.h>

#include "model/history.h"
#include "scene.h"

namespace sorvel::canvas {
namespace {

// The scene with a history listening to the canvas's day.
struct RecordedScene {
  RecordedScene() : scene(100'000, bench::WallCards), history([] { return model::History::TimePoint{}; }) {
    model::Day& day = scene.canvas->Day();
    day.AddListener([this, &day](const model::Change& change) { history.Record(day, change); });
    scene.window->Render();
  }
  template <class T>
  model::ItemKey middle() const {
    std::vector<model::ItemKey> found;
    for (const auto& [key, item] : scene.canvas->Day().Items())
      if (std::holds_alternative<T>(item)) found.push_back(key);
    return found[found.size() / 2];
  }
  // One undo or redo, and the frame that shows it when `frame`.
  bool replay(bool redo, bool frame) {
    model::Day& day = scene.canvas->Day();
    if (!(redo ? history.Redo(day) : history.Undo(day))) return false;
    if (frame) benchmark::DoNotOptimize(scene.window->Render());
    return true;
  }

  bench::Scene scene;
  model::History history;
};

// range(0): 0 times the undo, 1 the redo; the other half of the pair runs untimed. range(1): 1
// renders a frame after each.
void undoRedo(benchmark::State& state, RecordedScene& r) {
  const bool timeRedo = state.range(0) == 1, frame = state.range(1) == 1;
  for (auto _ : state) {
    if (timeRedo) state.PauseTiming();
    if (!r.replay(false, frame)) return state.SkipWithError("nothing to undo");
    if (timeRedo) state.ResumeTiming();
    else state.PauseTiming();
    if (!r.replay(true, frame)) return state.SkipWithError("nothing to redo");
    if (!timeRedo) state.ResumeTiming();
  }
}

void BM_CanvasUndoRedoErasedStroke(benchmark::State& state) {
  RecordedScene r;
  model::Day& day = r.scene.canvas->Day();
  const model::ItemKey key = r.middle<model::Stroke>();
  std::vector<model::Segment> segments;
  for (const model::Stroke& s : bench::RandomWalkStrokes(1000, bench::FullHD, 3))
    segments.insert(segments.end(), s.Segments.begin(), s.Segments.end());
  day.ReplaceSegments(key, segments);
  day.RemoveStroke(key);
  r.scene.window->Render();
  undoRedo(state, r);
}
BENCHMARK(BM_CanvasUndoRedoErasedStroke)->ArgNames({"redo", "frame"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_CanvasUndoRedoErasedCard(benchmark::State& state) {
  RecordedScene r;
  r.scene.canvas->Day().RemoveCard(r.middle<model::Card>());
  r.scene.window->Render();
  undoRedo(state, r);
}
BENCHMARK(BM_CanvasUndoRedoErasedCard)->ArgNames({"redo", "frame"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::canvas

BENCHMARK_MAIN();
