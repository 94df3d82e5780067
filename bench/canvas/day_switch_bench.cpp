// Moving to another busy day as the program does (open the other in the day store, show it on the
// canvas, first frame, then save the day left), and starting up on today's busy file (new canvas,
// open, first frame), with real day files in a throw-away configuration folder. A day visited
// earlier comes from the store's memory; a cold switch reads the other day's file and writes the
// changed day left once the first frame is drawn. The parts are counters: thread CPU ms, wall ms for
// the write, whose flush to disk is mostly waiting, and wall ms to the first frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <variant>

#include "days/day_store.h"
#include "sheet/day_file.h"
#include "scene.h"
#include "storage/storage.h"
#include "system/memory.h"
#include "system/wall_clock.h"
#include "temp_config.h"

namespace sorvel::canvas {
namespace {

using bench::Scene;

// Thread CPU time and wall time of the parts of an iteration, summed over iterations.
class Parts {
 public:
  void Start() {
    cpu_ = cpuNow();
    wall_ = std::chrono::steady_clock::now();
  }
  // Adds the time since Start, or since the previous Stop, to the named part.
  void Stop(benchmark::State& state, const char* name, bool wall = false) {
    const double cpu = cpuNow();
    const auto now = std::chrono::steady_clock::now();
    state.counters[std::string(name) + "_cpu_ms"] += (cpu - cpu_) * 1e3;
    if (wall) state.counters[std::string(name) + "_wall_ms"] += std::chrono::duration<double, std::milli>(now - wall_).count();
    cpu_ = cpu;
    wall_ = now;
  }
  static void Average(benchmark::State& state) {
    for (auto& [name, counter] : state.counters) counter.flags = benchmark::Counter::kAvgIterations;
  }

 private:
  static double cpuNow() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
  }
  double cpu_ = 0;
  std::chrono::steady_clock::time_point wall_;
};

const auto DayA = dates::DateTime::WithOffset(2025, 3, 7, 12, 0, 0, 0, 0);
const auto DayB = DayA.AddDays(1);

days::DayStore::Settings storeSettings() {
  return {.Clock = [] { return std::chrono::steady_clock::now(); }};
}

// Writes the busy day (its strokes from `seed`) as the file of `date`, through the program's own
// conversion and save.
bool writeDay(const dates::DateTime& date, int segments, unsigned seed) {
  model::Day day;
  bench::FillDay(day, segments, bench::WallCards, seed);
  return storage::SaveWorkspace(date, sheet::ToWorkspaceState(day, {}, date.DayText())).has_value();
}

// The switch the program makes from `shown` to `target`, timed in parts; false when it failed.
bool switchDay(benchmark::State& state, Parts& parts, days::DayStore& store, Scene& scene,
               const dates::DateTime& shown, const dates::DateTime& target) {
  parts.Start();
  const auto start = std::chrono::steady_clock::now();
  const bool opened = store.Open(target).has_value();
  parts.Stop(state, "open");
  if (!opened) return false;
  scene.canvas->ShowDay(store.Content(target));
  parts.Stop(state, "show");
  benchmark::DoNotOptimize(scene.window->Render());
  parts.Stop(state, "frame");
  state.counters["to_first_frame_wall_ms"] +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // In the parts the auto-save splits a large day's save into: the window's thread takes the day's
  // records and later the outcome, another thread writes.
  auto begun = store.BeginSave(shown, dates::DateTime::At(system::Now()));
  parts.Stop(state, "save_begin");
  bool saved = std::holds_alternative<days::DayStore::SaveWork>(begun) ||
               std::get<std::expected<days::SaveReport, storage::Error>>(begun).has_value();
  if (auto* work = std::get_if<days::DayStore::SaveWork>(&begun)) {
    auto written = days::DayStore::Write(*work);
    parts.Stop(state, "write", true);
    saved = store.FinishSave(std::move(*work), std::move(written)).has_value();
    parts.Stop(state, "save_finish");
  }
  return saved && &scene.canvas->Day() == store.Content(target).get();
}

// Back and forth between two busy days the store already holds, as after visiting both: nothing
// to write, nothing to read. Target: under 20 ms to the first frame at 100,000 segments.
void BM_SwitchToVisitedDay(benchmark::State& state) {
  const int segments = int(state.range(0));
  bench::TempConfig config;
  if (!writeDay(DayA, segments, 7) || !writeDay(DayB, segments, 8)) return state.SkipWithError("could not write the days");
  days::DayStore store(storeSettings());
  if (!store.Open(DayB) || !store.Open(DayA)) return state.SkipWithError("could not open the days");
  Scene scene;
  scene.canvas->ShowDay(store.Content(DayA));
  scene.Show();
  scene.window->Render();

  Parts parts;
  bool onA = true;
  for (auto _ : state) {
    const auto& shown = onA ? DayA : DayB;
    const auto& target = onA ? DayB : DayA;
    if (!switchDay(state, parts, store, scene, shown, target) || scene.canvas->Day().SegmentCount() != size_t(segments))
      return state.SkipWithError("the switch failed");
    onA = !onA;
  }
  if (store.IsDirty(DayA) || store.IsDirty(DayB)) state.SkipWithError("switching changed a day");
  Parts::Average(state);
}
BENCHMARK(BM_SwitchToVisitedDay)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// From a changed busy day to one not visited yet: the shown day is written, the other read from
// its file. Each iteration starts, untimed, from a fresh store that holds only the shown day, read
// from its file and then changed (one card moved a cell). Target: under 150 ms to the first frame at
// 100,000 segments.
void BM_ColdSwitch(benchmark::State& state) {
  const int segments = int(state.range(0));
  bench::TempConfig config;
  if (!writeDay(DayA, segments, 7) || !writeDay(DayB, segments, 8)) return state.SkipWithError("could not write the days");
  Scene scene;
  scene.Show();

  Parts parts;
  float shift = 30;
  for (auto _ : state) {
    state.PauseTiming();
    auto store = std::make_unique<days::DayStore>(storeSettings());
    if (!store->Open(DayA)) return state.SkipWithError("could not open the shown day");
    model::Day& shown = *store->Content(DayA);
    const model::ItemKey card = shown.Items().begin()->first;
    if (!shown.FindCard(card)) return state.SkipWithError("the day starts with no card");
    geometry::Rect area = shown.FindCard(card)->Area;
    area.X += shift;
    shift = -shift;
    shown.MoveCard(card, area);
    scene.canvas->ShowDay(store->Content(DayA));
    scene.window->Render();
    state.ResumeTiming();

    const bool switched = switchDay(state, parts, *store, scene, DayA, DayB);

    state.PauseTiming();
    if (!switched || store->IsDirty(DayA) || scene.canvas->Day().SegmentCount() != size_t(segments))
      return state.SkipWithError("the switch failed");
    store.reset();
    state.ResumeTiming();
  }
  Parts::Average(state);
}
BENCHMARK(BM_ColdSwitch)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_StartUpToFirstFrame(benchmark::State& state) {
  const int segments = int(state.range(0));
  bench::TempConfig config;
  const auto today = dates::DateTime::At(system::Now());
  if (!writeDay(today, segments, 7)) return state.SkipWithError("could not write today");
  Parts parts;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    state.ResumeTiming();
    parts.Start();
    auto store = std::make_unique<days::DayStore>(storeSettings());
    auto canvas = NewSorvelCanvas();
    const bool opened = store->Open(today).has_value();
    parts.Stop(state, "open");
    if (opened) canvas->ShowDay(store->Content(today));
    scene->window->SetContent(canvas);
    scene->window->Show();
    benchmark::DoNotOptimize(scene->window->Render());
    parts.Stop(state, "frame");
    state.PauseTiming();
    if (!opened || canvas->Day().SegmentCount() != size_t(segments)) return state.SkipWithError("the open failed");
    canvas.reset();
    scene.reset();
    store.reset();
    state.ResumeTiming();
  }
  Parts::Average(state);
}
BENCHMARK(BM_StartUpToFirstFrame)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::canvas

// Freed large blocks stay mapped, as the program has them, so a day read after another reuses the
// pages the last one was read into.
int main(int argc, char** argv) {
  sorvel::system::KeepFreedMemoryMapped();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
