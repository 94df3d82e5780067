/*
 * Draws a card's face, then one bar per line of text from the top down until the height runs out.
 * The bars gather in one path and are filled together at the end.
 */
#include "sheet/card/sketch.h"

#include <algorithm>
#include <string_view>

#include "sheet/card/measures.h"
#include "sheet/card/painter.h"
#include "sheet/card/style.h"

namespace sorvel::sheet::card {
namespace {

// A line's bar: about the width its characters take, as tall as the text's lower-case letters.
constexpr float CharWidth = 7;
constexpr float BarHeight = 6;
constexpr double BarAlpha = 0.45;

}  // namespace

void PaintSketch(cairo_t* cr, const model::Card& card, float scale) {
  const geometry::Rect area{card.Area.X * scale, card.Area.Y * scale, card.Area.Width * scale, card.Area.Height * scale};
  PaintCardFace(cr, area, CardCornerRadius * scale, {.Fill = FaceColor(card.ColorIndex)});

  const float room = card.Area.Width - 2 * CardPadding;
  float y = CardPadding;
  std::string_view text = card.Text;
  while (y + RowMinHeight <= card.Area.Height - CardPadding / 2) {
    const size_t end = std::min(text.find('\n'), text.size());
    // Goes by the line's bytes: 10 of them give 70 units, cut at room. An empty line gives 0 and
    // draws no bar, yet still takes up its row.
    const float width = std::min(room, CharWidth * float(end));
    if (width > 0) {
      cairo_rectangle(cr, area.X + CardPadding * scale, area.Y + (y + (RowMinHeight - BarHeight) / 2) * scale,
                      width * scale, BarHeight * scale);
    }
    // Leaves before remove_prefix would drop one byte more than the text holds.
    if (end == text.size()) break;
    text.remove_prefix(end + 1);
    y += RowMinHeight + RowSpacing;
  }
  const toolkit::Color bar = theme::InkWhite;
  cairo_set_source_rgba(cr, bar.R / 255.0, bar.G / 255.0, bar.B / 255.0, BarAlpha);
  cairo_fill(cr);
}

}  // namespace sorvel::sheet::card
