/*
 * Rasterises one band of rows: each polyline becomes per-pixel distances or coverage on a scratch
 * tile, then is blended onto the target. BandRaster::Draw() takes the polylines in order and ends
 * each with Resolve(), which blends the first pass at once and stores later ones as runs in
 * DeferredCoverage. Finish() then blends those pass by pass, so it must follow the last Draw() of
 * the band. Pen and PenTable hold the styles in the form the kernels take.
 */
#include "toolkit/capsule_raster_band.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sorvel::toolkit::capsule_band {
namespace {

using capsule_kernels::Block;
using capsule_kernels::SegmentFrame;

// From (2, 3) to (5, 7) the length is 5 and the direction (0.6, 0.8). A zero length, as a dot has,
// takes direction (1, 0) instead of dividing by zero.
SegmentFrame Frame(Point a, Point b, bool roundStart, bool roundEnd) {
  float dx = b.X - a.X, dy = b.Y - a.Y;
  float length = std::sqrt(dx * dx + dy * dy);
  float ux = length > 0 ? dx / length : 1, uy = length > 0 ? dy / length : 0;
  return {a.X, a.Y, ux, uy, length, roundStart ? 1.f : 0.f, roundEnd ? 1.f : 0.f, roundStart ? capsule_kernels::RoundedEnd : 0.f,
          roundEnd ? capsule_kernels::RoundedEnd : 0.f};
}

// Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. A channel never exceeds
// alpha, since 255 gives alpha itself.
uint32_t Premultiplied(Color c) {
  auto pre = [a = c.A](uint8_t v) { return static_cast<uint32_t>((v * a + 127) / 255); };
  return (static_cast<uint32_t>(c.A) << 24) | (pre(c.R) << 16) | (pre(c.G) << 8) | pre(c.B);
}

// One polyline's points with repeated points dropped, since a zero-length segment has no
// direction to cut a flat end across.
class DistinctPoints {
 public:
  // Trailing repeats are cut so that the last distinct point is the one flagged as the end: A, B,
  // B leaves last_ at 1. When all points are equal it falls to 0, which makes the polyline a dot.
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

}  // namespace

// The rim's ramp is one pixel wide, so coverage reaches half a pixel past the half width: 2 gives
// 2.5.
Pen::Pen(const CapsuleStyle& style)
    : Reach(std::max(style.HalfWidth, 0.f) + 0.5f),
      Color(Premultiplied(style.Paint)),
      FlatEnds(style.Ends == CapEnds::Flat),
      Paints(style.Paint.A != 0 && style.HalfWidth > 0) {}

// Raising Passes to at least 1 keeps the division defined, and styles that do not fill a whole
// look are left out: 7 styles at 2 passes make 3 looks.
PenTable::PenTable(const StyleTable& styles) : Passes(std::max<size_t>(styles.Passes, 1)) {
  const size_t looks = styles.Styles.size() / Passes;
  Pens.reserve(looks * Passes);
  for (size_t i = 0; i < looks * Passes; ++i) Pens.emplace_back(styles.Styles[i]);
  Reach.assign(looks, 0);
  FlatEnds.assign(looks, false);
  for (size_t look = 0; look < looks; ++look) {
    for (const Pen& pen : Of(look)) {
      if (!pen.Paints) continue;
      Reach[look] = std::max(Reach[look], pen.Reach);
      FlatEnds[look] = FlatEnds[look] || pen.FlatEnds;
    }
  }
}

void DeferredCoverage::Keep(int x, int y, float* cov, const float* distance, int count, float reach, uint32_t color) {
  // Runs store an offset, not a pointer, because levels_ may move as it grows.
  const size_t offset = levels_.size();
  levels_.resize(offset + count);
  if (capsule_kernels::TakeCoverage(levels_.data() + offset, cov, distance, count, reach))
    runs_.push_back({x, y, count, static_cast<uint32_t>(offset), color});
  else
    levels_.resize(offset);
}

void DeferredCoverage::Blend(const PixelTarget& target) {
  for (const Run& run : runs_)
    capsule_kernels::BlendRow(target.At(run.X, run.Y), levels_.data() + run.Offset, run.Count, run.Color);
  runs_.clear();
  levels_.clear();
}

BandRaster::BandRaster(const PixelTarget& target, const PenTable& pens, Scratch& scratch)
    : target_(target), table_(pens), tile_(scratch.Tile), deferred_(scratch.Deferred) {
  if (deferred_.size() < pens.Passes) deferred_.resize(pens.Passes);
}

void BandRaster::Draw(std::span<const Point> points, PixelRect area, size_t look) {
  const DistinctPoints line(points);
  const std::span<const Pen> pens = table_.Of(look);
  const float reach = table_.Reach[look];
  const bool anyFlatEnds = table_.FlatEnds[look];
  const int passes = static_cast<int>(pens.size());
  tile_.Begin(area.X, area.Y, area.Width, area.Height, passes);
  if (line.IsDot()) {
    for (int pen = 0; pen < passes; ++pen)
      if (pens[pen].Paints && !pens[pen].FlatEnds)
        capsule_kernels::RaiseCoverage(tile_, pen, Frame(line.First(), line.First(), true, true), pens[pen].Reach);
  } else {
    line.ForEachSegment([&](Point a, Point b, bool first, bool last) {
      if (std::max(a.Y, b.Y) + reach < area.Y || std::min(a.Y, b.Y) - reach > area.Y + area.Height) return;
      // Inner segments differ between pens only in width, so one distance within the widest reach
      // serves all. End segments need coverage per pen once any pen ends flat, as their shapes
      // then differ.
      if (!(first || last) || !anyFlatEnds) {
        capsule_kernels::LowerDistance(tile_, Frame(a, b, true, true), reach);
        return;
      }
      for (int pen = 0; pen < passes; ++pen) {
        if (!pens[pen].Paints) continue;
        const bool flat = pens[pen].FlatEnds;
        capsule_kernels::RaiseCoverage(tile_, pen, Frame(a, b, !(first && flat), !(last && flat)), pens[pen].Reach);
      }
    });
  }
  Resolve(area, pens);
}

void BandRaster::Finish() {
  for (size_t pass = 1; pass < table_.Passes; ++pass) deferred_[pass].Blend(target_);
}

// Turns the touched groups into each pen's coverage, blends or keeps it, and leaves the tile clean.
void BandRaster::Resolve(PixelRect area, std::span<const Pen> pens) {
  for (int row = 0; row < area.Height; ++row) {
    float* distance = tile_.DistanceRow(row);
    uint32_t* dst = target_.At(area.X, area.Y + row);
    uint64_t* touched = tile_.TouchedRow(row);
    for (int word = 0; word < tile_.Words; ++word) {
      for (uint64_t bits = touched[word]; bits != 0;) {
        const int first = std::countr_zero(bits), groups = std::countr_one(bits >> first);
        // Clears the run just taken: 0b1100110 gives first 1, groups 2, and leaves 0b1100000. A
        // run ending at bit 64 is handled apart because shifting by 64 is undefined.
        bits = first + groups == 64 ? 0 : bits & (~uint64_t{0} << (first + groups));
        const int from = (word * 64 + first) * Block, to = from + groups * Block;
        // Columns past the area are only the padding of blocks that ended there.
        const int end = std::max(from, std::min(to, area.Width));
        for (int pen = 0; pen < static_cast<int>(pens.size()); ++pen) {
          // A pen that paints nothing never raised its coverage, which is still clean.
          if (!pens[pen].Paints) continue;
          float* cov = tile_.CoverageRow(pen, row);
          if (pen == 0)
            capsule_kernels::BlendCoverage(dst + from, cov + from, distance + from, end - from, pens[pen].Reach,
                                           pens[pen].Color);
          else
            deferred_[pen].Keep(area.X + from, area.Y + row, cov + from, distance + from, end - from, pens[pen].Reach,
                                pens[pen].Color);
          std::fill(cov + end, cov + to, 0.f);
        }
        // Reset only after the last pen, since all of them read the same distances.
        std::fill(distance + from, distance + to, capsule_kernels::Unreached);
      }
      touched[word] = 0;
    }
  }
}

}  // namespace sorvel::toolkit::capsule_band
