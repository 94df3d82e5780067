// A busy day on the real canvas in a headless 1920 × 1080 window: 100,000 segments and 500 cards
// within one screen or spread over 3 × 3 screens, and 10,000 and 1,000,000 segments (with 50 and
// 5,000 cards) spread at the same density, the window showing the middle of the day. Every step goes
// through the window's input dispatch and is followed by its frame (presenting excluded). The
// rasterizer shares rows with a worker thread, so CPU time is the whole process's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "cards/sorv_widget.h"
#include "scene.h"
#include "system/memory.h"
#include "tools/erase_tool.h"

namespace sorvel::canvas {
namespace {

using bench::Scene;
using geometry::Point;
using geometry::Rect;
using toolkit::MouseButton;

// range(0): segments; range(1): 1 spread at the density of 100,000 over 3 × 3 screens, 0 all
// within the window.
struct BusyDay {
  explicit BusyDay(const benchmark::State& state) : Segments(int(state.range(0))), Spread(state.range(1) == 1) {}

  int Cards() const { return Spread ? int(int64_t(bench::WallCards) * Segments / 100'000) : bench::WallCards; }
  geometry::Extent Area() const { return Spread ? bench::SpreadArea(Segments) : bench::FullHD; }
  void AddCards(model::Day& day) const {
    for (int i = 0, n = Cards(); i < n; ++i) day.AddCard(Spread ? bench::SpreadCard(i, n, Area()) : bench::WallCard(i));
  }
  void AddStrokes(model::Day& day) const {
    for (model::Stroke& stroke : bench::RandomWalkStrokes(Segments, Area())) day.AddStroke(std::move(stroke));
  }

  int Segments;
  bool Spread;
};

// The busy day in the window, not shown yet.
std::unique_ptr<Scene> filledScene(const BusyDay& busy, float scale = 1, bool shiftsPixels = false) {
  auto scene = std::make_unique<Scene>(bench::FullHD, scale, shiftsPixels);
  busy.AddCards(scene->canvas->Day());
  busy.AddStrokes(scene->canvas->Day());
  return scene;
}

// The busy day shown, its first frame drawn.
std::unique_ptr<Scene> shownScene(const BusyDay& busy, float scale = 1, bool shiftsPixels = false) {
  auto scene = filledScene(busy, scale, shiftsPixels);
  scene->ShowMiddleOf(busy.Area());
  scene->window->Render();
  return scene;
}

void Cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"segments", "spread"})
      ->Args({100'000, 0})
      ->Args({100'000, 1})
      ->Args({10'000, 1})
      ->Args({1'000'000, 1})
      ->MeasureProcessCPUTime()
      ->Unit(benchmark::kMillisecond);
}

// Times the first frame of the busy day, each in a window of its own.
void TimeFirstFrames(benchmark::State& state, float scale, bool shiftsPixels) {
  const BusyDay busy(state);
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = filledScene(busy, scale, shiftsPixels);
    state.ResumeTiming();
    scene->ShowMiddleOf(busy.Area());
    benchmark::DoNotOptimize(scene->window->Render());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}

void BM_FirstFrame(benchmark::State& state) { TimeFirstFrames(state, 1, false); }
BENCHMARK(BM_FirstFrame)->Apply(Cases)->Iterations(5);

// Right-button drag steps of 7 units, sweeping back and forth across the window.
void BM_PanStep(benchmark::State& state) {
  auto scene = shownScene(BusyDay(state));
  bench::TimePanSteps(state, *scene->window, *scene->canvas);
}
BENCHMARK(BM_PanStep)->Apply(Cases);

// The same at device scales 1 and 2 (range(2)), presented as the X server's way does: the frame
// is painted only where the shift of the window's pixels leaves them wrong.
void BM_PanStepShiftingScreen(benchmark::State& state) {
  auto scene = shownScene(BusyDay(state), float(state.range(2)), true);
  bench::TimePanSteps(state, *scene->window, *scene->canvas);
}
BENCHMARK(BM_PanStepShiftingScreen)
    ->ArgNames({"segments", "spread", "scale"})
    ->ArgsProduct({{10'000, 100'000}, {0, 1}, {1, 2}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The first frame at device scale 2, the whole window painted.
void BM_FirstFrameScale2(benchmark::State& state) { TimeFirstFrames(state, 2, true); }
BENCHMARK(BM_FirstFrameScale2)
    ->ArgNames({"segments", "spread"})
    ->Args({100'000, 0})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Drawing a wavy stroke of `SegmentsPerStroke` 4-unit steps from `start`, in window units.
struct StrokePath {
  static Point At(Point start, int step) {
    return {start.X + 4.0f * float(step), start.Y + 10 * std::sin(float(step) / 4)};
  }
  // Where stroke n starts: across and down the window, so strokes land on cards and on strokes.
  static Point Start(int n) { return {100 + float(n * 337 % 1500), 100 + float(n * 211 % 850)}; }
};

// Presses at the path's start and moves to its second point, which draws the first segment; each
// later point adds one more.
void beginStroke(toolkit::Window& win, Point start) {
  win.InjectMouseButton(StrokePath::At(start, 0), MouseButton::Primary, true);
  win.InjectMouseMove(StrokePath::At(start, 1));
  win.Render();
}
constexpr int FirstSegmentStep = 2;

// Removes the stroke just drawn (the last item) and draws the frame, keeping the day's size.
void removeDrawn(Scene& scene) {
  model::Day& day = scene.canvas->Day();
  const auto& [key, item] = *day.Items().rbegin();
  if (std::holds_alternative<model::Stroke>(item)) day.RemoveStroke(key);
  scene.window->Render();
}

// A draw-tool drag step that adds one segment; every 50 steps the stroke ends and goes, untimed.
void BM_DrawStep(benchmark::State& state) {
  auto scene = shownScene(BusyDay(state));
  scene->canvas->SetTool(tools::ToolDraw);
  auto& win = *scene->window;
  const size_t segments = scene->canvas->Day().SegmentCount();
  int stroke = 0, step = FirstSegmentStep;
  Point start = StrokePath::Start(stroke);
  beginStroke(win, start);
  for (auto _ : state) {
    if (step - FirstSegmentStep == bench::SegmentsPerStroke) {
      state.PauseTiming();
      win.InjectMouseButton(StrokePath::At(start, step - 1), MouseButton::Primary, false);
      removeDrawn(*scene);
      start = StrokePath::Start(++stroke);
      step = FirstSegmentStep;
      beginStroke(win, start);
      state.ResumeTiming();
    }
    win.InjectMouseMove(StrokePath::At(start, step++));
    benchmark::DoNotOptimize(win.Render());
  }
  const size_t drawn = scene->canvas->Day().SegmentCount() - segments;
  win.InjectMouseButton(StrokePath::At(start, step - 1), MouseButton::Primary, false);
  if (drawn != size_t(step - FirstSegmentStep + 1)) state.SkipWithError("a step added no segment");
}
BENCHMARK(BM_DrawStep)->Apply(Cases);

// The release after a 50-step stroke: simplification, the segments replaced, the frame. Drawing
// the stroke and removing it afterwards are not timed.
void BM_StrokeEnd(benchmark::State& state) {
  auto scene = shownScene(BusyDay(state));
  scene->canvas->SetTool(tools::ToolDraw);
  auto& win = *scene->window;
  model::Day& day = scene->canvas->Day();
  const size_t segments = day.SegmentCount();
  int stroke = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const Point start = StrokePath::Start(stroke++);
    beginStroke(win, start);
    for (int step = FirstSegmentStep; step < FirstSegmentStep + bench::SegmentsPerStroke; ++step) {
      win.InjectMouseMove(StrokePath::At(start, step));
      win.Render();
    }
    const size_t drawn = day.SegmentCount() - segments;
    state.ResumeTiming();

    win.InjectMouseButton(StrokePath::At(start, FirstSegmentStep + bench::SegmentsPerStroke - 1),
                          MouseButton::Primary, false);
    benchmark::DoNotOptimize(win.Render());

    state.PauseTiming();
    const size_t simplified = day.SegmentCount() - segments;
    if (drawn != size_t(bench::SegmentsPerStroke) || simplified == 0 || simplified >= drawn)
      return state.SkipWithError("the stroke was not drawn and simplified");
    removeDrawn(*scene);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StrokeEnd)->Apply(Cases);

// One card in the window rebuilds its rows as a cursor blink does; the cards shown take turns.
void BM_CardBlink(benchmark::State& state) {
  auto scene = shownScene(BusyDay(state));
  const Rect shown = scene->Shown();
  std::vector<std::shared_ptr<cards::SorvWidget>> cards;
  for (const auto& [key, item] : scene->canvas->Day().Items())
    if (const auto* card = std::get_if<model::Card>(&item); card && shown.Intersects(card->Area))
      cards.push_back(scene->canvas->CardWidget(key));
  if (cards.empty()) return state.SkipWithError("no card in the window");
  for (auto& card : cards) card->StopBlink();
  size_t i = 0;
  for (auto _ : state) {
    cards[i++ % cards.size()]->RefreshContent();
    benchmark::DoNotOptimize(scene->window->Render());
  }
  state.counters["cards_shown"] = double(cards.size());
}
BENCHMARK(BM_CardBlink)->Apply(Cases);

// The erase tool's pointer lands on a line with no card under it and the whole stroke goes;
// putting it back is not timed. The drag starts where nothing is.
void BM_EraseStroke(benchmark::State& state) {
  auto scene = shownScene(BusyDay(state));
  scene->canvas->SetTool(tools::ToolErase);
  model::Day& day = scene->canvas->Day();
  auto& win = *scene->window;
  const Rect shown = scene->Shown();
  const Rect inside{shown.X + 10, shown.Y + 10, shown.Width - 20, shown.Height - 20};
  // One point of each stroke that shows off the cards, then 64 of them taken evenly.
  std::vector<Point> found, targets;
  for (const auto& [key, item] : day.Items()) {
    const auto* stroke = std::get_if<model::Stroke>(&item);
    if (!stroke) continue;
    for (const model::Segment& s : stroke->Segments)
      if (inside.Contains(s.P1) && !sheet::card::CardAt(day, s.P1)) {
        found.push_back(s.P1);
        break;
      }
  }
  for (size_t n = 0; n < 64 && !found.empty(); ++n) targets.push_back(found[n * found.size() / 64]);
  const auto rest = bench::EmptyPoints(day, tools::EraseTool::Reach, inside, 2);
  if (targets.empty() || rest.size() < 2) return state.SkipWithError("no stroke off the cards or no empty point");
  const size_t segments = day.SegmentCount();
  win.InjectMouseButton(scene->canvas->WorldToScreen(rest[0]), MouseButton::Primary, true);
  win.InjectMouseMove(scene->canvas->WorldToScreen(rest[1]));
  if (day.SegmentCount() != segments) return state.SkipWithError("erased at the start");
  bench::TimeStrokeErasures(state, *scene->canvas, win, targets);
  win.InjectMouseButton(scene->canvas->WorldToScreen(rest[1]), MouseButton::Primary, false);
  state.counters["strokes_off_cards"] = double(found.size());
}
BENCHMARK(BM_EraseStroke)->Apply(Cases);

// The card nearest the middle of the window, picked up with the select tool and dragged one cell
// right, then back, per step.
void BM_CardMoveStep(benchmark::State& state) {
  auto scene = shownScene(BusyDay(state));
  model::Day& day = scene->canvas->Day();
  auto& win = *scene->window;
  const Rect shown = scene->Shown();
  const Point middle{shown.X + shown.Width / 2, shown.Y + shown.Height / 2};
  std::optional<Point> grip;
  float best = 0;
  for (const auto& [key, item] : day.Items())
    if (const auto* card = std::get_if<model::Card>(&item)) {
      const Point c{card->Area.X + card->Area.Width / 2, card->Area.Y + card->Area.Height / 2};
      const float d = std::hypot(c.X - middle.X, c.Y - middle.Y);
      if (!grip || d < best) grip = c, best = d;
    }
  const auto card = grip ? sheet::card::CardAt(day, *grip) : std::nullopt;
  if (!card) return state.SkipWithError("no card in the window");
  bench::TimeCardMoves(state, win, day, *card, scene->canvas->WorldToScreen(*grip));
}
BENCHMARK(BM_CardMoveStep)->Apply(Cases);

double residentBytes() { return double(system::ResidentBytes()); }

// Resident growth while the day goes into the model of a canvas in its window, per segment: the
// whole day (cards included), the strokes alone, and the day with its first frame. Run it in a
// process of its own: memory freed by earlier benchmarks would be reused and hide the growth.
void BM_MemoryPerSegment(benchmark::State& state) {
  const BusyDay busy(state);
  for (auto _ : state) {
    state.PauseTiming();
    Scene scene;
    const double empty = residentBytes();
    busy.AddCards(scene.canvas->Day());
    const double withCards = residentBytes();
    busy.AddStrokes(scene.canvas->Day());
    const double day = residentBytes();
    scene.ShowMiddleOf(busy.Area());
    scene.window->Render();
    const double shown = residentBytes();
    state.counters["day_B_per_seg"] = (day - empty) / busy.Segments;
    state.counters["strokes_B_per_seg"] = (day - withCards) / busy.Segments;
    state.counters["shown_B_per_seg"] = (shown - empty) / busy.Segments;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MemoryPerSegment)->Apply(Cases)->Iterations(1);

}  // namespace
}  // namespace sorvel::canvas

BENCHMARK_MAIN();
