// The pixel loop must vectorise, which -O2 alone judges not worth it. Before every include, so the
// library's inline helpers share these options and still inline here.
#pragma GCC optimize("no-math-errno", "no-trapping-math", "tree-loop-vectorize", "vect-cost-model=dynamic")

#include "ui/frame_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "system/thread.h"

// sqrtf touches nothing but errno, and only for a negative argument; every square root here is of a
// sum of squares. Declared const, it becomes one vector instruction instead of a call the compiler
// must keep in order.
extern "C" float sqrtf(float) noexcept __attribute__((const));

// Clones are picked by the loader's indirect functions, which only ELF systems have.
#if defined(__ELF__)
#define SORVEL_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SORVEL_AVX2_CLONES
#endif

namespace sorvel::ui {
namespace {

constexpr float BlendWidth = 20;
constexpr float HoleRadius = 12;
constexpr float TabRadius = 15;

// The per-pixel helpers are forced inline: a call left in the loop keeps it scalar, and each clone of
// paintRows must get its own copy to vectorise for its instruction set.

// Signed distance from (pX, pY) to the box centred at the origin with half extents bX, bY.
[[gnu::always_inline]] inline float sdBox(float pX, float pY, float bX, float bY) {
  const float dX = std::fabs(pX) - bX;
  const float dY = std::fabs(pY) - bY;
  const float mX = std::max(dX, 0.0f);
  const float mY = std::max(dY, 0.0f);
  const float distOutside = sqrtf(mX * mX + mY * mY);
  const float distInside = std::min(std::max(dX, dY), 0.0f);
  return distOutside + distInside;
}

// Smooth minimum of two distances, blended over a width of k.
[[gnu::always_inline]] inline float opSmoothUnion(float d1, float d2, float k) {
  const float h = std::max(k - std::fabs(d1 - d2), 0.0f);
  const float q = h / k;
  return std::min(d1, d2) - q * q * k * 0.25f;
}

// The picture's shapes in picture pixels, relative to the picture's centre.
struct Geometry {
  float centerX, centerY, rowStep;
  float holeBX, holeBY, holeRad;  // box half extents less the corner radius
  float sideCX, sideBX, sideBY;   // the side tab sits at mid-height
  float bottomCY, bottomBX, bottomBY;  // the bottom tab sits at mid-width
  float tabRad, blend;
  float red, green, blue, alpha;  // premultiplied channels, 0 to 255
  float edgeRed, edgeGreen, edgeBlue;
  // Past this distance from every shape a pixel is surely transparent: the edge ring's two pixels
  // plus what two smooth unions can pull in (a quarter blend each), plus a pixel against rounding.
  float clearDistance;
};

Geometry geometryFor(const FramePictureInputs& in) {
  const float scale = in.scale;
  const float thick = in.thickness * scale;
  const float tW = in.sideTabWidth * scale;
  const float tH = in.sideTabHeight * scale;
  const float bTabW = in.bottomTabWidth * scale;
  const float bTabH = in.bottomTabHeight * scale;
  const float fW = static_cast<float>(in.width);
  const float fH = static_cast<float>(in.height) * in.rowStep;
  const float holeHalfW = (fW - 2 * thick) / 2;
  const float holeHalfH = (fH - 2 * thick) / 2;
  const float rad = HoleRadius * scale;
  const float tabRad = TabRadius * scale;
  const float k = BlendWidth * scale;

  // Premultiplied through 16 bits a channel, so an opaque colour comes back exactly.
  const uint32_t a16 = in.color.A * 257u;
  auto premultiplied = [a16](uint8_t channel) {
    const uint32_t c16 = channel * 257u * a16 / 65535u;
    return static_cast<float>(c16 * 255.0 / 65535.0);
  };
  return Geometry{
      .centerX = fW / 2,
      .centerY = fH / 2,
      .rowStep = in.rowStep,
      .holeBX = holeHalfW - rad,
      .holeBY = holeHalfH - rad,
      .holeRad = rad,
      .sideCX = -holeHalfW,
      .sideBX = tW / 1.4f - tabRad,
      .sideBY = tH * 0.5f - tabRad,
      .bottomCY = holeHalfH,
      .bottomBX = bTabW * 0.5f - tabRad,
      .bottomBY = bTabH - tabRad,
      .tabRad = tabRad,
      .blend = k,
      .red = premultiplied(in.color.R),
      .green = premultiplied(in.color.G),
      .blue = premultiplied(in.color.B),
      .alpha = premultiplied(255),
      .edgeRed = float(in.edgeColor.R),
      .edgeGreen = float(in.edgeColor.G),
      .edgeBlue = float(in.edgeColor.B),
      .clearDistance = 2 + k * 0.5f + 1,
  };
}

[[gnu::always_inline]] inline float distanceAt(const Geometry& g, float relX, float relY) {
  const float sdFrame = -(sdBox(relX, relY, g.holeBX, g.holeBY) - g.holeRad);
  const float sdLeftTab = sdBox(relX - g.sideCX, relY, g.sideBX, g.sideBY) - g.tabRad;
  const float sdBottomTab = sdBox(relX, relY - g.bottomCY, g.bottomBX, g.bottomBY) - g.tabRad;
  return opSmoothUnion(opSmoothUnion(sdFrame, sdLeftTab, g.blend), sdBottomTab, g.blend);
}

// One pixel from its distance: full colour inside, a one-pixel ramp across the edge.
[[gnu::always_inline]] inline uint32_t pixelAt(const Geometry& g, float distance) {
  const float coverage = std::min(std::max(1.0f - (distance + 0.5f), 0.0f), 1.0f);
  auto byte = [coverage](float channel) { return static_cast<uint32_t>(static_cast<int32_t>(coverage * channel)); };
  return byte(g.alpha) << 24 | byte(g.red) << 16 | byte(g.green) << 8 | byte(g.blue);
}

// One pixel of the edge ring, centred one pixel outside the shapes' edge.
[[gnu::always_inline]] inline uint32_t edgePixelAt(const Geometry& g, float distance) {
  const float coverage = std::max(1.0f - std::fabs(distance - 1.0f), 0.0f);
  auto byte = [coverage](float channel) { return static_cast<uint32_t>(static_cast<int32_t>(coverage * channel)); };
  return byte(255) << 24 | byte(g.edgeRed) << 16 | byte(g.edgeGreen) << 8 | byte(g.edgeBlue);
}

template <bool Edge>
[[gnu::always_inline]] inline void evaluateSpan(const Geometry& g, uint32_t* row, float relY, int from, int to) {
  for (int x = from; x < to; ++x) {
    const float distance = distanceAt(g, static_cast<float>(x) - g.centerX, relY);
    row[x] = Edge ? edgePixelAt(g, distance) : pixelAt(g, distance);
  }
}

// Columns of one row, as [from, to), that hold nothing but transparent pixels for sure: the open
// hole minus the side tab's reach, and within it the bottom tab's reach, which must be evaluated.
struct ClearColumns {
  int from, to;
  int tabFrom, tabTo;
};

inline int columnAtOrAfter(float relX, const Geometry& g, int width) {
  return std::clamp(static_cast<int>(std::ceil(relX + g.centerX)), 0, width);
}

ClearColumns clearColumns(const Geometry& g, float relY, int width) {
  const float clear = g.clearDistance;
  const float holeMargin = std::max(g.holeRad, clear);
  const float holeReachX = g.holeBX + g.holeRad - holeMargin;
  if (std::fabs(relY) >= g.holeBY + g.holeRad - holeMargin || holeReachX <= 0) return {width, width, width, width};

  float lo = -holeReachX;
  if (std::fabs(relY) - g.sideBY <= clear + g.tabRad) lo = std::max(lo, g.sideCX + g.sideBX + g.tabRad + clear);
  const int from = columnAtOrAfter(lo, g, width);
  const int to = std::max(from, columnAtOrAfter(holeReachX, g, width));

  int tabFrom = to, tabTo = to;
  if (std::fabs(relY - g.bottomCY) - g.bottomBY <= clear + g.tabRad) {
    const float reach = g.bottomBX + g.tabRad + clear;
    tabFrom = std::clamp(columnAtOrAfter(-reach, g, width) - 1, from, to);
    tabTo = std::clamp(columnAtOrAfter(reach, g, width) + 1, tabFrom, to);
  }
  return {from, to, tabFrom, tabTo};
}

template <bool Edge>
[[gnu::always_inline]] inline void paintRowsOf(const Geometry& g, uint32_t* pixels, int width, int firstRow, int endRow) {
  for (int y = firstRow; y < endRow; ++y) {
    uint32_t* row = pixels + static_cast<size_t>(y) * width;
    const float relY = static_cast<float>(y) * g.rowStep - g.centerY;
    const ClearColumns c = clearColumns(g, relY, width);
    evaluateSpan<Edge>(g, row, relY, 0, c.from);
    std::fill(row + c.from, row + c.tabFrom, 0u);
    evaluateSpan<Edge>(g, row, relY, c.tabFrom, c.tabTo);
    std::fill(row + c.tabTo, row + c.to, 0u);
    evaluateSpan<Edge>(g, row, relY, c.to, width);
  }
}

SORVEL_AVX2_CLONES
void paintRows(const Geometry& g, uint32_t* pixels, int width, int firstRow, int endRow) {
  paintRowsOf<false>(g, pixels, width, firstRow, endRow);
}

SORVEL_AVX2_CLONES
void paintEdgeRows(const Geometry& g, uint32_t* pixels, int width, int firstRow, int endRow) {
  paintRowsOf<true>(g, pixels, width, firstRow, endRow);
}

using RowPainter = void (*)(const Geometry&, uint32_t*, int, int, int);

void paintImage(toolkit::Image& image, const FramePictureInputs& inputs, RowPainter paint) {
  if (image.Width() != inputs.width || image.Height() != inputs.height) image.Reset(inputs.width, inputs.height);
  if (inputs.width <= 0 || inputs.height <= 0) return;
  const Geometry g = geometryFor(inputs);
  uint32_t* pixels = image.Data();
  const int width = inputs.width, height = inputs.height;
  if (static_cast<int64_t>(width) * height < ParallelPictureMinPixels) {
    paint(g, pixels, width, 0, height);
    return;
  }
  // Starting a thread costs tens of microseconds against a millisecond of rows, so no pool is kept.
  const int middle = height / 2;
  system::Thread upperHalf([&] { paint(g, pixels, width, 0, middle); });
  paint(g, pixels, width, middle, height);
}

}  // namespace

void PaintFramePicture(toolkit::Image& image, const FramePictureInputs& inputs) { paintImage(image, inputs, paintRows); }

void PaintFrameEdge(toolkit::Image& edge, const FramePictureInputs& inputs) { paintImage(edge, inputs, paintEdgeRows); }

}  // namespace sorvel::ui
