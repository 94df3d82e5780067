// What undo and redo cost on a busy day of 100,000 segments and 500 cards: putting back and taking
// away again an erased 1,000-segment stroke, an erased card from the middle of the drawing order and
// 100 strokes erased in one step, and the memory 1,000 typing steps hold.
#include <benchmark/benchmark.h>

#include <memory>

#include "day_fixture.h"
#include "live_heap_bytes.h"
#include "model/history.h"

namespace sorvel::model {
namespace {

using namespace std::chrono_literals;

// The busy day with its history listening, on a clock the benchmark moves.
struct RecordedDay {
  RecordedDay() : history([this] { return now; }) {
    bench::FillDay(day, 100'000, bench::WallCards);
    day.AddListener([this](const Change& change) { history.Record(day, change); });
  }
  // The middle one of the items of type T, in drawing order.
  template <class T>
  ItemKey middle() const {
    std::vector<ItemKey> found;
    for (const auto& [key, item] : day.Items())
      if (std::holds_alternative<T>(item)) found.push_back(key);
    return found[found.size() / 2];
  }

  History::TimePoint now{};
  Day day;
  History history;
};

// range(0): 0 times the undo, 1 the redo; the other half of the pair runs untimed.
void undoRedo(benchmark::State& state, RecordedDay& r) {
  const bool timeRedo = state.range(0) == 1;
  for (auto _ : state) {
    if (timeRedo) state.PauseTiming();
    if (!r.history.Undo(r.day)) return state.SkipWithError("nothing to undo");
    if (timeRedo) state.ResumeTiming();
    else state.PauseTiming();
    if (!r.history.Redo(r.day)) return state.SkipWithError("nothing to redo");
    if (!timeRedo) state.ResumeTiming();
  }
}

void BM_UndoRedoErasedStroke(benchmark::State& state) {
  RecordedDay r;
  const ItemKey key = r.middle<Stroke>();
  std::vector<Segment> segments;
  for (const Stroke& s : bench::RandomWalkStrokes(1000, bench::FullHD, 3)) segments.insert(segments.end(), s.Segments.begin(), s.Segments.end());
  r.day.ReplaceSegments(key, segments);
  r.day.RemoveStroke(key);
  undoRedo(state, r);
}
BENCHMARK(BM_UndoRedoErasedStroke)->ArgName("redo")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_UndoRedoErasedCard(benchmark::State& state) {
  RecordedDay r;
  r.day.RemoveCard(r.middle<Card>());
  undoRedo(state, r);
}
BENCHMARK(BM_UndoRedoErasedCard)->ArgName("redo")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// An eraser sweep: one step taking 100 strokes from all through the drawing order.
void BM_UndoRedoErasedSweep(benchmark::State& state) {
  RecordedDay r;
  std::vector<ItemKey> strokes;
  for (const auto& [key, item] : r.day.Items())
    if (std::holds_alternative<Stroke>(item)) strokes.push_back(key);
  r.day.BeginStep();
  for (size_t i = 0; i < 100; ++i) r.day.RemoveStroke(strokes[i * strokes.size() / 100]);
  r.day.EndStep();
  undoRedo(state, r);
}
BENCHMARK(BM_UndoRedoErasedSweep)->ArgName("redo")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 1,000 characters typed into one card with pauses between them, each its own step.
void BM_TypingStepsMemory(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto r = std::make_unique<RecordedDay>();
    const ItemKey key = r->template middle<Card>();
    state.ResumeTiming();
    const long long before = bench::LiveHeapBytes();
    for (int i = 0; i < 1000; ++i) {
      r->now += 2s;
      r->day.SetCardText(key, r->day.FindCard(key)->Text + "x");
    }
    state.counters["live_bytes"] = double(bench::LiveHeapBytes() - before);
    state.counters["counted_bytes"] = double(r->history.Bytes());
    state.counters["steps"] = double(r->history.UndoCount());
    state.PauseTiming();
    r.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TypingStepsMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace sorvel::model

BENCHMARK_MAIN();
