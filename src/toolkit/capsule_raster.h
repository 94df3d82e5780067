// Anti-aliased wide polylines drawn straight into an Image, without Cairo: coverage comes from each
// pixel centre's distance to the segments (a one-pixel linear ramp at the rim), is evaluated only
// near each segment and blended source-over. Built for freehand strokes made of many short segments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "toolkit/geometry.h"
#include "toolkit/image.h"

namespace sorvel::toolkit {

// A rectangle of whole device pixels.
struct PixelRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// How a polyline's first and last point end; joints between its segments are always round.
enum class CapEnds { Round, Flat };

struct CapsuleStyle {
  float HalfWidth = 0.5f;  // device pixels
  Color Paint;
  CapEnds Ends = CapEnds::Round;
};

// Polylines in device pixels, their points back to back: polyline i is Points[Ends[i-1], Ends[i])
// (Ends[-1] taken as 0). Ends must ascend and stay within Points. A polyline of one point is a dot
// when the ends are round and nothing when they are flat. A polyline with a coordinate that is not
// a number or lies beyond ±2^24 is not drawn. Looks, when given, holds one entry per polyline: the
// row of a StyleTable it is drawn with (row 0 for all when empty).
struct PolylineBatch {
  std::span<const Point> Points;
  std::span<const uint32_t> Ends;
  std::span<const uint16_t> Looks = {};
};

// Styles for polylines that look unlike one another: `Passes` styles per look, back to back, look k's
// style for pass p at Styles[k * Passes + p]. A style with no paint or width leaves its look out of
// that pass.
struct StyleTable {
  std::span<const CapsuleStyle> Styles;
  size_t Passes = 1;
};

enum class RasterThreads { One, Shared };

// Premultiplied ARGB32 pixels as Cairo's image surfaces hold them; Stride counts pixels. Left and
// Top place them in a larger image (a band of a picture painted a band at a time): polylines and
// clips are in that image's pixels, and Pixels holds its pixel (Left, Top).
struct PixelTarget {
  uint32_t* Pixels = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  int Left = 0;
  int Top = 0;

  uint32_t* At(int x, int y) const { return Pixels + static_cast<ptrdiff_t>(y - Top) * Stride + (x - Left); }
};

// Draws each polyline as one shape, in order: a pixel takes the largest coverage any of the
// polyline's segments gives it, then one source-over blend, so joints neither darken nor gap.
// Only pixels inside `clip` (cut to the image) change. With RasterThreads::Shared a large enough
// job is split by rows over a small pool kept for the life of the program.
void DrawPolylines(const PixelTarget& target, const PolylineBatch& polylines, const CapsuleStyle& style,
                   PixelRect clip, RasterThreads threads = RasterThreads::Shared);
void DrawPolylines(Image& target, const PolylineBatch& polylines, const CapsuleStyle& style, PixelRect clip,
                   RasterThreads threads = RasterThreads::Shared);
// The same batch once per style, in order, with the pixels of one call per style; cheaper, as a
// band of rows takes every style while its pixels are at hand.
void DrawPolylines(const PixelTarget& target, const PolylineBatch& polylines, std::span<const CapsuleStyle> styles,
                   PixelRect clip, RasterThreads threads = RasterThreads::Shared);
// Every polyline once per pass in its own look's style for that pass: a pass's pixels are those
// of drawing each polyline in turn with its style, and each pass lies over the one before.
void DrawPolylines(const PixelTarget& target, const PolylineBatch& polylines, const StyleTable& styles, PixelRect clip,
                   RasterThreads threads = RasterThreads::Shared);

}  // namespace sorvel::toolkit
