// The two per-pixel loops of the capsule rasterizer, each compiled twice (AVX2 and baseline) and
// picked when the program starts.
#pragma once

#include <cstdint>
#include <limits>

namespace sorvel::toolkit::capsule_kernels {

// The FlatStartBias / FlatEndBias of a rounded end: keeps it from ever cutting a pixel.
inline constexpr float RoundedEnd = -std::numeric_limits<float>::max() / 4;

// One segment as the coverage loop reads it: its start, unit direction, length, and for each end
// whether it is rounded (a joint or a round polyline end) or cut flat.
struct SegmentFrame {
  float Ax, Ay, Ux, Uy, Length;
  float RoundStart, RoundEnd;        // 1 rounded, 0 flat
  float FlatStartBias, FlatEndBias;  // 0 flat, RoundedEnd rounded
};

// Raises cov[0, count) to the segment's coverage of the pixels whose centres lie at x offsets
// dx0, dx0 + 1, ... and y offset dy from the segment's start: a linear ramp one pixel wide centred
// on the outline `reach - 0.5` from the segment. Coordinates must be finite.
void RaiseCoverage(float* __restrict cov, int count, float dx0, float dy, const SegmentFrame& s, float reach);

// Source-over of a premultiplied ARGB32 colour through coverage in [0, 1], rounded as pixman
// rounds; a pixel of zero coverage stays bit for bit.
void BlendRow(uint32_t* __restrict dst, const float* __restrict cov, int count, uint32_t color);

}  // namespace sorvel::toolkit::capsule_kernels
