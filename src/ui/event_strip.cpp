/*
 * Draws the day's events as a row of rounded labels, ending in a "+n" label when some are left
 * out. SetItems stores a changed list and asks for a refresh; Paint asks Shown how many labels the
 * present width takes and places that many from the left. No measurement is stored, so the count
 * follows the strip's size. Shown and Paint must advance by the same widths and gaps, or labels
 * would run past the room allowed.
 */
#include "ui/event_strip.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "theme/palette.h"
#include "toolkit/shapes.h"
#include "toolkit/text.h"

namespace sorvel::ui {
namespace {

constexpr float PadX = 6;
constexpr float Gap = 4;
constexpr float TimeGap = 5;
constexpr float Radius = 5;

float widthOf(const std::string& text) { return toolkit::MeasureText(text, EventStrip::TextSize, {}).Width; }
float lineHeight() { return toolkit::MeasureText("Ag", EventStrip::TextSize, {}).Height; }
// Two units of padding above the text and two below; Paint starts the text at Top + 2 to match.
float height() { return lineHeight() + 4; }

std::string moreText(size_t more) { return fmt::format("+{}", more); }

void fillRounded(cairo_t* cr, double x, double y, double w, double h, toolkit::Color color) {
  toolkit::RoundedRectPath(cr, x, y, w, h, Radius);
  cairo_set_source_rgba(cr, color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0);
  cairo_fill(cr);
}

}  // namespace

void EventStrip::SetItems(std::vector<Item> items) {
  if (items == items_) return;
  items_ = std::move(items);
  Refresh();
}

float EventStrip::itemWidth(const Item& item) const {
  return 2 * PadX + widthOf(item.Time) + TimeGap + widthOf(item.Title);
}

size_t EventStrip::Shown() const {
  const float room = Size().Width - Left - Right;
  float used = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    // Room is kept for the count of those left out, unless this is the last.
    const float more = i + 1 < items_.size() ? Gap + 2 * PadX + widthOf(moreText(items_.size() - i - 1)) : 0;
    // With 300 of room, three labels 120 wide and a "+1" text 12 wide, the second needs 124 + 120
    // + 28 = 272 and fits; the third would need 368, so 2 is returned.
    if (used + itemWidth(items_[i]) + more > room) return i;
    used += itemWidth(items_[i]) + Gap;
  }
  return items_.size();
}

toolkit::Rect EventStrip::PaintBounds() const { return {Left, Top, std::max(0.0f, Size().Width - Left - Right), height()}; }

void EventStrip::Paint(cairo_t* cr) const {
  const size_t shown = Shown();
  const float h = height();
  float x = Left;
  for (size_t i = 0; i < shown; ++i) {
    const Item& item = items_[i];
    fillRounded(cr, x, Top, itemWidth(item), h, color_);
    toolkit::DrawText(cr, item.Time, TextSize, {}, theme::InkLightGrey, {x + PadX, Top + 2});
    toolkit::DrawText(cr, item.Title, TextSize, {}, theme::InkWhite, {x + PadX + widthOf(item.Time) + TimeGap, Top + 2});
    x += itemWidth(item) + Gap;
  }
  if (shown < items_.size()) {
    const std::string more = moreText(items_.size() - shown);
    fillRounded(cr, x, Top, 2 * PadX + widthOf(more), h, color_);
    toolkit::DrawText(cr, more, TextSize, {}, theme::InkWhite, {x + PadX, Top + 2});
  }
}

}  // namespace sorvel::ui
