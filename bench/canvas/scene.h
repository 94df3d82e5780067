// A headless 1920 × 1080 window showing the real canvas with the shared busy day, as the canvas
// benchmarks drive it.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "canvas/canvas.h"
#include "day_fixture.h"
#include "theme/theme.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/window.h"
#include "tools/erase_tool.h"

namespace sorvel::bench {

struct Scene {
  // The window and a canvas with an empty day, not shown yet; `shiftsPixels` as the X server's
  // presenting, which keeps the window's pixels and shifts them for a pan.
  explicit Scene(toolkit::Extent size = FullHD, float scale = 1, bool shiftsPixels = false)
      : app("org.sorvel.bench", std::make_unique<toolkit::HeadlessDriver>(scale, shiftsPixels)) {
    // Before any window, as the program does, so cards get the planner's font.
    app.SetTheme(theme::NewSorvelTheme());
    window = app.NewWindow("Sorvel");
    window->Resize(size);
    window->SetPadded(false);
    canvas = canvas::NewSorvelCanvas();
  }

  // `segments` of random-walk strokes over `cards` wall cards, shown unless `show` is false (the
  // window then waits for whatever canvas the caller gives it).
  explicit Scene(int segments, int cards = 0, bool show = true, toolkit::Extent size = FullHD) : Scene(size) {
    FillDay(canvas->Day(), segments, cards);
    if (show) Show();
  }

  void Show() {
    window->SetContent(canvas);
    window->Show();
  }

  // Shows the canvas with the middle of the world's `area` (from the origin) in the middle of the
  // window, at scale 1.
  void ShowMiddleOf(Extent area) {
    const toolkit::Extent size = window->Size();
    canvas->SetView({{(size.Width - area.Width) / 2, (size.Height - area.Height) / 2}, 1});
    Show();
  }

  // The world area the window shows.
  Rect Shown() const {
    const toolkit::Extent size = window->Size();
    return canvas->View().AreaToWorld({0, 0, size.Width, size.Height});
  }

  toolkit::App app;
  std::shared_ptr<toolkit::Window> window;
  std::shared_ptr<canvas::SorvelCanvas> canvas;
};

// Times right-button drag steps of 7 units through the window's input dispatch, each followed by
// its frame, sweeping back and forth across a 1920-unit window. The first step, untimed, must pan.
inline void TimePanSteps(benchmark::State& state, toolkit::Window& win, const canvas::SorvelCanvas& canvas) {
  const Point before = canvas.View().Offset;
  win.InjectMouseButton({900, 500}, toolkit::MouseButton::Secondary, true);
  win.InjectMouseMove({910, 500});
  win.Render();
  if (canvas.View().Offset == before) return state.SkipWithError("the drag did not pan");
  float x = 910, dx = 7;
  for (auto _ : state) {
    if (x > 1800 || x < 100) dx = -dx;
    x += dx;
    win.InjectMouseMove({x, 500});
    benchmark::DoNotOptimize(win.Render());
  }
  win.InjectMouseButton({x, 500}, toolkit::MouseButton::Secondary, false);
}

// Times select-tool drag steps that move the card under `grip` (screen units, the canvas at scale
// 1) one cell right and back, each with its frame. The first step, untimed, must move the card.
inline void TimeCardMoves(benchmark::State& state, toolkit::Window& win, const model::Day& day, model::ItemKey card,
                          Point grip) {
  const float homeX = day.FindCard(card)->Area.X;
  win.InjectMouseButton(grip, toolkit::MouseButton::Primary, true);
  win.InjectMouseMove({grip.X + 30, grip.Y});
  win.Render();
  if (day.FindCard(card)->Area.X == homeX) return state.SkipWithError("the card did not follow");
  float dx = 0;
  for (auto _ : state) {
    win.InjectMouseMove({grip.X + dx, grip.Y});
    dx = 30 - dx;
    benchmark::DoNotOptimize(win.Render());
  }
  win.InjectMouseButton({grip.X + 30 - dx, grip.Y}, toolkit::MouseButton::Primary, false);
}

// Times erase-tool drag steps (the button already down), each over one of `targets` (world points
// on strokes), with its frame; each erased stroke is put back at its place untimed.
inline void TimeStrokeErasures(benchmark::State& state, canvas::SorvelCanvas& canvas, toolkit::Window& win,
                               const std::vector<geometry::Point>& targets) {
  model::Day& day = canvas.Day();
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const geometry::Point p = targets[i++ % targets.size()];
    const auto hit = sheet::stroke::SegmentNear(day, p, tools::EraseTool::Reach);
    if (!hit) return state.SkipWithError("target stroke missing");
    const model::Stroke erased = *day.FindStroke(hit->Stroke);
    const geometry::Point pointer = canvas.WorldToScreen(p);
    state.ResumeTiming();

    win.InjectMouseMove(pointer);
    benchmark::DoNotOptimize(win.Render());

    state.PauseTiming();
    if (day.FindStroke(hit->Stroke)) return state.SkipWithError("nothing erased");
    day.AddStroke(erased, hit->Stroke);
    win.Render();
    state.ResumeTiming();
  }
}

}  // namespace sorvel::bench
