// The per-pixel loops of the capsule rasterizer, each compiled twice (AVX2 and baseline) and picked
// when the program starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace sorvel::toolkit::capsule_kernels {

// A polyline is gathered a tile of at most this many rows at a time.
inline constexpr int TileRows = 32;
// Pixels are computed this many at a time, so the loops run without a scalar tail.
inline constexpr int Block = 8;

// The FlatStartBias / FlatEndBias of a rounded end: keeps it from ever cutting a pixel.
inline constexpr float RoundedEnd = -std::numeric_limits<float>::max() / 4;
// The distance of a pixel no segment has reached yet.
inline constexpr float Unreached = std::numeric_limits<float>::max() / 4;

// One segment as the loops read it: its start, unit direction, length, and for each end whether it
// is rounded (a joint or a round polyline end) or cut flat.
struct SegmentFrame {
  float Ax, Ay, Ux, Uy, Length;
  float RoundStart, RoundEnd;        // 1 rounded, 0 flat
  float FlatStartBias, FlatEndBias;  // 0 flat, RoundedEnd rounded
};

// One polyline's pixels within a tile, for several styles (widths) at once. A segment rounded at
// both ends gives every style the same shape, only wider or narrower, so it lowers one distance
// shared by all; a segment with a flat end raises each style's coverage itself. Between polylines
// every distance is Unreached, every coverage zero and no group marked, so a polyline costs only the
// groups of Block columns it touched.
struct PolylineTile {
  int Left = 0, Top = 0, Width = 0, Height = 0;  // in image pixels
  int Stride = 0;                                // Width plus a block, so a block may start at any column
  int Words = 0;                                 // of Touched per row
  std::vector<float> Distance;
  std::vector<std::vector<float>> Coverage;      // per style
  std::vector<uint64_t> Touched;                 // per row, bit g for columns [g, g + 1) * Block

  void Begin(int left, int top, int width, int height, int styles);
  float* DistanceRow(int row) { return Distance.data() + static_cast<size_t>(row) * Stride; }
  float* CoverageRow(int style, int row) { return Coverage[style].data() + static_cast<size_t>(row) * Stride; }
  uint64_t* TouchedRow(int row) { return Touched.data() + static_cast<size_t>(row) * Words; }
};

// Lowers the tile's distance to that from a segment rounded at both ends, wherever it is within
// `reach` (the widest style's). Coordinates must be finite.
void LowerDistance(PolylineTile& tile, const SegmentFrame& s, float reach);

// Raises one style's coverage to the segment's: a linear ramp one pixel wide centred on the outline
// `reach - 0.5` from the segment, sampled at pixel centres. Coordinates must be finite.
void RaiseCoverage(PolylineTile& tile, int style, const SegmentFrame& s, float reach);

// A style's coverage where the tile holds `distance` (and `cov` from segments with a flat end) is
// max(cov, the ramp at that distance for its reach). TakeCoverage copies it out as the levels out
// of 255 that blending rounds it to, and tells whether any pixel is painted; BlendCoverage blends
// it at once. Both clear `cov` for the next polyline.
bool TakeCoverage(uint8_t* __restrict taken, float* __restrict cov, const float* __restrict distance, int count,
                  float reach);
void BlendCoverage(uint32_t* __restrict dst, float* __restrict cov, const float* __restrict distance, int count,
                   float reach, uint32_t color);

// Source-over of a premultiplied ARGB32 colour through coverage levels out of 255, rounded as
// pixman rounds; a pixel of level zero stays bit for bit.
void BlendRow(uint32_t* __restrict dst, const uint8_t* __restrict levels, int count, uint32_t color);

}  // namespace sorvel::toolkit::capsule_kernels
