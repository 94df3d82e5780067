// Carrying unfinished items forward over ten years of day files (3,650 days of 20 cards), with a
// store that holds nothing yet, as at the first carry of a session:
//   BM_CarryFromYesterday  the day before has items: one file is read
//   BM_CarryFromTheOldest  every day but the oldest has carried all its items already, so every
//                          file is looked at before the oldest is read
//   BM_CarryAgain          the same with the store and the carrier of an earlier carry (undone
//                          between carries): only the files' stamps are looked at
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "days/carry_over.h"
#include "search/ten_years.h"
#include "storage/storage.h"
#include "storage/workspace_json.h"
#include "temp_config.h"

namespace sorvel::bench {
namespace {

const dates::DateTime Today = dates::DateTime::Local(2026, 12, 16, 9, 0, 0);

// Every unticked item of the day rewritten as carried.
void carryAll(storage::WorkspaceState& state) {
  for (storage::SorvData& card : state.Cards) {
    for (size_t at = 0; (at = card.Content.find("[] ", at)) != std::string::npos;) card.Content.replace(at, 3, "[>] ");
  }
}

// Ten years ending yesterday; with `onlyOldestOpen` only the oldest day keeps unticked items.
void writeDays(bool onlyOldestOpen) {
  const std::string folder = *storage::GetStoragePath();
  std::string document;
  for (int index = 0; index < TenYears; ++index) {
    storage::WorkspaceState state = TenYearsDay(index);
    state.Date = Today.AddDays(index - TenYears).DayText();
    if (onlyOldestOpen && index > 0) carryAll(state);
    document.clear();
    storage::EncodeWorkspace(state, document);
    std::ofstream(folder + "/" + state.Date + ".sorvel", std::ios::binary) << document;
  }
}

void carryOnce(benchmark::State& state, bool onlyOldestOpen) {
  TempConfig config;
  writeDays(onlyOldestOpen);
  for (auto _ : state) {
    state.PauseTiming();
    days::DayStore store({.Clock = [] { return std::chrono::steady_clock::now(); }});
    (void)store.Open(Today);
    days::CarryOver carrier(store);
    state.ResumeTiming();
    auto carried = carrier.Carry(Today, [](size_t) { return model::Rect{0, 0, 240, 90}; }, Today);
    if (!carried || !*carried) state.SkipWithError("nothing carried");
    benchmark::DoNotOptimize(carried);
  }
}

void BM_CarryAgain(benchmark::State& state) {
  TempConfig config;
  writeDays(true);
  days::DayStore store({.Clock = [] { return std::chrono::steady_clock::now(); }});
  (void)store.Open(Today);
  days::CarryOver carrier(store);
  auto place = [](size_t) { return model::Rect{0, 0, 240, 90}; };
  (void)carrier.Carry(Today, place, Today);
  for (auto _ : state) {
    state.PauseTiming();
    store.Undo(Today);
    state.ResumeTiming();
    auto carried = carrier.Carry(Today, place, Today);
    if (!carried || !*carried) state.SkipWithError("nothing carried");
  }
}

void BM_CarryFromYesterday(benchmark::State& state) { carryOnce(state, false); }
void BM_CarryFromTheOldest(benchmark::State& state) { carryOnce(state, true); }

BENCHMARK(BM_CarryFromYesterday)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarryFromTheOldest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarryAgain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::bench

BENCHMARK_MAIN();
