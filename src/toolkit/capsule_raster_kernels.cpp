// Options for the loops of this file only, none of which changes a result for finite input: square
// roots of values never negative need not set errno, and min/max may become vector selects as
// nothing here reads floating-point exception flags or meets a NaN; without them g++ vectorizes
// none of the loops. -O2 alone vectorizes only loops that need no remainder. Set before the includes,
// since the compiler will not inline std::max into code compiled with other options.
#pragma GCC optimize("no-math-errno", "no-trapping-math", "finite-math-only", "vect-cost-model=dynamic")

#include "toolkit/capsule_raster_kernels.h"

#include <algorithm>
#include <cmath>

// Clones are picked by the loader's indirect functions, which only ELF systems have.
#if defined(__x86_64__) && defined(__ELF__)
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

// Mul255 of two 8-bit channels at once, one in each half of `pair`; neither half carries into the
// other.
inline uint32_t Mul255Pair(uint32_t pair, uint32_t y) {
  uint32_t t = pair * y + 0x00800080u;
  return ((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

inline float Unit(float v) { return std::min(std::max(v, 0.f), 1.f); }

// Without SSE4.1 std::floor is a library call; coordinates here are far inside int's range.
inline int FloorToInt(float v) {
  int i = static_cast<int>(v);
  return i - (static_cast<float>(i) > v);
}

// A pixel centre `dx` to the right of the segment's start, in a row whose centre is `dy` below it:
// how far beyond a flat end it lies (negative inside) and its distance from the segment's rounded
// shape. The one place both are computed, so the distance and coverage loops agree to the bit.
struct Offsets {
  float OutsideFlat, Distance;
};
[[gnu::always_inline]] inline Offsets Measure(float dx, float alongRow, float acrossRow, const SegmentFrame& s) {
  float along = dx * s.Ux + alongRow;
  float across = acrossRow - dx * s.Uy;
  float beforeStart = -along, afterEnd = along - s.Length;
  float outsideRound = std::max(0.f, std::max(beforeStart * s.RoundStart, afterEnd * s.RoundEnd));
  return {std::max(beforeStart + s.FlatStartBias, afterEnd + s.FlatEndBias),
          std::sqrt(outsideRound * outsideRound + across * across)};
}

// The always_inline helpers are inlined into each clone of their callers, so that they are compiled
// for that clone's instruction set.
[[gnu::always_inline]] inline void LowerBlock(float* __restrict distance, float dx0, float dy, const SegmentFrame& s) {
  const float alongRow = dy * s.Uy, acrossRow = dy * s.Ux;
  for (int i = 0; i < Block; ++i)
    distance[i] = std::min(distance[i], Measure(dx0 + static_cast<float>(i), alongRow, acrossRow, s).Distance);
}

[[gnu::always_inline]] inline void RaiseBlock(float* __restrict cov, float dx0, float dy, const SegmentFrame& s, float reach) {
  const float alongRow = dy * s.Uy, acrossRow = dy * s.Ux;
  for (int i = 0; i < Block; ++i) {
    Offsets o = Measure(dx0 + static_cast<float>(i), alongRow, acrossRow, s);
    cov[i] = std::max(cov[i], Unit(reach - o.Distance) * Unit(0.5f - o.OutsideFlat));
  }
}

// Marks groups first..last of a row as touched.
[[gnu::always_inline]] inline void MarkTouched(uint64_t* words, int first, int last) {
  for (int word = first / 64; word <= last / 64; ++word) {
    const int lo = word == first / 64 ? first % 64 : 0, hi = word == last / 64 ? last % 64 : 63;
    words[word] |= (~uint64_t{0} >> (63 - (hi - lo))) << lo;
  }
}

// The blocks of each tile row within `reach` of a segment: row First + r runs over columns
// [Start[r], End[r]) from the tile's left, its centre FirstDy + r below the segment's start; a row
// with End <= Start has none.
struct BlockRuns {
  int First = 0, Rows = 0;
  float FirstDy = 0;
  int Start[TileRows + Block], End[TileRows + Block];
};

[[gnu::always_inline]] inline void FindBlockRuns(const PolylineTile& tile, const SegmentFrame& s, float reach, BlockRuns& runs) {
  const float bx0 = std::min(s.Ax, s.Ax + s.Ux * s.Length) - reach, bx1 = std::max(s.Ax, s.Ax + s.Ux * s.Length) + reach;
  const float by0 = std::min(s.Ay, s.Ay + s.Uy * s.Length) - reach, by1 = std::max(s.Ay, s.Ay + s.Uy * s.Length) + reach;
  const int y0 = std::max(tile.Top, FloorToInt(by0 - 0.5f));
  runs.First = y0 - tile.Top;
  runs.Rows = std::min(tile.Top + tile.Height, FloorToInt(by1 - 0.5f) + 2) - y0;
  runs.FirstDy = static_cast<float>(y0) + 0.5f - s.Ay;
  // A row's pixels are narrowed to where its centre line runs within `reach` of the segment's line
  // and within `reach` of its ends along it; a segment lying too close to the rows' direction (or
  // across them) is left to its bounding box there. What the slack leaves out has coverage far
  // below what rounds to a visible step. Whole blocks of rows, so that the loop vectorizes without
  // a scalar tail.
  constexpr float Slack = 1.f / 16, Unbounded = 1 << 25;
  const bool acrossRows = std::abs(s.Uy) > 1e-3f, alongRows = std::abs(s.Ux) > 1e-3f;
  const float acrossPerRow = acrossRows ? s.Ux / s.Uy : 0, acrossHalf = acrossRows ? std::abs(reach / s.Uy) : Unbounded;
  const float alongPerRow = alongRows ? s.Uy / s.Ux : 0;
  const float alongHalf = alongRows ? std::abs((s.Length / 2 + reach) / s.Ux) : Unbounded;
  const float alongMiddle = alongRows ? s.Ax + s.Length / 2 / s.Ux : s.Ax;
  for (int firstRow = 0; firstRow < runs.Rows; firstRow += Block) {
    for (int r = firstRow; r < firstRow + Block; ++r) {
      const float dy = runs.FirstDy + static_cast<float>(r);
      const float acrossMiddle = s.Ax + dy * acrossPerRow, middle = alongMiddle - dy * alongPerRow;
      const float left = std::max(bx0, std::max(acrossMiddle - acrossHalf, middle - alongHalf));
      const float right = std::min(bx1, std::min(acrossMiddle + acrossHalf, middle + alongHalf));
      const int from = std::max(0, FloorToInt(left + 0.5f - Slack) - tile.Left);
      const int to = std::min(tile.Width, FloorToInt(right - 0.5f + Slack) + 1 - tile.Left);
      // Blocks start on a group's edge where that costs no extra block, so fewer groups are touched.
      const int blocks = (to - from + Block - 1) / Block, onEdge = from / Block * Block;
      runs.Start[r] = onEdge + blocks * Block >= to ? onEdge : from;
      runs.End[r] = to > from ? runs.Start[r] + blocks * Block : 0;
    }
  }
}

// A premultiplied ARGB32 colour split as Over reads it.
struct Source {
  explicit Source(uint32_t color) : Alpha(color >> 24), AG((color >> 8) & 0x00ff00ffu), RB(color & 0x00ff00ffu) {}
  uint32_t Alpha, AG, RB;
};

// Pixel `d` under the source at level k out of 255.
[[gnu::always_inline]] inline uint32_t Over(uint32_t d, uint32_t k, const Source& s) {
  uint32_t keep = 255 - Mul255(s.Alpha, k);
  uint32_t ag = Mul255Pair(s.AG, k) + Mul255Pair((d >> 8) & 0x00ff00ffu, keep);
  uint32_t rb = Mul255Pair(s.RB, k) + Mul255Pair(d & 0x00ff00ffu, keep);
  return (ag << 8) | rb;
}

inline uint32_t LevelOf(float cov) { return static_cast<uint32_t>(static_cast<int>(cov * 255.f + 0.5f)); }

}  // namespace

void PolylineTile::Begin(int left, int top, int width, int height, int styles) {
  Left = left, Top = top, Width = width, Height = height;
  Stride = (width + 2 * Block - 1) / Block * Block;
  Words = (Stride / Block + 63) / 64;
  const size_t cells = static_cast<size_t>(Stride) * TileRows, words = static_cast<size_t>(Words) * TileRows;
  if (Distance.size() < cells) Distance.assign(cells, Unreached);
  if (Coverage.size() < static_cast<size_t>(styles)) Coverage.resize(styles);
  for (int style = 0; style < styles; ++style)
    if (Coverage[style].size() < cells) Coverage[style].assign(cells, 0.f);
  if (Touched.size() < words) Touched.assign(words, 0);
}

SORVEL_HOT_LOOP void LowerDistance(PolylineTile& tile, const SegmentFrame& s, float reach) {
  BlockRuns runs;
  FindBlockRuns(tile, s, reach, runs);
  const float dx0 = static_cast<float>(tile.Left) + 0.5f - s.Ax;
  for (int r = 0; r < runs.Rows; ++r) {
    if (runs.End[r] <= runs.Start[r]) continue;
    float* distance = tile.DistanceRow(runs.First + r);
    for (int block = runs.Start[r]; block < runs.End[r]; block += Block)
      LowerBlock(distance + block, dx0 + static_cast<float>(block), runs.FirstDy + static_cast<float>(r), s);
    MarkTouched(tile.TouchedRow(runs.First + r), runs.Start[r] / Block, (runs.End[r] - 1) / Block);
  }
}

SORVEL_HOT_LOOP void RaiseCoverage(PolylineTile& tile, int style, const SegmentFrame& s, float reach) {
  BlockRuns runs;
  FindBlockRuns(tile, s, reach, runs);
  const float dx0 = static_cast<float>(tile.Left) + 0.5f - s.Ax;
  for (int r = 0; r < runs.Rows; ++r) {
    if (runs.End[r] <= runs.Start[r]) continue;
    float* cov = tile.CoverageRow(style, runs.First + r);
    for (int block = runs.Start[r]; block < runs.End[r]; block += Block)
      RaiseBlock(cov + block, dx0 + static_cast<float>(block), runs.FirstDy + static_cast<float>(r), s, reach);
    MarkTouched(tile.TouchedRow(runs.First + r), runs.Start[r] / Block, (runs.End[r] - 1) / Block);
  }
}

SORVEL_HOT_LOOP bool TakeCoverage(uint8_t* __restrict taken, float* __restrict cov, const float* __restrict distance,
                                  int count, float reach) {
  uint32_t painted = 0;
  for (int i = 0; i < count; ++i) {
    const uint32_t level = LevelOf(std::max(cov[i], Unit(reach - distance[i])));
    taken[i] = static_cast<uint8_t>(level);
    cov[i] = 0;
    painted |= level;
  }
  return painted != 0;
}

SORVEL_HOT_LOOP void BlendCoverage(uint32_t* __restrict dst, float* __restrict cov, const float* __restrict distance,
                                   int count, float reach, uint32_t color) {
  const Source source(color);
  for (int i = 0; i < count; ++i) {
    dst[i] = Over(dst[i], LevelOf(std::max(cov[i], Unit(reach - distance[i]))), source);
    cov[i] = 0;
  }
}

SORVEL_HOT_LOOP void BlendRow(uint32_t* __restrict dst, const uint8_t* __restrict levels, int count,
                              uint32_t color) {
  const Source source(color);
  for (int i = 0; i < count; ++i) dst[i] = Over(dst[i], levels[i], source);
}

}  // namespace sorvel::toolkit::capsule_kernels
