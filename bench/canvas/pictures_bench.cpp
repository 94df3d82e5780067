// A day of 50 photos of 12 megapixels each (4000 × 3000 JPEG files, each its own) on the real
// canvas in a headless 1920 × 1080 window, against the same window without them: the first frame,
// the time until every photo on screen is sharp (decoded off the user-interface thread), and a pan
// step over them once they are.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "scene.h"
#include "sheet/picture/style.h"
#include "storage/picture_files.h"
#include "temp_config.h"

namespace sorvel::canvas {
namespace {

constexpr int Photos = 50, PhotoWidth = 4000, PhotoHeight = 3000;
constexpr int Columns = 10;
constexpr float Shown = 192;  // each photo's width on screen, so ten fill the window's width

// A photo-like JPEG: a gradient of its own, so no two files share bytes.
std::vector<unsigned char> photo(int seed) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = PhotoWidth;
  info.image_height = PhotoHeight;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(PhotoWidth * 3);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < PhotoWidth; ++x) {
      row[3 * x] = static_cast<unsigned char>((x / 16 + seed * 5) & 0x7F);
      row[3 * x + 1] = static_cast<unsigned char>((info.next_scanline / 12 + seed * 3) & 0x7F);
      row[3 * x + 2] = static_cast<unsigned char>(((x + info.next_scanline) / 20) & 0x7F);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<unsigned char> out(bytes, bytes + size);
  std::free(bytes);
  return out;
}

// The photos, kept once for the whole run in a configuration folder of the benchmark's own.
const std::vector<std::string>& keptPhotos() {
  static bench::TempConfig config;
  static const std::vector<std::string> files = [] {
    std::vector<std::string> names;
    for (int i = 0; i < Photos; ++i) names.push_back(storage::KeepPictureFile(photo(i), "jpg").value());
    return names;
  }();
  return files;
}

geometry::Rect placeOf(int i) {
  const float height = Shown * PhotoHeight / PhotoWidth;
  return {Shown * float(i % Columns), 60 + height * float(i / Columns), Shown, height};
}

std::unique_ptr<bench::Scene> sceneWith(bool pictures) {
  auto scene = std::make_unique<bench::Scene>(5000, 50, false);
  if (pictures) {
    const auto& files = keptPhotos();
    for (int i = 0; i < Photos; ++i) scene->canvas->Day().AddPicture({"picture_" + std::to_string(i + 1), files[i], placeOf(i), {}});
  }
  return scene;
}

// Whether every photo's middle shows its image rather than the placeholder.
bool allSharp(bench::Scene& scene) {
  static_cast<toolkit::HeadlessDriver&>(scene.app.GetDriver()).Flush();
  const toolkit::Image& frame = scene.window->Capture();
  for (int i = 0; i < Photos; ++i) {
    const geometry::Rect r = placeOf(i);
    if (frame.At(int(r.X + r.Width / 3), int(r.Y + r.Height / 3)) == sheet::picture::PlaceholderFill) return false;
  }
  return true;
}

// range(0): 1 with the photos, 0 the same day without them.
void BM_FirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = sceneWith(state.range(0) == 1);
    state.ResumeTiming();
    scene->Show();
    benchmark::DoNotOptimize(scene->window->Render());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// From showing the day to the frame in which every photo is sharp, wall-clock time.
void BM_EverySharp(benchmark::State& state) {
  for (auto _ : state) {
    auto scene = sceneWith(true);
    const auto start = std::chrono::steady_clock::now();
    scene->Show();
    scene->window->Render();
    while (!allSharp(*scene)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_EverySharp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PanStepOverPhotos(benchmark::State& state) {
  auto scene = sceneWith(true);
  scene->Show();
  scene->window->Render();
  while (!allSharp(*scene)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  bench::TimePanSteps(state, *scene->window, *scene->canvas);
}
BENCHMARK(BM_PanStepOverPhotos)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sorvel::canvas

BENCHMARK_MAIN();
