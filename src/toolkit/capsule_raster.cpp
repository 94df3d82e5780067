#include "toolkit/capsule_raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "toolkit/capsule_raster_band.h"
#include "toolkit/capsule_raster_kernels.h"
#include "toolkit/capsule_raster_pool.h"

namespace sorvel::toolkit {
namespace {

using capsule_band::BandRaster;
using capsule_band::PenTable;
using capsule_kernels::TileRows;
// Below this much work the pool's wake-up costs more than it saves.
constexpr size_t SharedMinPoints = 256;
constexpr float Far = std::numeric_limits<float>::max() / 4;
// Beyond this a float no longer tells neighbouring pixels apart; the coverage loop, built for
// finite input only, never sees NaN, infinity or sums that overflow.
constexpr float MaxCoordinate = 1 << 24;

struct Box {
  float X0 = Far, Y0 = Far, X1 = -Far, Y1 = -Far;
  bool Drawable = true;
  void Add(Point p) {
    Drawable = Drawable && std::abs(p.X) <= MaxCoordinate && std::abs(p.Y) <= MaxCoordinate;
    X0 = std::min(X0, p.X);
    Y0 = std::min(Y0, p.Y);
    X1 = std::max(X1, p.X);
    Y1 = std::max(Y1, p.Y);
  }
};

PixelRect Intersect(PixelRect a, PixelRect b) {
  int x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
  int x1 = std::min(a.X + a.Width, b.X + b.Width), y1 = std::min(a.Y + a.Height, b.Y + b.Height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// The whole pixels a box grown by `reach` can touch, since coverage ends `reach` from the centre
// line.
PixelRect Reach(const Box& box, float reach) {
  if (!box.Drawable) return {};
  auto lo = [](float v) { return static_cast<int>(std::floor(v)); };
  auto hi = [](float v) { return static_cast<int>(std::ceil(v)); };
  int x0 = lo(box.X0 - reach), y0 = lo(box.Y0 - reach), x1 = hi(box.X1 + reach), y1 = hi(box.Y1 + reach);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void DrawPolylines(Image& target, const PolylineBatch& polylines, const CapsuleStyle& style, PixelRect clip,
                   RasterThreads threads) {
  DrawPolylines(PixelTarget{target.Data(), target.Width(), target.Height(), target.Width()}, polylines, style, clip,
                threads);
}

void DrawPolylines(const PixelTarget& target, const PolylineBatch& polylines, const CapsuleStyle& style,
                   PixelRect clip, RasterThreads threads) {
  DrawPolylines(target, polylines, std::span(&style, 1), clip, threads);
}

void DrawPolylines(const PixelTarget& target, const PolylineBatch& polylines, std::span<const CapsuleStyle> styles,
                   PixelRect clip, RasterThreads threads) {
  if (styles.empty()) return;
  DrawPolylines(target, {polylines.Points, polylines.Ends}, StyleTable{styles, styles.size()}, clip, threads);
}

void DrawPolylines(const PixelTarget& target, const PolylineBatch& polylines, const StyleTable& styles, PixelRect clip,
                   RasterThreads threads) {
  clip = Intersect(clip, {target.Left, target.Top, target.Width, target.Height});
  if (clip.Width == 0) return;
  const PenTable pens(styles);
  if (std::ranges::none_of(pens.Reach, [](float reach) { return reach > 0; })) return;
  auto lookOf = [&](size_t polyline) -> size_t { return polylines.Looks.empty() ? 0 : polylines.Looks[polyline]; };

  // Each polyline's reach, found once so that every band of rows can skip the polylines it misses.
  std::vector<PixelRect> reaches;
  reaches.reserve(polylines.Ends.size());
  uint32_t begin = 0;
  for (uint32_t end : polylines.Ends) {
    const size_t look = lookOf(reaches.size());
    const float reach = look < pens.Looks() ? pens.Reach[look] : 0;
    Box box;
    for (uint32_t i = begin; i < end; ++i) box.Add(polylines.Points[i]);
    reaches.push_back(begin < end && reach > 0 ? Intersect(Reach(box, reach), clip) : PixelRect{});
    begin = end;
  }

  // Bands of rows are handed out one at a time, so a thread that finishes early takes the next one;
  // polylines keep their order within a band, and bands never share a pixel.
  const int bands = (clip.Height + TileRows - 1) / TileRows;
  std::atomic<int> nextBand = 0;
  auto drawBands = [&] {
    thread_local capsule_band::Scratch scratch;
    for (int band = nextBand++; band < bands; band = nextBand++) {
      PixelRect rows{clip.X, clip.Y + band * TileRows, clip.Width, std::min(TileRows, clip.Height - band * TileRows)};
      BandRaster raster(target, pens, scratch);
      uint32_t from = 0;
      for (size_t i = 0; i < reaches.size(); ++i) {
        uint32_t to = polylines.Ends[i];
        PixelRect area = Intersect(reaches[i], rows);
        if (area.Width > 0) raster.Draw(polylines.Points.subspan(from, to - from), area, lookOf(i));
        from = to;
      }
      raster.Finish();
    }
  };
  if (threads == RasterThreads::Shared && bands > 1 && polylines.Points.size() >= SharedMinPoints)
    capsule_pool::RunShared(drawBands);
  else
    drawBands();
}

}  // namespace sorvel::toolkit
