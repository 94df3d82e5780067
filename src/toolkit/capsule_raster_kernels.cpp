// Options for the loops of this file only, none of which changes a result for finite input: square
// roots of values never negative need not set errno, and min/max may become vector selects as
// nothing here reads floating-point exception flags or meets a NaN; without them g++ vectorizes
// neither loop. -O2 alone vectorizes only loops that need no remainder. Set before the includes,
// since the compiler will not inline std::max into code compiled with other options.
#pragma GCC optimize("no-math-errno", "no-trapping-math", "finite-math-only", "vect-cost-model=dynamic")

#include "toolkit/capsule_raster_kernels.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#define SORVEL_HOT_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define SORVEL_HOT_LOOP
#endif

namespace sorvel::toolkit::capsule_kernels {
namespace {

// x * y / 255 rounded, exact for 8-bit operands.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
  uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

inline float Unit(float v) { return std::min(std::max(v, 0.f), 1.f); }

// Without SSE4.1 std::floor is a library call; coordinates here are far inside int's range.
inline int FloorToInt(float v) {
  int i = static_cast<int>(v);
  return i - (static_cast<float>(i) > v);
}

// Raises one block of coverage, pixel centres at x offsets dx0, dx0 + 1, ... from the segment's start.
// Inlined into each clone of the caller, so that it is compiled for that clone's instruction set.
[[gnu::always_inline]] inline void RaiseBlock(float* __restrict cov, float dx0, float dy, const SegmentFrame& s, float reach) {
  const float alongRow = dy * s.Uy, acrossRow = dy * s.Ux;
  for (int i = 0; i < Block; ++i) {
    float dx = dx0 + static_cast<float>(i);
    float along = dx * s.Ux + alongRow;
    float across = acrossRow - dx * s.Uy;
    float beforeStart = -along, afterEnd = along - s.Length;
    float outsideRound = std::max(0.f, std::max(beforeStart * s.RoundStart, afterEnd * s.RoundEnd));
    float distance = std::sqrt(outsideRound * outsideRound + across * across);
    float outsideFlat = std::max(beforeStart + s.FlatStartBias, afterEnd + s.FlatEndBias);
    cov[i] = std::max(cov[i], Unit(reach - distance) * Unit(0.5f - outsideFlat));
  }
}

}  // namespace

SORVEL_HOT_LOOP void RaiseCoverage(CoverageTile& tile, const SegmentFrame& s, float reach) {
  float bx0 = std::min(s.Ax, s.Ax + s.Ux * s.Length) - reach, bx1 = std::max(s.Ax, s.Ax + s.Ux * s.Length) + reach;
  float by0 = std::min(s.Ay, s.Ay + s.Uy * s.Length) - reach, by1 = std::max(s.Ay, s.Ay + s.Uy * s.Length) + reach;
  int y0 = std::max(tile.Top, FloorToInt(by0 - 0.5f));
  int y1 = std::min(tile.Top + tile.Height, FloorToInt(by1 - 0.5f) + 2);
  // Rows are narrowed to where their centre line is within `reach` of the segment's line, unless
  // the segment lies too flat for that to cut anything.
  bool slanted = std::abs(s.Uy) > 1e-3f;
  float perRow = slanted ? s.Ux / s.Uy : 0, halfBand = slanted ? std::abs(reach / s.Uy) : 0;
  for (int y = y0; y < y1; ++y) {
    float dy = static_cast<float>(y) + 0.5f - s.Ay;
    float left = bx0, right = bx1;
    if (slanted) {
      float middle = s.Ax + dy * perRow;
      left = std::max(left, middle - halfBand);
      right = std::min(right, middle + halfBand);
    }
    int from = std::max(0, FloorToInt(left - 0.5f) - tile.Left);
    int to = std::min(tile.Stride, FloorToInt(right - 0.5f) + 2 - tile.Left);
    if (to <= from) continue;
    from = from / Block * Block;
    to = std::min(tile.Stride, (to + Block - 1) / Block * Block);
    int row = y - tile.Top;
    float* cov = tile.Coverage.data() + static_cast<size_t>(row) * tile.Stride;
    float dx0 = static_cast<float>(tile.Left) + 0.5f - s.Ax;
    for (int block = from; block < to; block += Block) RaiseBlock(cov + block, dx0 + static_cast<float>(block), dy, s, reach);
    tile.SpanStart[row] = std::min(tile.SpanStart[row], from);
    tile.SpanEnd[row] = std::max(tile.SpanEnd[row], to);
  }
}

SORVEL_HOT_LOOP void BlendRow(uint32_t* __restrict dst, const float* __restrict cov, int count, uint32_t color) {
  const uint32_t sa = color >> 24, sr = (color >> 16) & 0xff, sg = (color >> 8) & 0xff, sb = color & 0xff;
  for (int i = 0; i < count; ++i) {
    uint32_t k = static_cast<uint32_t>(static_cast<int>(cov[i] * 255.f + 0.5f));
    uint32_t keep = 255 - Mul255(sa, k);
    uint32_t d = dst[i];
    uint32_t a = Mul255(sa, k) + Mul255(d >> 24, keep);
    uint32_t r = Mul255(sr, k) + Mul255((d >> 16) & 0xff, keep);
    uint32_t g = Mul255(sg, k) + Mul255((d >> 8) & 0xff, keep);
    uint32_t b = Mul255(sb, k) + Mul255(d & 0xff, keep);
    dst[i] = (a << 24) | (r << 16) | (g << 8) | b;
  }
}

}  // namespace sorvel::toolkit::capsule_kernels
