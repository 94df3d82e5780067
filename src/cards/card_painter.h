// A card drawn straight into a Cairo context, without its widget or an app: the background, padding
// and rows the card widget shows when it has no focus, its text in a given theme's font. Pictures
// of a day (export, thumbnails) draw their cards with it.
#pragma once

#include <cairo.h>

#include <string_view>

#include "cards/card_measures.h"
#include "toolkit/geometry.h"
#include "toolkit/theme.h"

namespace sorvel::cards {

// Paints a card of `text` over `area` (the context's current units), in `background`.
void PaintCard(cairo_t* cr, std::string_view text, const toolkit::Rect& area, toolkit::Color background,
               const toolkit::Theme& theme);

}  // namespace sorvel::cards
