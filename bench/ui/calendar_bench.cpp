// The calendar panel over a month of busy days: a rebuild once every day's summary is known (what
// each step of the frame's animation costs), and the first build, which reads every day file.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "storage/storage.h"
#include "temp_config.h"
#include "theme/theme.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/window.h"
#include "ui/calendar.h"

namespace {

using sorvel::dates::DateTime;

constexpr int CardsPerDay = 500;
const DateTime Shown = DateTime::Local(2025, 3, 20);

// A day of 500 cards of checklist items, bullets and plain lines; only the last card has an
// unticked item, so finding it means reading every card.
sorvel::storage::WorkspaceState busyDay() {
  sorvel::storage::WorkspaceState state;
  state.Scale = 1;
  for (int i = 0; i < CardsPerDay; ++i) {
    const std::string n = std::to_string(i);
    const char* first = i + 1 == CardsPerDay ? "[] " : "[x] ";
    state.Cards.push_back({"card_" + n, first + ("buy milk and bread " + n) + "\n- note about the day\n[X] call",
                           float(i % 25) * 75, float(i / 25) * 51, 150, 90, 0, DateTime::Local(2025, 3, 1, 9)});
  }
  return state;
}

// A month of busy day files and the panel in a headless window of the open tab's size.
struct BusyMonth {
  BusyMonth() : app("org.sorvel.bench", std::make_unique<sorvel::toolkit::HeadlessDriver>()) {
    const auto day = busyDay();
    for (int d = 1; d <= 31; ++d) {
      if (!sorvel::storage::SaveWorkspace(Shown.At(2025, 3, d), day)) throw std::runtime_error("save failed");
    }
    app.SetTheme(sorvel::theme::NewSorvelTheme());
    window = app.NewWindow("calendar");
    window->SetPadded(false);
    window->Resize({180, 220});
    window->Show();
  }
  std::shared_ptr<sorvel::ui::CalendarContent> showPanel() {
    auto panel = sorvel::ui::NewCalendarContent(Shown, [](const DateTime&) {});
    window->SetContent(panel);
    window->Render();
    return panel;
  }

  sorvel::bench::TempConfig config;
  sorvel::toolkit::App app;
  std::shared_ptr<sorvel::toolkit::Window> window;
};

void BM_RebuildWithKnownSummaries(benchmark::State& state) {
  BusyMonth month;
  auto panel = month.showPanel();
  for (auto _ : state) panel->Refresh();
}
BENCHMARK(BM_RebuildWithKnownSummaries)->Unit(benchmark::kMillisecond);

// A rebuild and the frame that shows it.
void BM_RebuildAndRenderWithKnownSummaries(benchmark::State& state) {
  BusyMonth month;
  auto panel = month.showPanel();
  for (auto _ : state) {
    panel->Refresh();
    month.window->Render();
  }
}
BENCHMARK(BM_RebuildAndRenderWithKnownSummaries)->Unit(benchmark::kMillisecond);

// A new panel knows no summaries: its first build reads all 31 files.
void BM_FirstBuildReadsEveryDay(benchmark::State& state) {
  BusyMonth month;
  for (auto _ : state) benchmark::DoNotOptimize(sorvel::ui::NewCalendarContent(Shown, nullptr));
}
BENCHMARK(BM_FirstBuildReadsEveryDay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
