// A keystroke in Ctrl+F's panel in the program's window, with the frame that shows it: over ten
// years of day files, and over a day holding one long line in which the query occurs every 25
// bytes; the first time the panel opens and after it was closed and opened again.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/day_search.h"
#include "app/startup.h"
#include "search/ten_years.h"
#include "storage/storage.h"
#include "temp_config.h"
#include "toolkit/headless_driver.h"
#include "toolkit/layout.h"
#include "toolkit/window.h"

namespace sorvel {
namespace {

constexpr std::string_view LongLineUnit = "the plumber came at ten, ";

enum class Days { TenYears, LongLine };

void writeDays(Days kind, int64_t lineBytes) {
  const auto folder = storage::GetStoragePath();
  if (kind == Days::TenYears) {
    bench::WriteTenYears(*folder, dates::DateTime::Local(2026, 12, 16));
    return;
  }
  storage::WorkspaceState state;
  state.Scale = 1;
  storage::SorvData card;
  card.ID = "card_1";
  for (int64_t at = 0; at < lineBytes; at += static_cast<int64_t>(LongLineUnit.size())) card.Content += LongLineUnit;
  card.PosX = 30, card.PosY = 60, card.Width = 300, card.Height = 120;
  state.Cards.push_back(std::move(card));
  storage::SaveWorkspace(dates::DateTime::Local(2026, 12, 1), std::move(state));
}

struct SearchScene {
  SearchScene() {
    auto d = std::make_unique<toolkit::HeadlessDriver>();
    app = std::make_unique<toolkit::App>(std::string(app::AppID), std::move(d));
    days = app::setupDays(dates::DateTime::Local(2026, 12, 17, 9, 0, 0));
    search = app::DaySearch::Start(days, app::BorderColor);
    window = app::setupMainWindow(*app);
    window->Resize({1280, 800});
    window->SetContent(std::make_shared<toolkit::ObjectGroup>(
        toolkit::NewStackLayout(), std::vector<std::shared_ptr<toolkit::SceneObject>>{days->CanvasPtr(), search->Layer()}));
    app::addSearchShortcut(*window, search);
    window->Show();
    window->Render();
    search->WaitForRefresh();
  }
  void open() {
    window->InjectKey("F", toolkit::ModControl);
    search->WaitForRefresh();
    window->Render();
  }
  void type(std::string_view text) {
    for (char c : text) window->InjectCharacter(static_cast<unsigned char>(c));
  }

  std::unique_ptr<toolkit::App> app;
  std::shared_ptr<app::Days> days;
  std::shared_ptr<app::DaySearch> search;
  std::shared_ptr<toolkit::Window> window;
};

// The query typed before the timed keystrokes, found on most days or on none.
constexpr std::string_view Queries[] = {"plumbe", "zqxw"};

// Arguments: which days, the long line's bytes, how often the panel was closed and opened again, the query.
void BM_SearchKeystroke(benchmark::State& state) {
  bench::TempConfig config;
  const auto kind = static_cast<Days>(state.range(0));
  writeDays(kind, state.range(1));
  SearchScene scene;
  scene.open();
  scene.type(Queries[state.range(3)]);
  scene.window->Render();
  for (int64_t i = 0; i < state.range(2); ++i) {
    scene.window->InjectKey(toolkit::keys::Escape);
    scene.window->Render();
    scene.open();
  }
  // Each keystroke alternately adds and takes back the query's last letter.
  bool added = false;
  for (auto _ : state) {
    if (added) scene.window->InjectKey(toolkit::keys::Backspace);
    else scene.window->InjectCharacter(state.range(3) == 0 ? 'r' : 'v');
    added = !added;
    benchmark::DoNotOptimize(scene.window->Render());
  }
  state.counters["rows"] = static_cast<double>(scene.search->Panel()->Found().Hits.size());
}
// The first keystroke after the panel opened again, while the refresh its opening started may
// still be reading the folder.
void BM_KeystrokeRightAfterOpening(benchmark::State& state) {
  bench::TempConfig config;
  writeDays(Days::TenYears, 0);
  SearchScene scene;
  scene.open();
  scene.type("plumbe");
  scene.window->Render();
  bool added = false;
  for (auto _ : state) {
    state.PauseTiming();
    scene.window->InjectKey(toolkit::keys::Escape);
    scene.window->Render();
    scene.search->WaitForRefresh();
    scene.window->InjectKey("F", toolkit::ModControl);
    scene.window->Render();
    state.ResumeTiming();
    if (added) scene.window->InjectKey(toolkit::keys::Backspace);
    else scene.window->InjectCharacter('r');
    added = !added;
    benchmark::DoNotOptimize(scene.window->Render());
  }
  scene.search->WaitForRefresh();
}
BENCHMARK(BM_KeystrokeRightAfterOpening)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SearchKeystroke)
    ->ArgNames({"long_line", "bytes", "reopened", "absent"})
    ->Args({0, 0, 0, 0})
    ->Args({0, 0, 1, 0})
    ->Args({0, 0, 5, 0})
    ->Args({0, 0, 0, 1})
    ->Args({0, 0, 1, 1})
    ->Args({0, 0, 5, 1})
    ->Args({1, 100'000, 0, 0})
    ->Args({1, 1'000'000, 0, 0})
    ->Args({1, 1'000'000, 1, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel

BENCHMARK_MAIN();
