// The frame picture: a full picture at 1080p and at device scale 2, one animation step at the
// reduced raster, a frame in which nothing changed, and what starting the helper thread costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/window.h"
#include "ui/frame.h"
#include "ui/frame_picture.h"

namespace {

using namespace sorvel;

ui::FramePictureInputs fullPicture(int w, int h, float scale) {
  return {.width = w, .height = h, .scale = scale, .thickness = 10, .sideTabWidth = 60, .sideTabHeight = 180,
          .bottomTabWidth = 200, .bottomTabHeight = 30, .color = {0, 31, 45, 255}, .edgeColor = {}};
}

void BM_FullPicture1080p(benchmark::State& state) {
  toolkit::Image image;
  for (auto _ : state) {
    ui::PaintFramePicture(image, fullPicture(1920, 1080, 1));
    benchmark::DoNotOptimize(image.Data());
  }
}
BENCHMARK(BM_FullPicture1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullPicture1280x800Scale2(benchmark::State& state) {
  toolkit::Image image;
  for (auto _ : state) {
    ui::PaintFramePicture(image, fullPicture(2560, 1600, 2));
    benchmark::DoNotOptimize(image.Data());
  }
}
BENCHMARK(BM_FullPicture1280x800Scale2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame in a 1920 × 1080 headless window, as the program shows it.
struct FrameScene {
  FrameScene() : app("org.sorvel.bench", std::make_unique<toolkit::HeadlessDriver>()) {
    driver = static_cast<toolkit::HeadlessDriver*>(&app.GetDriver());
    window = app.NewWindow("Sorvel");
    window->SetPadded(false);
    window->Resize({1920, 1080});
    frame = ui::NewMetaballBorder({0, 31, 45, 255});
    window->SetContent(frame);
    window->Show();
    window->Render();
  }
  toolkit::App app;
  toolkit::HeadlessDriver* driver;
  std::shared_ptr<toolkit::Window> window;
  std::shared_ptr<ui::MetaballBorder> frame;
};

// One step of the opening animation (reduced raster, stretched): the new height, layout and render.
void BM_AnimationStep(benchmark::State& state) {
  FrameScene scene;
  for (auto _ : state) {
    if (!scene.frame->Animating()) {
      state.PauseTiming();
      if (scene.frame->BottomTabExpanded()) scene.frame->ToggleCalendar();
      scene.driver->Advance(ui::MetaballBorder::AnimationStep * (ui::MetaballBorder::AnimationSteps + 2));
      scene.frame->ToggleCalendar();
      scene.window->Render();
      state.ResumeTiming();
    }
    scene.driver->Advance(ui::MetaballBorder::AnimationStep);
    benchmark::DoNotOptimize(scene.window->Render().Data());
  }
}
BENCHMARK(BM_AnimationStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// A refresh that changes nothing in the frame: the picture is kept, only drawn again.
void BM_FrameWithNothingChanged(benchmark::State& state) {
  FrameScene scene;
  for (auto _ : state) {
    scene.frame->RefreshLayout();
    benchmark::DoNotOptimize(scene.window->Render().Data());
  }
}
BENCHMARK(BM_FrameWithNothingChanged)->Unit(benchmark::kMillisecond)->UseRealTime();

// What splitting the rows over a second thread costs before any row is painted.
void BM_ThreadStartAndJoin(benchmark::State& state) {
  for (auto _ : state) {
    std::jthread helper([] {});
  }
}
BENCHMARK(BM_ThreadStartAndJoin)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
