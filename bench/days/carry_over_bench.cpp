// Carrying unfinished items forward.
// Over ten years of day files (3,650 days of 20 cards), where items are left on one day a year and
// on yesterday, so every file is looked at and eleven are read:
//   BM_GatherFromTenYears  with a store that holds nothing yet, as at the first carry of a session
//   BM_GatherAgain         with the store and the carrier of an earlier carry (undone between
//                          carries): only the files' stamps are looked at
// A carry of 20,000 items of random words (ticked items, bullets and notes between them), the days
// held by the store, and the one undo that takes it back, on every day it touched:
//   BM_Carry20000Items/cards/days  and  BM_Undo20000Items/cards/days, the items on `cards` cards
//   of each of `days` days
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "days/carry_over.h"
#include "search/ten_years.h"
#include "storage/storage.h"
#include "storage/workspace_json.h"
#include "temp_config.h"

namespace sorvel::bench {
namespace {

const dates::DateTime Today = dates::DateTime::Local(2026, 12, 16, 9, 0, 0);
constexpr int ItemsCarried = 20'000;

model::Rect placeAnywhere(const model::Day&, std::string_view) { return {0, 0, 240, 90}; }

days::DayStore newStore() { return days::DayStore({.Clock = [] { return std::chrono::steady_clock::now(); }}); }

// Every unticked item of the day rewritten as carried.
void carryAll(storage::WorkspaceState& state) {
  for (storage::SorvData& card : state.Cards) {
    for (size_t at = 0; (at = card.Content.find("[] ", at)) != std::string::npos;) card.Content.replace(at, 3, "[>] ");
  }
}

// Ten years ending yesterday, items left only on one day a year and on yesterday.
void writeTenYears() {
  const std::string folder = *storage::GetStoragePath();
  std::string document;
  for (int index = 0; index < TenYears; ++index) {
    storage::WorkspaceState state = TenYearsDay(index);
    state.Date = Today.AddDays(index - TenYears).DayText();
    if (index % 365 != 0 && index != TenYears - 1) carryAll(state);
    document.clear();
    storage::EncodeWorkspace(state, document);
    std::ofstream(folder + "/" + state.Date + ".sorvel", std::ios::binary) << document;
  }
}

void BM_GatherFromTenYears(benchmark::State& state) {
  TempConfig config;
  writeTenYears();
  for (auto _ : state) {
    state.PauseTiming();
    days::DayStore store = newStore();
    (void)store.Open(Today);
    days::CarryOver carrier(store);
    state.ResumeTiming();
    auto carried = carrier.Carry(Today, placeAnywhere, Today);
    if (!carried || !*carried || (*carried)->From.size() != 11) state.SkipWithError("not every day carried from");
    benchmark::DoNotOptimize(carried);
  }
}

void BM_GatherAgain(benchmark::State& state) {
  TempConfig config;
  writeTenYears();
  days::DayStore store = newStore();
  (void)store.Open(Today);
  days::CarryOver carrier(store);
  (void)carrier.Carry(Today, placeAnywhere, Today);
  for (auto _ : state) {
    state.PauseTiming();
    store.Undo(Today);
    state.ResumeTiming();
    auto carried = carrier.Carry(Today, placeAnywhere, Today);
    if (!carried || !*carried) state.SkipWithError("nothing carried");
  }
}

// A card of `items` unticked items of random words, each followed now and then by another line.
std::string randomItems(std::mt19937& rng, int items) {
  static constexpr std::array<std::string_view, 16> words = {"call", "plumber", "milk",   "bread", "report", "café",
                                                              "Anna", "dentist", "garden", "taxes", "молоко", "gym",
                                                              "rent", "train",   "lunch",  "notes"};
  static constexpr std::array<std::string_view, 4> others = {"[x] done", "- a note", "plain words", "  [>] gone on"};
  std::uniform_int_distribution<size_t> word(0, words.size() - 1), other(0, others.size() * 2 - 1);
  std::string text;
  for (int item = 0; item < items; ++item) {
    text.append(item > 0 ? "\n" : "").append(item % 3 == 0 ? "  [ ] " : "[] ");
    text.append(words[word(rng)]).append(" ").append(words[word(rng)]);
    if (size_t pick = other(rng); pick < others.size()) text.append("\n").append(others[pick]);
  }
  return text;
}

// The days before today holding 20,000 items on `cards` cards each, held by the store.
struct TwentyThousand {
  TwentyThousand(int cards, int dayCount) : store(newStore()), carrier(store) {
    std::mt19937 rng(7);
    for (int back = 1; back <= dayCount; ++back) {
      const dates::DateTime day = Today.AddDays(-back);
      (void)store.Open(day);
      model::Day& content = *store.Content(day);
      for (int card = 0; card < cards; ++card) {
        const float at = static_cast<float>(card) * 100;
        content.AddCard({content.NewCardID(), randomItems(rng, ItemsCarried / cards / dayCount), {at, at, 240, 90},
                         0, Today});
      }
    }
    (void)store.Open(Today);
  }
  void carry(benchmark::State& state) {
    auto carried = carrier.Carry(Today, placeAnywhere, Today);
    if (!carried || !*carried || (*carried)->Items != ItemsCarried) state.SkipWithError("not every item carried");
  }
  void undo(benchmark::State& state) {
    if (!store.Undo(Today)) state.SkipWithError("nothing to undo");
  }

  TempConfig config;
  days::DayStore store;
  days::CarryOver carrier;
};

void BM_Carry20000Items(benchmark::State& state) {
  TwentyThousand days(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    days.carry(state);
    state.PauseTiming();
    days.undo(state);
    state.ResumeTiming();
  }
}

void BM_Undo20000Items(benchmark::State& state) {
  TwentyThousand days(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    days.carry(state);
    state.ResumeTiming();
    days.undo(state);
  }
}

BENCHMARK(BM_GatherFromTenYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GatherAgain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Carry20000Items)->Args({1, 1})->Args({20, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo20000Items)->Args({1, 1})->Args({20, 10})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::bench

BENCHMARK_MAIN();
