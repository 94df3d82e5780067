// A pan step in the program's whole window: the busy day's canvas, the frame over it and the
// toolbar on top, as the program stacks them, in a headless 1920 × 1080 window. The day holds
// 10,000, 100,000 or 1,000,000 segments (with 50, 500 or 5,000 cards) at the density of 100,000 over
// 3 × 3 screens, so the window shows the same amount; every step goes through the window's input
// dispatch and is followed by its frame (presenting excluded).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/toolbar.h"
#include "canvas/scene.h"
#include "app/startup.h"
#include "toolkit/layout.h"
#include "toolkit/object_group.h"
#include "ui/frame.h"

namespace sorvel {
namespace {


void BM_FramedPanStep(benchmark::State& state) {
  const int segments = int(state.range(0));
  const geometry::Extent area = bench::SpreadArea(segments);
  bench::Scene scene;
  bench::FillSpreadDay(scene.canvas->Day(), segments, int(int64_t(bench::WallCards) * segments / 100'000), area);
  const toolkit::Extent size = scene.window->Size();
  scene.canvas->SetView({{(size.Width - area.Width) / 2, (size.Height - area.Height) / 2}, 1});
  auto frame = ui::NewMetaballBorder(app::BorderColor);
  scene.window->SetContent(std::make_shared<toolkit::ObjectGroup>(
      toolkit::NewStackLayout(), std::vector<std::shared_ptr<toolkit::SceneObject>>{
                                     scene.canvas, frame, app::setupToolbar(scene.canvas)}));
  scene.window->Show();
  scene.window->Render();
  bench::TimePanSteps(state, *scene.window, *scene.canvas);
}
BENCHMARK(BM_FramedPanStep)
    ->ArgName("segments")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel

BENCHMARK_MAIN();
