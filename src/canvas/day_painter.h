// PaintDay: a picture of a day drawn straight from its items into any Cairo context (an image, a PDF
// page), with no app, window, widget or day store: the grid, every picture, every card in order, then
// every stroke above the cards, each by its kind's painter as the canvas shows them. A paint needs
// no spatial index, so a picture is drawn from a day's file as read. Export draws days with it.
#pragma once

#include <cairo.h>

#include "geometry/view_transform.h"
#include "sheet/day_content.h"
#include "sheet/picture/images.h"
#include "toolkit/geometry.h"
#include "toolkit/theme.h"

namespace sorvel::canvas {

struct DayPaintOptions {
  // Without the grid nothing is drawn between the cards and strokes.
  bool Grid = true;
  // Where the pictures' images come from; without one they are read from the kept picture files.
  sheet::picture::ImageSource* Images = nullptr;
};

// Paints what `view` shows of the day over (0, 0, size) in the context's current units; `theme`
// gives the cards' font. What lies outside the context's clip is skipped.
void PaintDay(cairo_t* cr, const sheet::DayContent& day, const geometry::ViewTransform& view,
              const DayPaintOptions& options, toolkit::Extent size, const toolkit::Theme& theme);

}  // namespace sorvel::canvas
