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
};

// The coverage of a later pen, kept until every polyline of the band has had the earlier pens.
class DeferredCoverage {
 public:
  // Keeps the coverage of `count` pixels from image pixel (x, y) on, unless none is painted; clears
  // `cov`.
  void Keep(int x, int y, float* cov, const float* distance, int count, float reach);
  // Blends what was kept, in order, and forgets it.
  void Blend(const PixelTarget& target, uint32_t color);

 private:
  struct Run {
    int X, Y, Count;
    size_t Offset;
  };
  std::vector<Run> runs_;
  std::vector<float> coverage_;
};

// What a thread keeps between jobs, so that memory is not taken and cleared again for each.
struct Scratch {
  capsule_kernels::PolylineTile Tile;
  std::vector<DeferredCoverage> Deferred;  // per pen
};

// Draws polylines within one band of rows with every pen, giving the pixels that drawing them all
// with one pen and then all with the next would.
class BandRaster {
 public:
  BandRaster(const PixelTarget& target, std::span<const Pen> pens, Scratch& scratch);

  // Draws one polyline (points as a PolylineBatch holds them) into the pixels of `area`, which the
  // caller has cut to the image, to the band and to at most TileRows rows; the first pen at once,
  // the others kept for Finish.
  void Draw(std::span<const Point> points, PixelRect area);
  // Blends what the later pens kept, pen by pen.
  void Finish();

 private:
  void Resolve(PixelRect area);

  const PixelTarget& target_;
  std::span<const Pen> pens_;
  capsule_kernels::PolylineTile& tile_;
  std::vector<DeferredCoverage>& deferred_;
  float reach_ = 0;  // the widest pen's
  bool anyFlatEnds_ = false;
};

}  // namespace sorvel::toolkit::capsule_band
