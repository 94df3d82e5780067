/*
 * Culls and draws in one pass over the given lists, with no state kept between calls. PaintDay
 * clips to the picture first, because clippedWorld reads that clip to find the world area that
 * decides which cards and strokes are drawn. Each card gets its own translate and scale, while
 * paintStrokes gathers the strokes that meet the area into one set of polylines and inks them
 * once.
 */
#include "canvas/day_painter.h"

#include "canvas/canvas.h"
#include "canvas/grid.h"
#include "canvas/stroke_paint.h"
#include "canvas/stroke_layer.h"
#include "cards/card_painter.h"
#include "theme/palette.h"

namespace sorvel::canvas {
namespace {

// The world area the context's clip shows through the view.
geometry::Rect clippedWorld(cairo_t* cr, const geometry::ViewTransform& view) {
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  return view.AreaToWorld({float(x1), float(y1), float(x2 - x1), float(y2 - y1)});
}

void paintStrokes(cairo_t* cr, std::span<const model::Stroke> strokes, const geometry::ViewTransform& view,
                  const geometry::Rect& world) {
  cairo_save(cr);
  // Only the offset goes into the matrix; the scale is handed to lines.Add, so scaling here too
  // would apply it twice.
  cairo_translate(cr, view.Offset.X, view.Offset.Y);
  const cairo_matrix_t toDevice = SurfaceMatrix(cr);
  Polylines lines;
  for (const model::Stroke& stroke : strokes) {
    const auto box = StrokeBounds(stroke.Segments);
    if (!box || !model::BoxesMeet(*box, world)) continue;
    for (size_t i = 0; i < stroke.Segments.size(); ++i) {
      // The match is exact: a segment from 0,0 to 5,0 is continued by one from 5,0 to 9,3, but not
      // across a gap, however small.
      const bool continues = i > 0 && stroke.Segments[i - 1].P2 == stroke.Segments[i].P1;
      lines.Add(stroke.Segments[i], continues, toDevice, view.Scale);
    }
    lines.Finish();
  }
  if (!lines.Points.empty()) DrawInk(cr, lines, float(0.5 * StrokeLineWidth * view.Scale * toDevice.xx), theme::InkGrey);
  cairo_restore(cr);
}

}  // namespace

void PaintDay(cairo_t* cr, const DayContent& day, const geometry::ViewTransform& view,
              const DayPaintOptions& options, toolkit::Extent size, const toolkit::Theme& theme) {
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, size.Width, size.Height);
  cairo_clip(cr);
  // The glow reaches a line width past a segment, antialiasing one pixel more.
  const float reach = StrokeLineWidth + 1 / view.Scale;
  const geometry::Rect world = clippedWorld(cr, view);
  if (options.Grid) PaintGrid(cr, view, GridSize, theme::GridLine, theme::GridBg);
  for (const model::Card& card : day.Cards) {
    if (!model::BoxesMeet(card.Area, world)) continue;
    // Drawn at the zoom, as the canvas's card widgets are.
    const geometry::Rect screen = view.AreaToScreen(card.Area);
    cairo_save(cr);
    // Translating before scaling keeps the screen position from being scaled itself; the card is
    // then drawn in world units from 0,0.
    cairo_translate(cr, screen.X, screen.Y);
    cairo_scale(cr, view.Scale, view.Scale);
    cards::PaintCard(cr, card.Text, {0, 0, card.Area.Width, card.Area.Height}, theme::CardBg, theme);
    cairo_restore(cr);
  }
  paintStrokes(cr, day.Strokes, view, {world.X - reach, world.Y - reach, world.Width + 2 * reach, world.Height + 2 * reach});
  cairo_restore(cr);
}

}  // namespace sorvel::canvas
