/*
 * Draws the cards around the clip straight from the day at each paint, keeping nothing between
 * paints. Paint divides the clip by the canvas scale to get a world rectangle, asks the day which
 * cards meet it, and passes each to sketchCard. The context's origin has to lie at the world
 * origin, since only the scale is applied here.
 */
#include "canvas/card_sketches.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "canvas/canvas.h"
#include "cards/card_measures.h"
#include "cards/card_painter.h"
#include "theme/palette.h"
#include "toolkit/object_group.h"

namespace sorvel::canvas {
namespace {

// A line's bar: about the width its characters take, as tall as the text's lower-case letters.
constexpr float CharWidth = 7;
constexpr float BarHeight = 6;

void setColor(cairo_t* cr, toolkit::Color c, double alpha) {
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, alpha);
}

void sketchCard(cairo_t* cr, const model::Card& card, float scale) {
  const geometry::Rect area{card.Area.X * scale, card.Area.Y * scale, card.Area.Width * scale, card.Area.Height * scale};
  cards::PaintCardFace(cr, area, cards::CardCornerRadius * scale, {.Fill = theme::CardBg});

  const float room = card.Area.Width - 2 * cards::CardPadding;
  float y = cards::CardPadding;
  std::string_view text = card.Text;
  // A row is drawn only if it fits whole above half the bottom padding; the lines after that are
  // dropped.
  while (y + cards::RowMinHeight <= card.Area.Height - cards::CardPadding / 2) {
    const size_t end = std::min(text.find('\n'), text.size());
    // Length is counted in bytes: 10 give a bar 70 wide, cut to the card's room. An empty line
    // gives no bar but still takes a row.
    const float width = std::min(room, CharWidth * float(end));
    if (width > 0) {
      cairo_rectangle(cr, area.X + cards::CardPadding * scale, area.Y + (y + (cards::RowMinHeight - BarHeight) / 2) * scale,
                      width * scale, BarHeight * scale);
    }
    if (end == text.size()) break;
    text.remove_prefix(end + 1);
    y += cards::RowMinHeight + cards::RowSpacing;
  }
  setColor(cr, theme::InkWhite, 0.45);
  cairo_fill(cr);
}

}  // namespace

toolkit::Rect cardSketches::PaintBounds() const { return toolkit::Unbounded; }

void cardSketches::Paint(cairo_t* cr) const {
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const float scale = canvas_.View().Scale;
  const geometry::Rect world{float(x1 / scale), float(y1 / scale), float((x2 - x1) / scale), float((y2 - y1) / scale)};
  const model::Day& day = canvas_.Day();
  for (model::ItemKey key : day.CardsMeeting(world)) sketchCard(cr, *day.FindCard(key), scale);
}

}  // namespace sorvel::canvas
