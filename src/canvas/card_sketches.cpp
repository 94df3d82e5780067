#include "canvas/card_sketches.h"

#include "canvas/canvas.h"
#include "sheet/card/sketch.h"

namespace sorvel::canvas {

toolkit::Rect cardSketches::PaintBounds() const { return toolkit::Unbounded; }

void cardSketches::Paint(cairo_t* cr) const {
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const float scale = canvas_.View().Scale;
  const geometry::Rect world{float(x1 / scale), float(y1 / scale), float((x2 - x1) / scale), float((y2 - y1) / scale)};
  const model::Day& day = canvas_.Day();
  for (model::ItemKey key : day.CardsMeeting(world)) sheet::card::PaintSketch(cr, *day.FindCard(key), scale);
}

}  // namespace sorvel::canvas
