// What the exit copy of a changed day costs the window's thread, at 100,000 and 1,000,000 segments
// (500 cards):
//   BM_CopyItems          what the window's thread does: the day's items copied as records
//   BM_ConvertItems       what the copy's own thread then does: the records turned into what the
//                         day's file holds
//   BM_ConvertDay         the same straight from the day, as the window's thread did it before
#include <benchmark/benchmark.h>

#include "day_fixture.h"
#include "sheet/day_content.h"
#include "sheet/day_file.h"

namespace sorvel::bench {
namespace {

const model::Day& busyDay(int segments) {
  static model::Day hundredThousand, million;
  model::Day& day = segments == 100'000 ? hundredThousand : million;
  if (day.SegmentCount() == 0) FillSpreadDay(day, segments, WallCards, SpreadArea(segments));
  return day;
}

void BM_CopyItems(benchmark::State& state) {
  const model::Day& day = busyDay(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(sheet::RecordsOf(day));
}
BENCHMARK(BM_CopyItems)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ConvertItems(benchmark::State& state) {
  const model::Day& day = busyDay(int(state.range(0)));
  const sheet::DayRecords records = sheet::RecordsOf(day);
  for (auto _ : state) benchmark::DoNotOptimize(sheet::ToWorkspaceState(records, day.View(), "2025-03-07"));
}
BENCHMARK(BM_ConvertItems)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ConvertDay(benchmark::State& state) {
  const model::Day& day = busyDay(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(sheet::ToWorkspaceState(day, day.View(), "2025-03-07"));
}
BENCHMARK(BM_ConvertDay)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::bench

BENCHMARK_MAIN();
