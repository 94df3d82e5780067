// The two per-pixel loops of the capsule rasterizer, each compiled twice (AVX2 and baseline) and
// picked when the program starts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace sorvel::toolkit::capsule_kernels {

// Coverage is gathered a tile of this many rows of one polyline at a time.
inline constexpr int TileRows = 16;
// Row spans are widened to whole blocks so the coverage loop runs without a scalar tail.
inline constexpr int Block = 8;

// The FlatStartBias / FlatEndBias of a rounded end: keeps it from ever cutting a pixel.
inline constexpr float RoundedEnd = -std::numeric_limits<float>::max() / 4;

// One segment as the coverage loop reads it: its start, unit direction, length, and for each end
// whether it is rounded (a joint or a round polyline end) or cut flat.
struct SegmentFrame {
  float Ax, Ay, Ux, Uy, Length;
  float RoundStart, RoundEnd;        // 1 rounded, 0 flat
  float FlatStartBias, FlatEndBias;  // 0 flat, RoundedEnd rounded
};

// A tile's coverage, per thread, and per row the block-aligned columns touched so far. Its
// coverage is all zero between polylines: blending clears what it read, so only touched columns cost.
struct CoverageTile {
  std::vector<float> Coverage;
  int Left = 0, Top = 0, Width = 0, Height = 0;  // in image pixels
  int Stride = 0;                                // Width rounded up to whole blocks
  int SpanStart[TileRows];
  int SpanEnd[TileRows];

  void Begin(int left, int top, int width, int height) {
    Left = left, Top = top, Width = width, Height = height;
    Stride = (width + Block - 1) / Block * Block;
    if (Coverage.size() < static_cast<size_t>(Stride) * TileRows) Coverage.assign(static_cast<size_t>(Stride) * TileRows, 0.f);
    std::fill(std::begin(SpanStart), std::end(SpanStart), Stride);
    std::fill(std::begin(SpanEnd), std::end(SpanEnd), 0);
  }
};

// Raises the tile's coverage to the segment's: a linear ramp one pixel wide centred on the outline
// `reach - 0.5` from the segment, sampled at pixel centres. Coordinates must be finite.
void RaiseCoverage(CoverageTile& tile, const SegmentFrame& s, float reach);

// Source-over of a premultiplied ARGB32 colour through coverage in [0, 1], rounded as pixman
// rounds; a pixel of zero coverage stays bit for bit.
void BlendRow(uint32_t* __restrict dst, const float* __restrict cov, int count, uint32_t color);

}  // namespace sorvel::toolkit::capsule_kernels
