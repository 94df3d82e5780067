// A card drawn straight into a Cairo context, without its widget or an app: the background, padding
// and rows the card widget shows when it has no focus, its text in a given theme's font. Pictures
// of a day (export, thumbnails) draw their cards with it.
#pragma once

#include <cairo.h>

#include <string_view>

#include "toolkit/geometry.h"
#include "toolkit/theme.h"

namespace sorvel::cards {

// The card widget's measures, in screen units.
inline constexpr float CardCornerRadius = 10;
inline constexpr float CardPadding = 16;
inline constexpr float RowSpacing = 2;
// A checklist row: a ring with a dot when ticked, both centred at (8, 12) of the row, and the
// label right of them.
inline constexpr toolkit::Rect CheckRing{0, 4, 16, 16};
inline constexpr float CheckRingWidth = 2;
inline constexpr toolkit::Rect CheckDot{3, 7, 10, 10};
inline constexpr float CheckLabelX = 24;

// Paints a card of `text` over `area` (the context's current units), in `background`.
void PaintCard(cairo_t* cr, std::string_view text, const toolkit::Rect& area, toolkit::Color background,
               const toolkit::Theme& theme);

}  // namespace sorvel::cards
