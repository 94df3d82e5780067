// Saving and loading a busy day: 1,000 cards and 100,000 stroke segments. Reports milliseconds per
// operation and MB/s of file bytes, in memory (document only) and through the file system (the
// atomic save with its flush to disk, and the whole load), and the version step a save adds.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "storage/day_summary.h"
#include "storage/storage.h"
#include "storage/versions.h"
#include "storage/workspace_json.h"
#include "system/wall_clock.h"
#include "temp_config.h"

namespace {

using namespace sorvel;
using storage::WorkspaceState;

WorkspaceState busyDay() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-3000.0f, 3000.0f);
  std::uniform_real_distribution<float> step(-6.0f, 6.0f);
  std::uniform_int_distribution<int> words(3, 40);
  const char* lines[] = {"[] call the dentist", "[x] buy milk & eggs", "- notes from <standup>",
                         "plain text line", "[] review \"draft\" v2", "- café with Zoë"};

  WorkspaceState state;
  state.Scale = 1;
  state.OffsetX = -412.5f;
  state.OffsetY = 187.25f;
  const auto created = dates::DateTime::At(system::Now());
  for (int i = 0; i < 1000; ++i) {
    storage::SorvData card;
    card.ID = "card-" + std::to_string(1741352602000000000LL + i * 7919);
    for (int n = words(rng) / 6 + 1; n > 0; --n) {
      card.Content += lines[rng() % std::size(lines)];
      card.Content += '\n';
    }
    card.PosX = static_cast<float>(static_cast<int>(pos(rng)) / 30 * 30);
    card.PosY = static_cast<float>(static_cast<int>(pos(rng)) / 30 * 30);
    card.Width = 150 + 30 * (i % 5);
    card.Height = 90 + 30 * (i % 4);
    card.ColorIdx = i % 6;
    card.CreatedAt = created.AddDays(-(i % 3));
    state.Cards.push_back(std::move(card));
  }
  // Strokes of 25 segments each, wandering from a random start, as the simplifier leaves them.
  float x = 0, y = 0;
  for (int i = 0; i < 100'000; ++i) {
    if (i % 25 == 0) {
      x = pos(rng);
      y = pos(rng);
    }
    const float nx = x + step(rng);
    const float ny = y + step(rng);
    state.Strokes.push_back({x, y, nx, ny, 0, 2, 1 + i / 25});
    x = nx;
    y = ny;
  }
  state.Date = created.DayText();
  return state;
}

const WorkspaceState& day() {
  static const WorkspaceState state = busyDay();
  return state;
}

const std::string& document() {
  static const std::string text = [] {
    std::string out;
    storage::EncodeWorkspace(day(), out);
    return out;
  }();
  return text;
}

void report(benchmark::State& state, size_t bytes) {
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Encode(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    storage::EncodeWorkspace(day(), out);
    benchmark::DoNotOptimize(out.data());
  }
  report(state, out.size());
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
  std::string padded = document();
  padded.append(storage::kJsonPadding, '\0');
  const std::string_view json(padded.data(), document().size());
  for (auto _ : state) {
    WorkspaceState loaded;
    if (auto error = storage::DecodeWorkspacePadded(json, loaded)) {
      state.SkipWithError(error->Message.c_str());
      break;
    }
    benchmark::DoNotOptimize(loaded.Strokes.data());
  }
  report(state, json.size());
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

using bench::TempConfig;

const auto kDay = dates::DateTime::WithOffset(2025, 3, 7, 12, 0, 0, 0, 0);

void BM_SaveWorkspace(benchmark::State& state) {
  TempConfig config;
  for (auto _ : state) {
    if (auto saved = storage::SaveWorkspace(kDay, day()); !saved) {
      state.SkipWithError(saved.error().Message.c_str());
      break;
    }
  }
  report(state, document().size());
}
BENCHMARK(BM_SaveWorkspace)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadWorkspace(benchmark::State& state) {
  TempConfig config;
  if (auto saved = storage::SaveWorkspace(kDay, day()); !saved) {
    state.SkipWithError(saved.error().Message.c_str());
    return;
  }
  for (auto _ : state) {
    auto loaded = storage::LoadWorkspace(kDay);
    if (!loaded) {
      state.SkipWithError(loaded.error().Message.c_str());
      break;
    }
    benchmark::DoNotOptimize(loaded->Strokes.data());
  }
  report(state, document().size());
}
BENCHMARK(BM_LoadWorkspace)->Unit(benchmark::kMillisecond)->UseRealTime();

// The step a save adds before it replaces the busy day's file, with the day's versions at their
// bound (two weeks of saves 11 minutes apart): looking at them, and every 10 minutes keeping one
// (a link) and pruning. Arg 0: a version is not due; 1: one is kept every time.
void BM_VersionStep(benchmark::State& state) {
  TempConfig config;
  const auto folder = storage::GetStoragePath();
  if (auto saved = storage::SaveWorkspace(kDay, day(), kDay); !saved || !folder) {
    state.SkipWithError("cannot save the day");
    return;
  }
  const std::string file = *folder + "/" + kDay.DayText() + ".sorvel";
  constexpr int64_t kStep = 11 * 60;
  int64_t now = kDay.UnixSeconds();
  const auto keep = [&] {
    return storage::KeepVersion(*folder, file, kDay, dates::DateTime::FromUnix(now), storage::KeepWhen::Due);
  };
  for (int i = 0; i < 14 * 24 * 60 * 60 / kStep; ++i, now += kStep) keep();
  const bool due = state.range(0) == 1;
  for (auto _ : state) {
    if (due) now += kStep;
    benchmark::DoNotOptimize(keep());
  }
}
BENCHMARK(BM_VersionStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The check every save makes first: whether another program changed the day's file since it was
// last read or written.
void BM_StampCheck(benchmark::State& state) {
  TempConfig config;
  if (auto saved = storage::SaveWorkspace(kDay, day(), kDay); !saved) {
    state.SkipWithError(saved.error().Message.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(storage::StampDayFiles(std::span(&kDay, 1)));
}
BENCHMARK(BM_StampCheck)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
