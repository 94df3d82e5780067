// A card drawn straight into a Cairo context: its laid-out rows with their markers, a selection and
// a caret, and the scroll bar. The card widget paints its rows with it and pictures of a day (export,
// thumbnails) paint whole cards, so a card looks the same on screen and on paper.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "cards/card_measures.h"
#include "cards/text_layout.h"
#include "toolkit/geometry.h"
#include "toolkit/theme.h"

namespace sorvel::cards {

// What the rows show besides the text, and how far they are scrolled (card units).
struct RowsState {
  std::optional<int64_t> Caret;
  int64_t SelectionBegin = 0;
  int64_t SelectionEnd = 0;
  float ScrollY = 0;
};

// Paints the rows into `room` (card units from the context's origin), clipped to it, with a scroll
// bar at its right edge when the rows are taller.
void PaintRows(cairo_t* cr, const CardTextLayout& layout, const RowsState& state, toolkit::Extent room,
               const toolkit::Theme& theme);

// Paints a card of `text` over `area` (the context's current units), in `background`, its rows
// scrolled to the top.
void PaintCard(cairo_t* cr, std::string_view text, const toolkit::Rect& area, toolkit::Color background,
               const toolkit::Theme& theme);

}  // namespace sorvel::cards
