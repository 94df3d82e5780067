// A card drawn straight into a Cairo context: its laid-out rows with their markers, a selection and
// a caret, and the scroll bar. The card widget paints its rows with it and pictures of a day (export,
// thumbnails) paint whole cards, so a card looks the same on screen and on paper.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>

#include "geometry/view_transform.h"
#include "model/records.h"
#include "sheet/card/measures.h"
#include "sheet/card/text_layout.h"
#include "toolkit/geometry.h"
#include "toolkit/theme.h"

namespace sorvel::sheet::card {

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

// Paints a list line's marker as a card shows it (a ring, ticked, or with the carried arrow; a
// bullet; a number) with its left edge at `x` on a row `rowHeight` tall whose top is `rowTop`,
// its text `textTop` below that top. Plain lines have none.
void PaintMarker(cairo_t* cr, model::LineKind kind, int64_t number, float x, float rowTop, float rowHeight, float textTop,
                 const toolkit::TextStyle& style, const toolkit::Theme& theme);

// How a card's face is drawn: its fill and, when `OutlineWidth` is above zero, an outline centred
// on its border (the selection's).
struct CardFace {
  toolkit::Color Fill;
  toolkit::Color Outline = toolkit::Transparent;
  float OutlineWidth = 0;
};

// Paints a card's face over `area` (the context's current units), with its rounded corners and a
// one-pixel edge in the palette's card edge just inside its border, so that a card lying over
// another stands apart from it. On an image, corners and radius land on whole device pixels, so the
// card widget and pictures of a day draw the very same pixels at any zoom and device scale; a vector
// picture gets one rounded path.
void PaintCardFace(cairo_t* cr, const toolkit::Rect& area, float cornerRadius, const CardFace& face);

// Paints the card where `view` shows it, drawn at the zoom as the card widget is, its rows scrolled
// to the top.
void PaintCard(cairo_t* cr, const model::Card& card, const geometry::ViewTransform& view, const toolkit::Theme& theme);

}  // namespace sorvel::sheet::card
