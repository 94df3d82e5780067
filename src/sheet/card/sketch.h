// A card as the canvas shows it zoomed far out, where its text would be too small to read: its
// rounded face and a bar per line of text, a few rectangles whatever the card holds.
#pragma once

#include <cairo.h>

#include "model/records.h"

namespace sorvel::sheet::card {

// Sketches the card at `scale` screen units per world unit, the world origin at the context's.
void PaintSketch(cairo_t* cr, const model::Card& card, float scale);

}  // namespace sorvel::sheet::card
