// What a paste of a screenshot that another Windows program put on the clipboard as a bitmap costs
// before the picture's own decoding: reading a 1920 × 1080 32-bit bitmap and making it the PNG the
// picture is kept as.
#include <benchmark/benchmark.h>

#include <vector>

#include "dib_bytes.h"
#include "toolkit/dib_image.h"

namespace sorvel::toolkit {
namespace {

constexpr int Width = 1920, Height = 1080;

// A screenshot's mix: flat areas, where PNG compresses well, and a gradient, where it does not.
std::vector<unsigned char> Screenshot() {
  std::vector<Color> pixels(size_t(Width) * Height, Color{236, 236, 236, 255});
  for (int y = 0; y < Height / 2; ++y) {
    for (int x = 0; x < Width; ++x) pixels[size_t(y) * Width + x] = {uint8_t(x), uint8_t(y), uint8_t(x + y), 255};
  }
  return DibBytes(pixels, Width, {});
}

void BM_ReadBitmap(benchmark::State& state) {
  const std::vector<unsigned char> dib = Screenshot();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeDib(dib));
}
BENCHMARK(BM_ReadBitmap)->Unit(benchmark::kMillisecond);

void BM_BitmapAsPng(benchmark::State& state) {
  const Image image = *DecodeDib(Screenshot());
  for (auto _ : state) benchmark::DoNotOptimize(image.PngBytes());
}
BENCHMARK(BM_BitmapAsPng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::toolkit

BENCHMARK_MAIN();
