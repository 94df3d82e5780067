// Ink as the canvas draws it: strokes gathered into polylines in surface pixels, then for a pen a
// pale glow and the line over it, for the highlighter a wide translucent band between the two. The
// canvas's stroke layer, its selection marks and pictures of a day all draw through here.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "geometry/view_transform.h"
#include "model/day.h"
#include "sheet/stroke/style.h"
#include "model/item_keys.h"
#include "toolkit/geometry.h"

namespace sorvel::sheet::stroke {

// The world area whose strokes' ink can show inside `world`, for ink reaching `reach` world units
// past its segments; antialiasing one screen unit more at `scale`.
inline geometry::Rect InkReachingInto(const geometry::Rect& world, float reach, float scale) {
  reach += 1 / scale;
  return {world.X - reach, world.Y - reach, world.Width + 2 * reach, world.Height + 2 * reach};
}

// Polylines in the surface's pixels (device offset included), each in its stroke's ink: a stroke
// breaks into pieces where a segment does not start at the previous one's end (or where a clip
// skipped some).
struct Polylines {
  std::vector<toolkit::Point> Points;
  std::vector<uint32_t> Ends;
  // The inks drawn, each once, and for each polyline the place of its own among them.
  std::vector<Ink> Inks;
  std::vector<uint16_t> Looks;
  // A point is left out while the line from the last point kept to the newest one passes within
  // this many surface pixels of it: a zoomed-out day draws far fewer, longer segments, the drawn
  // line strays no further than this from the stroke, and every stroke keeps both its ends, so
  // none goes missing.
  float Tolerance = 0;

  // The ink of the stroke's segment at `segment`, for the polylines that start from now on;
  // whether it differs from the one in use.
  bool UseInk(const model::Stroke& stroke, size_t segment = 0);
  // `toDevice` maps screen units to surface pixels; `scale` world units to screen units.
  void Add(const model::Segment& s, bool continues, const cairo_matrix_t& toDevice, float scale);
  // Every segment of the stroke in its ink, then Finish: the next stroke starts a polyline of its own.
  void AddStroke(const model::Stroke& stroke, const cairo_matrix_t& toDevice, float scale);
  // Ends the polyline being built, so the next segment starts one of its own.
  void Finish();
  // Appends `other`'s polylines (both finished) as if its strokes had been added here, in order.
  void Append(const Polylines& other);

 private:
  void keepRun();
  // The place among Inks of the ink filed under `key`, added when it is new.
  uint16_t lookFor(uint64_t key, const Ink& ink);
  // The points after the last one kept, which the line from it to the newest one stands for.
  std::vector<toolkit::Point> run;
  uint16_t look = 0;
  std::unordered_map<uint64_t, uint16_t> lookOfKey;
  // Each of Inks' key in lookOfKey.
  std::vector<uint64_t> inkKeys;
};

// The context's user-to-device matrix, the surface's device offset left out: the ink's pixels stay
// where a surface without the offset has them, and a band of a picture is drawn as the whole is.
cairo_matrix_t SurfaceMatrix(cairo_t* cr);

// Every pen's glow first (twice its line's width, hiding the grid under the line, flat-ended so it
// never covers a neighbour's line end), then the highlighter's ink, then the pens' lines, each
// polyline in its ink at `pixelsPerUnit` surface pixels per world unit; in `allIn`'s colour when
// given (with each ink's own translucency). Drawn straight into image surfaces, with Cairo elsewhere
// (a PDF keeps its lines as vectors).
void DrawInk(cairo_t* cr, const Polylines& lines, float pixelsPerUnit, std::optional<toolkit::Color> allIn = {});

// The polylines of the day's strokes that meet `world`, at `scale` screen units per world unit, the
// world origin at the context's; `bounds` holds every stroke. Half a surface pixel of tolerance.
// The strokes in `leftOut` are not drawn.
Polylines CollectInk(const model::Day& day, const geometry::Rect& world, const geometry::Rect& bounds,
                     const cairo_matrix_t& toDevice, float scale, const model::ItemKeys& leftOut = {});

// Paints the strokes (bottom to top) whose ink meets `world` where `view` shows them, in their ink.
void PaintStrokes(cairo_t* cr, std::span<const model::Stroke> strokes, const geometry::ViewTransform& view,
                  const geometry::Rect& world);

}  // namespace sorvel::sheet::stroke
