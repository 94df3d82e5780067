#include "toolkit/capsule_raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "toolkit/capsule_raster_kernels.h"
#include "toolkit/capsule_raster_pool.h"

namespace sorvel::toolkit {
namespace {

using capsule_kernels::BlendRow;
using capsule_kernels::CoverageTile;
using capsule_kernels::RaiseCoverage;
using capsule_kernels::TileRows;
// Rows of the clip handed out at a time when several threads share a job.
constexpr int BandRows = 32;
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

using capsule_kernels::SegmentFrame;

SegmentFrame Frame(Point a, Point b, bool roundStart, bool roundEnd) {
  float dx = b.X - a.X, dy = b.Y - a.Y;
  float length = std::sqrt(dx * dx + dy * dy);
  float ux = length > 0 ? dx / length : 1, uy = length > 0 ? dy / length : 0;
  return {a.X, a.Y, ux, uy, length, roundStart ? 1.f : 0.f, roundEnd ? 1.f : 0.f, roundStart ? capsule_kernels::RoundedEnd : 0.f,
          roundEnd ? capsule_kernels::RoundedEnd : 0.f};
}

uint32_t Premultiplied(Color c) {
  auto pre = [a = c.A](uint8_t v) { return static_cast<uint32_t>((v * a + 127) / 255); };
  return (static_cast<uint32_t>(c.A) << 24) | (pre(c.R) << 16) | (pre(c.G) << 8) | pre(c.B);
}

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

// One polyline's points with repeated points dropped, since a zero-length segment has no
// direction to cut a flat end across.
class DistinctPoints {
 public:
  explicit DistinctPoints(std::span<const Point> points) : points_(points) {
    while (last_ > 0 && points_[last_] == points_[last_ - 1]) --last_;
  }
  // The segments in order; the first starts and the last ends the polyline.
  template <class Visit>
  void ForEachSegment(Visit visit) const {
    size_t from = 0;
    for (size_t i = 1; i <= last_; ++i) {
      if (points_[i] == points_[from]) continue;
      visit(points_[from], points_[i], from == 0, i == last_);
      from = i;
    }
  }
  bool IsDot() const { return !points_.empty() && last_ == 0; }
  Point First() const { return points_.front(); }

 private:
  std::span<const Point> points_;
  size_t last_ = points_.empty() ? 0 : points_.size() - 1;
};

class PolylineRaster {
 public:
  PolylineRaster(const PixelTarget& target, const CapsuleStyle& style)
      : target_(target), reach_(std::max(style.HalfWidth, 0.f) + 0.5f), color_(Premultiplied(style.Paint)),
        flatEnds_(style.Ends == CapEnds::Flat) {}

  float Reach() const { return reach_; }

  // Draws one polyline into the pixels of `area`, which the caller has cut to the image.
  void Draw(const DistinctPoints& line, PixelRect area, CoverageTile& tile) const {
    for (int top = area.Y; top < area.Y + area.Height; top += TileRows) {
      PixelRect rows{area.X, top, area.Width, std::min(TileRows, area.Y + area.Height - top)};
      tile.Begin(rows.X, rows.Y, rows.Width, rows.Height);
      if (line.IsDot()) {
        if (!flatEnds_) RaiseCoverage(tile, Frame(line.First(), line.First(), true, true), reach_);
      } else {
        line.ForEachSegment([&](Point a, Point b, bool first, bool last) {
          bool roundStart = !(first && flatEnds_), roundEnd = !(last && flatEnds_);
          if (std::max(a.Y, b.Y) + reach_ < rows.Y || std::min(a.Y, b.Y) - reach_ > rows.Y + rows.Height) return;
          RaiseCoverage(tile, Frame(a, b, roundStart, roundEnd), reach_);
        });
      }
      Blend(rows, tile);
    }
  }

 private:
  void Blend(PixelRect rows, CoverageTile& tile) const {
    for (int row = 0; row < rows.Height; ++row) {
      int from = tile.SpanStart[row], touchedEnd = tile.SpanEnd[row];
      if (touchedEnd <= from) continue;
      float* cov = tile.Coverage.data() + static_cast<size_t>(row) * tile.Stride;
      uint32_t* dst = target_.Pixels + static_cast<size_t>(rows.Y + row) * target_.Stride + rows.X;
      // Columns past the area are only the padding of the last block.
      if (int to = std::min(touchedEnd, rows.Width); to > from) BlendRow(dst + from, cov + from, to - from, color_);
      std::fill(cov + from, cov + touchedEnd, 0.f);
    }
  }

  PixelTarget target_;
  float reach_;
  uint32_t color_;
  bool flatEnds_;
};

}  // namespace

void DrawPolylines(Image& target, const PolylineBatch& polylines, const CapsuleStyle& style, PixelRect clip,
                   RasterThreads threads) {
  DrawPolylines(PixelTarget{target.Data(), target.Width(), target.Height(), target.Width()}, polylines, style, clip,
                threads);
}

void DrawPolylines(const PixelTarget& target, const PolylineBatch& polylines, const CapsuleStyle& style,
                   PixelRect clip, RasterThreads threads) {
  clip = Intersect(clip, {0, 0, target.Width, target.Height});
  if (clip.Width == 0 || style.Paint.A == 0 || style.HalfWidth <= 0) return;
  PolylineRaster raster(target, style);

  // Each polyline's reach, found once so that every band of rows can skip the polylines it misses.
  std::vector<PixelRect> reaches;
  reaches.reserve(polylines.Ends.size());
  uint32_t begin = 0;
  for (uint32_t end : polylines.Ends) {
    Box box;
    for (uint32_t i = begin; i < end; ++i) box.Add(polylines.Points[i]);
    reaches.push_back(begin < end ? Intersect(Reach(box, raster.Reach()), clip) : PixelRect{});
    begin = end;
  }

  // Bands of rows are handed out one at a time, so a thread that finishes early takes the next one;
  // polylines keep their order within a band, and bands never share a pixel.
  const int bands = (clip.Height + BandRows - 1) / BandRows;
  std::atomic<int> nextBand = 0;
  auto drawBands = [&] {
    thread_local CoverageTile tile;
    for (int band = nextBand++; band < bands; band = nextBand++) {
      PixelRect rows{clip.X, clip.Y + band * BandRows, clip.Width, std::min(BandRows, clip.Height - band * BandRows)};
      uint32_t from = 0;
      for (size_t i = 0; i < reaches.size(); ++i) {
        uint32_t to = polylines.Ends[i];
        PixelRect area = Intersect(reaches[i], rows);
        if (area.Width > 0) raster.Draw(DistinctPoints(polylines.Points.subspan(from, to - from)), area, tile);
        from = to;
      }
    }
  };
  if (threads == RasterThreads::Shared && bands > 1 && polylines.Points.size() >= SharedMinPoints)
    capsule_pool::RunShared(drawBands);
  else
    drawBands();
}

}  // namespace sorvel::toolkit
