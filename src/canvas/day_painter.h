// PaintDay: a picture of a day drawn straight from its records into any Cairo context (an image,
// a PDF page), with no app, window or widget: the grid, every card in the day's order, then every
// stroke above the cards, as the canvas shows them. Export and thumbnails draw days with it.
#pragma once

#include <cairo.h>

#include "geometry/view_transform.h"
#include "model/day.h"
#include "toolkit/geometry.h"
#include "toolkit/theme.h"

namespace sorvel::canvas {

struct DayPaintOptions {
  // Without the grid nothing is drawn between the cards and strokes.
  bool Grid = true;
};

// Paints what `view` shows of the day over (0, 0, size) in the context's current units; `theme`
// gives the cards' font. What lies outside the context's clip is skipped.
void PaintDay(cairo_t* cr, const model::Day& day, const geometry::ViewTransform& view,
              const DayPaintOptions& options, toolkit::Extent size, const toolkit::Theme& theme);

}  // namespace sorvel::canvas
