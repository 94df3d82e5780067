/*
 * Tells whether a line's first row earns a clock, and strokes that clock with cairo inside the
 * row's right end.
 */
#include "sheet/card/due_clock.h"

#include <numbers>

#include "model/due_time.h"
#include "theme/palette.h"

namespace sorvel::sheet::card {
namespace {

constexpr float Diameter = 9;
constexpr float LineWidth = 1.2f;

}  // namespace

bool ShowsDueClock(const LaidLine& line, const VisualRow& row) {
  // Right-to-left rows are aligned to the right edge, where the clock would cover their text.
  return line.Kind == model::LineKind::Unticked && !line.RightToLeft && model::DueTime(row.Text).has_value();
}

void PaintDueClock(cairo_t* cr, float width, float rowTop, float rowHeight) {
  const double radius = Diameter / 2;
  // Half the stroke lies outside the radius: at width 100 the centre is 94.3 and the ink ends at
  // 99.4.
  const double x = width - radius - LineWidth, y = rowTop + rowHeight / 2;
  cairo_save(cr);
  const toolkit::Color ink = theme::InkLightGrey;
  cairo_set_source_rgba(cr, ink.R / 255.0, ink.G / 255.0, ink.B / 255.0, ink.A / 255.0);
  cairo_set_line_width(cr, LineWidth);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Keeps the arc from being joined by a line to a current point left by the caller.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, radius, 0, 2 * std::numbers::pi);
  // The hands at three o'clock less a little: up and to the right.
  cairo_move_to(cr, x, y - radius * 0.6);
  cairo_line_to(cr, x, y);
  cairo_line_to(cr, x + radius * 0.5, y);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace sorvel::sheet::card
