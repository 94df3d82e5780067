// What the day model's area index costs per interaction, at 10,000 and 100,000 segments over the
// same 1920 × 1080 area: the lookups behind an erase step and a card pick, a card move, erasing a
// stroke, and gathering everything a window shows. A third case spreads the 100,000 segments over
// ten times the area, as thinly as the 10,000, to tell the day's size from how crowded it is.
#include <benchmark/benchmark.h>

#include <cmath>

#include "day_fixture.h"

namespace sorvel::model {
namespace {

using bench::FullHD;

// range(0) segments over range(1) times the 1920 × 1080 area.
Extent spread(const benchmark::State& state) {
  const float side = std::sqrt(float(state.range(1)));
  return {FullHD.Width * side, FullHD.Height * side};
}

void sizes(benchmark::internal::Benchmark* b) { b->Args({10'000, 1})->Args({100'000, 1})->Args({100'000, 10}); }

// The erase tool's reach at scale 1, world units.
constexpr float Reach = 10;

// An erase step where the pointer finds neither a card nor a line within reach.
void BM_EraseStepHitsNothing(benchmark::State& state) {
  Day day;
  bench::FillDay(day, int(state.range(0)), 0, 7, spread(state));
  const Extent area = spread(state);
  const auto points = bench::EmptyPoints(day, Reach, {0, 0, area.Width, area.Height}, 64);
  if (points.empty()) return state.SkipWithError("no empty point");
  size_t i = 0;
  for (auto _ : state) {
    const Point p = points[i++ % points.size()];
    auto card = sheet::card::CardAt(day, p);
    auto segment = sheet::stroke::SegmentNear(day, p, Reach);
    benchmark::DoNotOptimize(card);
    benchmark::DoNotOptimize(segment);
    if (card || segment) return state.SkipWithError("hit something");
  }
  state.counters["points"] = double(points.size());
}
BENCHMARK(BM_EraseStepHitsNothing)->Apply(sizes)->Unit(benchmark::kNanosecond);

// The topmost of the overlapping cards under a point, with strokes over them.
void BM_CardAt(benchmark::State& state) {
  Day day;
  bench::FillDay(day, int(state.range(0)), bench::WallCards, 7, spread(state));
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> x(0, 1875), y(0, 1020);
  std::vector<Point> points(64);
  for (Point& p : points) p = {x(rng), y(rng)};
  size_t i = 0;
  for (auto _ : state) {
    auto card = sheet::card::CardAt(day, points[i++ % points.size()]);
    benchmark::DoNotOptimize(card);
    if (!card) return state.SkipWithError("missed the wall");
  }
}
BENCHMARK(BM_CardAt)->Apply(sizes)->Unit(benchmark::kNanosecond);

// One cell to the right and back, each card in turn: the pair of moves a select drag makes.
void BM_CardMovePair(benchmark::State& state) {
  Day day;
  bench::FillDay(day, int(state.range(0)), bench::WallCards, 7, spread(state));
  std::vector<std::pair<ItemKey, Rect>> cards;
  for (const auto& [key, item] : day.Items())
    if (auto card = std::get_if<Card>(&item)) cards.push_back({key, card->Area});
  size_t i = 0;
  for (auto _ : state) {
    const auto& [key, area] = cards[i++ % cards.size()];
    day.MoveCard(key, {area.X + 30, area.Y, area.Width, area.Height});
    day.MoveCard(key, area);
  }
}
BENCHMARK(BM_CardMovePair)->Apply(sizes)->Unit(benchmark::kNanosecond);

// Erasing a 50-segment stroke and putting it back at its old key, so the day keeps its size.
void BM_EraseStrokePair(benchmark::State& state) {
  Day day;
  bench::FillDay(day, int(state.range(0)), 0, 7, spread(state));
  std::vector<std::pair<ItemKey, Stroke>> strokes;
  for (const auto& [key, item] : day.Items()) strokes.push_back({key, std::get<Stroke>(item)});
  size_t i = 0;
  for (auto _ : state) {
    const auto& [key, stroke] = strokes[i++ % strokes.size()];
    day.RemoveStroke(key);
    benchmark::DoNotOptimize(day.AddStroke(stroke, key));
  }
  if (day.SegmentCount() != size_t(state.range(0))) state.SkipWithError("the day changed size");
}
BENCHMARK(BM_EraseStrokePair)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// Everything a 1920 × 1080 window shows, in drawing order: the whole day unless it is spread.
void BM_ItemsMeetingWindow(benchmark::State& state) {
  Day day;
  bench::FillDay(day, int(state.range(0)), bench::WallCards, 7, spread(state));
  size_t found = 0;
  for (auto _ : state) {
    auto items = day.ItemsMeeting({0, 0, FullHD.Width, FullHD.Height});
    found = items.size();
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["items"] = double(found);
}
BENCHMARK(BM_ItemsMeetingWindow)->Apply(sizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::model

BENCHMARK_MAIN();
