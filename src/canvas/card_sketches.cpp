#include "canvas/card_sketches.h"

#include <variant>

#include "canvas/canvas.h"
#include "model/spatial_index.h"
#include "sheet/card/sketch.h"

namespace sorvel::canvas {

toolkit::Rect cardSketches::PaintBounds() const { return toolkit::Unbounded; }

void cardSketches::Paint(cairo_t* cr) const {
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const float scale = canvas_.View().Scale;
  const geometry::Rect world{float(x1 / scale), float(y1 / scale), float((x2 - x1) / scale), float((y2 - y1) / scale)};
  const model::Day& day = canvas_.Day();
  // An area of more index cells than the day has items (a whole day in view) is cheaper to walk
  // the day for, in the same bottom-to-top order.
  constexpr double CellArea = double(model::SpatialIndex::CellSize) * model::SpatialIndex::CellSize;
  const double cells = double(world.Width) * world.Height / CellArea;
  if (cells > double(day.Items().size())) {
    for (const auto& [key, item] : day.Items()) {
      const auto* card = std::get_if<model::Card>(&item);
      if (card && model::BoxesMeet(card->Area, world)) sheet::card::PaintSketch(cr, *card, scale);
    }
    return;
  }
  for (model::ItemKey key : day.CardsMeeting(world)) sheet::card::PaintSketch(cr, *day.FindCard(key), scale);
}

}  // namespace sorvel::canvas
