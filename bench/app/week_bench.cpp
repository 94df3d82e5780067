// The week in a headless 1920 × 1080 window, seven busy days of 100,000 segments and 500 cards each:
// opened on them for the first time (every picture drawn), and opened again when none of them
// changed since (every picture kept). Presenting excluded.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "canvas/day_painter.h"
#include "day_fixture.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/layout.h"
#include "toolkit/window.h"
#include "ui/week_panel.h"

namespace sorvel::app {
namespace {

const dates::DateTime Sunday = dates::DateTime::Local(2025, 3, 9);

struct BusyWeek {
  BusyWeek() : app("org.sorvel.bench", std::make_unique<toolkit::HeadlessDriver>()) {
    for (int i = 0; i < ui::WeekPanel::DaysShown; ++i) {
      days[i] = std::make_shared<model::Day>();
      bench::FillDay(*days[i], 100'000, bench::WallCards, 7 + i);
    }
    window = app.NewWindow("Sorvel");
    window->SetPadded(false);
    window->Resize(bench::FullHD);
    window->Show();
  }

  // A panel of its own, with nothing drawn yet.
  std::shared_ptr<ui::WeekPanel> newPanel() {
    auto panel = ui::NewWeekPanel(
        {0, 31, 45, 255},
        {.DayOf = [this](const dates::DateTime& date) { return days[(date.Day() - Sunday.Day() + 7) % 7]; },
         .Paint =
             [](cairo_t* cr, const sheet::DayContent& day, const geometry::ViewTransform& view, toolkit::Extent size) {
               canvas::PaintDay(cr, day, view, {}, size, toolkit::CurrentTheme());
             },
         .Now = [] { return Sunday; }},
        {});
    window->SetContent(ui::NewWeekLayer(panel));
    return panel;
  }

  toolkit::App app;
  std::array<std::shared_ptr<model::Day>, ui::WeekPanel::DaysShown> days;
  std::shared_ptr<toolkit::Window> window;
};

void BM_WeekFirstFrame(benchmark::State& state) {
  BusyWeek week;
  for (auto _ : state) {
    auto panel = week.newPanel();
    panel->Open(Sunday);
    week.window->Render();
    benchmark::DoNotOptimize(week.window->Capture().Data());
  }
}
BENCHMARK(BM_WeekFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WeekOpenedAgainUnchanged(benchmark::State& state) {
  BusyWeek week;
  auto panel = week.newPanel();
  panel->Open(Sunday);
  week.window->Render();
  for (auto _ : state) {
    state.PauseTiming();
    panel->Close();
    week.window->Render();
    state.ResumeTiming();
    panel->Open(Sunday);
    week.window->Render();
  }
}
BENCHMARK(BM_WeekOpenedAgainUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sorvel::app

BENCHMARK_MAIN();
