// Merging another version of the busy day (100,000 segments, 500 cards) into the held one:
//   BM_MergeBusyDay          both sides edited 20 cards' text (5 of them the same lines), moved 20
//                            strokes and added 50 strokes of their own: the merge worked out
//   BM_MergeAndApplyBusyDay  the same, and the merged day made the held one as one undo step
//   BM_CheckUnchangedFile    the day's file written again by another program with nothing changed:
//                            read, merged, and nothing to do
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "day_fixture.h"
#include "days/day_merge.h"
#include "days/day_store.h"
#include "model/history.h"
#include "storage/storage.h"
#include "temp_config.h"

namespace sorvel::bench {
namespace {

constexpr int BusySegments = 100'000;

// One side's edits of the busy day: `from` picks its cards and strokes, `added` strokes of its own.
sheet::DayRecords edited(sheet::DayRecords records, int from, int64_t firstNewID, const char* line) {
  for (int i = 0; i < 20; ++i) {
    // The first five cards each side edits are the same cards, and the same line of them.
    model::Card& card = records.Cards[i < 5 ? i : from + i];
    card.Text = line + card.Text.substr(card.Text.find('\n'));
  }
  for (int i = 0; i < 20; ++i) {
    for (model::Segment& s : records.Strokes[from + i].Segments) s = {{s.P1.X + 30, s.P1.Y}, {s.P2.X + 30, s.P2.Y}};
  }
  for (int i = 0; i < 50; ++i) {
    model::Stroke stroke = records.Strokes[i];
    stroke.ID = firstNewID + i;
    records.Strokes.push_back(std::move(stroke));
  }
  return records;
}

struct Versions {
  sheet::DayRecords Base, Ours, Theirs;
};

const Versions& busyVersions() {
  static const Versions versions = [] {
    model::Day day;
    FillDay(day, BusySegments, WallCards);
    sheet::DayRecords base = days::RecordsOf(day);
    const int64_t next = day.NextStrokeID();
    return Versions{base, edited(base, 100, next, "[] ours"), edited(base, 300, next + 50, "[] theirs")};
  }();
  return versions;
}

void fill(model::Day& day, const sheet::DayRecords& records) {
  for (const model::Card& card : records.Cards) day.AddCard(card);
  for (const model::Stroke& stroke : records.Strokes) day.AddStroke(stroke);
}

void BM_MergeBusyDay(benchmark::State& state) {
  const Versions& v = busyVersions();
  model::Day ours;
  fill(ours, v.Ours);
  for (auto _ : state) benchmark::DoNotOptimize(days::MergeDay(v.Base, ours, v.Theirs));
}
BENCHMARK(BM_MergeBusyDay)->Unit(benchmark::kMillisecond);

void BM_MergeAndApplyBusyDay(benchmark::State& state) {
  const Versions& v = busyVersions();
  std::unique_ptr<model::Day> ours;
  std::unique_ptr<model::History> history;
  for (auto _ : state) {
    // The last iteration's day goes while the clock stands.
    state.PauseTiming();
    history = std::make_unique<model::History>([] { return std::chrono::steady_clock::now(); });
    ours = std::make_unique<model::Day>();
    fill(*ours, v.Ours);
    ours->AddListener([day = ours.get(), steps = history.get()](const model::Change& change) { steps->Record(*day, change); });
    state.ResumeTiming();
    days::ApplyMerge(*ours, days::MergeDay(v.Base, *ours, v.Theirs));
  }
}
BENCHMARK(BM_MergeAndApplyBusyDay)->Unit(benchmark::kMillisecond);

void BM_CheckUnchangedFile(benchmark::State& state) {
  TempConfig config;
  const dates::DateTime date = dates::DateTime::Local(2026, 12, 16, 9, 0, 0);
  days::DayStore store({.Clock = [] { return std::chrono::steady_clock::now(); }});
  if (!store.Open(date)) {
    state.SkipWithError("cannot open the day");
    return;
  }
  fill(*store.Content(date), busyVersions().Base);
  if (!store.Save(date, date)) {
    state.SkipWithError("cannot save the day");
    return;
  }
  const std::filesystem::path file = *storage::FindStoragePath() + "/" + date.DayText() + ".sorvel";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
    state.ResumeTiming();
    auto merged = store.MergeFile(date);
    if (!merged || merged->Changed) state.SkipWithError("the unchanged file changed the day");
  }
}
BENCHMARK(BM_CheckUnchangedFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::bench

BENCHMARK_MAIN();
