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

}  // namespace

SORVEL_HOT_LOOP void RaiseCoverage(float* __restrict cov, int count, float dx0, float dy, const SegmentFrame& frame,
                                   float reach) {
  const SegmentFrame s = frame;  // a local copy, so the compiler need not reload it past the stores
  const float alongRow = dy * s.Uy, acrossRow = dy * s.Ux;
  for (int i = 0; i < count; ++i) {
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
