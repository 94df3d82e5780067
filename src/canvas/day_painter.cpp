/*
 * Clips the context to the given size, turns the resulting clip into a world area, and paints only
 * the pictures and cards that meet it, with the strokes limited by the same area.
 */
#include "canvas/day_painter.h"

#include "canvas/canvas.h"
#include "canvas/grid.h"
#include "sheet/card/painter.h"
#include "sheet/picture/folder_images.h"
#include "sheet/picture/painter.h"
#include "sheet/stroke/painter.h"
#include "theme/palette.h"

namespace sorvel::canvas {
namespace {

// The world area the context's clip shows through the view.
geometry::Rect clippedWorld(cairo_t* cr, const geometry::ViewTransform& view) {
  double x1, y1, x2, y2;
  // Read in user units: at Scale 2 with no offset, a 200 by 100 clip at the origin gives a world
  // area of 100 by 50.
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  return view.AreaToWorld({float(x1), float(y1), float(x2 - x1), float(y2 - y1)});
}

}  // namespace

void PaintDay(cairo_t* cr, const sheet::DayContent& day, const geometry::ViewTransform& view,
              const DayPaintOptions& options, toolkit::Extent size, const toolkit::Theme& theme) {
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, size.Width, size.Height);
  cairo_clip(cr);
  const geometry::Rect world = clippedWorld(cr, view);
  if (options.Grid) PaintGrid(cr, view, GridSize, theme::GridLine, theme::GridBg);
  if (!day.Pictures.empty()) {
    // Lasts for this one paint; a caller that passes options.Images can keep its source across
    // paints.
    sheet::picture::FolderImages kept;
    sheet::picture::ImageSource& images = options.Images ? *options.Images : kept;
    for (const model::Picture& picture : day.Pictures) {
      if (model::BoxesMeet(picture.Area, world)) sheet::picture::PaintPicture(cr, picture, view, images, theme);
    }
  }
  for (const model::Card& card : day.Cards) {
    if (model::BoxesMeet(card.Area, world)) sheet::card::PaintCard(cr, card, view, theme);
  }
  // Each stroke's ink reach is added by its painter.
  sheet::stroke::PaintStrokes(cr, day.Strokes, view, sheet::stroke::InkReachingInto(world, 0, view.Scale));
  // Also drops the clip set above, so the caller's own clip is back.
  cairo_restore(cr);
}

}  // namespace sorvel::canvas
