// Drawing polylines within one band of image rows with several styles at once: the part of the
// capsule rasterizer that each thread runs on the bands it takes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/capsule_raster.h"
#include "toolkit/capsule_raster_kernels.h"

namespace sorvel::toolkit::capsule_band {

// A style as the loops apply it.
struct Pen {
  explicit Pen(const CapsuleStyle& style);
  float Reach;  // coverage ends this far from the centre line
  uint32_t Color;
  bool FlatEnds;
  bool Paints;  // false for a style with no paint or width: its pass leaves the look out
};

// A style table's pens, with what each look needs before its pixels are touched.
struct PenTable {
  explicit PenTable(const StyleTable& styles);
  size_t Looks() const { return Reach.size(); }
  std::span<const Pen> Of(size_t look) const { return std::span(Pens).subspan(look * Passes, Passes); }

  std::vector<Pen> Pens;
  size_t Passes = 1;
  std::vector<float> Reach;    // per look, its widest painting pen's; 0 when none paints
  std::vector<bool> FlatEnds;  // per look, whether a painting pen has flat ends
};

// The coverage of a later pen, kept until every polyline of the band has had the earlier pens.
class DeferredCoverage {
 public:
  // Keeps the coverage of `count` pixels from image pixel (x, y) on, to be blended in `color`,
  // unless none is painted; clears `cov`.
  void Keep(int x, int y, float* cov, const float* distance, int count, float reach, uint32_t color);
  // Blends what was kept, in order, and forgets it.
  void Blend(const PixelTarget& target);

 private:
  // Levels rather than coverage, and 32-bit offsets: a band of a large picture keeps millions of
  // pixels, which is much of an export's peak memory.
  struct Run {
    int X, Y, Count;
    uint32_t Offset;
    uint32_t Color;
  };
  std::vector<Run> runs_;
  std::vector<uint8_t> levels_;
};

// What a thread keeps between jobs, so that memory is not taken and cleared again for each.
struct Scratch {
  capsule_kernels::PolylineTile Tile;
  std::vector<DeferredCoverage> Deferred;  // per pass
};

// Draws polylines within one band of rows in every pass, giving the pixels that drawing them all
// in one pass and then all in the next would.
class BandRaster {
 public:
  BandRaster(const PixelTarget& target, const PenTable& pens, Scratch& scratch);

  // Draws one polyline (points as a PolylineBatch holds them) in the pens of `look` into the pixels
  // of `area`, which the caller has cut to the image, to the band and to at most TileRows rows; the
  // first pass at once, the others kept for Finish.
  void Draw(std::span<const Point> points, PixelRect area, size_t look);
  // Blends what the later passes kept, pass by pass.
  void Finish();

 private:
  void Resolve(PixelRect area, std::span<const Pen> pens);

  const PixelTarget& target_;
  const PenTable& table_;
  capsule_kernels::PolylineTile& tile_;
  std::vector<DeferredCoverage>& deferred_;
};

}  // namespace sorvel::toolkit::capsule_band
