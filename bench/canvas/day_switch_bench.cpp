// Moving to another busy day (save the day shown, load the other, first frame) and starting up on
// today's busy file (new canvas, load, first frame), with real day files in a throw-away
// configuration folder. The parts are counters: thread CPU ms, and wall ms for the save, whose
// flush to disk is mostly waiting.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "scene.h"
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

// Writes the canvas's day as the file of `date`, through the canvas's own save.
bool saveAs(SorvelCanvas& canvas, const dates::DateTime& date) {
  canvas.SetCurrentDate(date);
  return canvas.SaveCurrentWorkspace().has_value();
}

void BM_DaySwitch(benchmark::State& state) {
  const int segments = int(state.range(0));
  bench::TempConfig config;
  Scene scene(segments, bench::WallCards, false);
  if (!saveAs(*scene.canvas, DayA)) return state.SkipWithError("could not write the first day");
  scene.canvas->ClearCanvas();
  bench::FillDay(scene.canvas->Day(), segments, bench::WallCards, 8);
  if (!saveAs(*scene.canvas, DayB)) return state.SkipWithError("could not write the other day");
  scene.window->SetContent(scene.canvas);
  scene.window->Show();
  if (!scene.canvas->LoadWorkspace(DayA)) return state.SkipWithError("could not load the first day");
  scene.window->Render();

  Parts parts;
  bool onA = true;
  for (auto _ : state) {
    parts.Start();
    const bool saved = scene.canvas->SaveCurrentWorkspace().has_value();
    parts.Stop(state, "save", true);
    const bool loaded = scene.canvas->LoadWorkspace(onA ? DayB : DayA).has_value();
    parts.Stop(state, "load");
    benchmark::DoNotOptimize(scene.window->Render());
    parts.Stop(state, "frame");
    onA = !onA;
    if (!saved || !loaded || scene.canvas->Day().SegmentCount() != size_t(segments))
      return state.SkipWithError("the switch failed");
  }
  Parts::Average(state);
}
BENCHMARK(BM_DaySwitch)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_StartUpToFirstFrame(benchmark::State& state) {
  const int segments = int(state.range(0));
  bench::TempConfig config;
  const auto today = dates::DateTime::Now();
  {
    Scene prepared(segments, bench::WallCards, false);
    if (!saveAs(*prepared.canvas, today)) return state.SkipWithError("could not write today");
  }
  Parts parts;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>(0, 0, false);
    state.ResumeTiming();
    parts.Start();
    auto canvas = NewSorvelCanvas();
    const bool loaded = canvas->LoadWorkspace(today).has_value();
    parts.Stop(state, "load");
    scene->window->SetContent(canvas);
    scene->window->Show();
    benchmark::DoNotOptimize(scene->window->Render());
    parts.Stop(state, "frame");
    state.PauseTiming();
    if (!loaded || canvas->Day().SegmentCount() != size_t(segments)) return state.SkipWithError("the load failed");
    canvas.reset();
    scene.reset();
    state.ResumeTiming();
  }
  Parts::Average(state);
}
BENCHMARK(BM_StartUpToFirstFrame)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::canvas

BENCHMARK_MAIN();
