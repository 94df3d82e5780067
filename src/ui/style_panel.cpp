/*
 * Draws a grid of swatches straight onto a cairo context and turns points on it back into style
 * choices, and draws the small preview. One piece of geometry serves all of it: swatchArea maps a
 * row and column to a rectangle, and swatchAt maps a point back, so painting, taps and tooltips
 * agree on where a swatch lies. A tap runs through ChoiceAt, which copies the held choice with one
 * part changed, and hands the result to the callback. The panel does not adopt that result itself;
 * its marks move when SetChoice is called.
 */
#include "ui/style_panel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <fmt/format.h>

#include "sheet/card/painter.h"
#include "sheet/card/style.h"
#include "sheet/stroke/style.h"
#include "theme/palette.h"
#include "toolkit/layout.h"
#include "toolkit/window.h"

namespace sorvel::ui {
namespace {

namespace ink = sheet::stroke;
using toolkit::Point;
using toolkit::Rect;

// The values are the rows of the grid from the top down, so their order is the order on screen;
// Rows comes last and so counts them, for MinSize and the bounds check in swatchAt.
enum Row { CardColors, PenInks, HighlighterInks, Widths, Rows };
constexpr int Columns = int(sheet::card::Faces.size());
constexpr float CornerRadius = 8;

// The panel is only as wide as the row of card colours, and swatchAt turns down columns past it,
// so a longer table of inks or widths would be painted off the panel and could not be tapped.
static_assert(int(ink::PenInks.size()) <= Columns && int(ink::HighlighterInks.size()) <= Columns &&
              int(ink::Widths.size()) <= Columns);

// For example row 1, column 2 starts at x = 8 + 2 * 26 = 60 and y = 8 + 26 = 34 and is 20 by 20,
// which leaves 6 units free before the next swatch.
Rect swatchArea(int row, int column) {
  return {StylePanel::Padding + float(column) * StylePanel::Cell, StylePanel::Padding + float(row) * StylePanel::Cell,
          StylePanel::Swatch, StylePanel::Swatch};
}

Point middle(const Rect& r) { return {r.X + r.Width / 2, r.Y + r.Height / 2}; }

void setColor(cairo_t* cr, toolkit::Color c) {
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
}

void fillRounded(cairo_t* cr, const Rect& r, float radius, toolkit::Color color) {
  // Starts afresh, so that no line joins the first arc to a current point left by earlier drawing.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.X + r.Width - radius, r.Y + radius, radius, -std::numbers::pi / 2, 0);
  cairo_arc(cr, r.X + r.Width - radius, r.Y + r.Height - radius, radius, 0, std::numbers::pi / 2);
  cairo_arc(cr, r.X + radius, r.Y + r.Height - radius, radius, std::numbers::pi / 2, std::numbers::pi);
  cairo_arc(cr, r.X + radius, r.Y + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
  cairo_close_path(cr);
  setColor(cr, color);
  cairo_fill(cr);
}

// A stroke from `from` to `to` as the sheet draws its ink: a pen's line over its pale glow, or the
// highlighter's band alone; `width` in the context's units.
void paintInk(cairo_t* cr, Point from, Point to, const ink::Ink& look, float width) {
  cairo_move_to(cr, from.X, from.Y);
  cairo_line_to(cr, to.X, to.Y);
  if (!look.Highlighter) {
    // Flat ends keep the glow from reaching past the ends of the line; the path is preserved
    // because the same one is stroked again on top.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, 2 * width);
    setColor(cr, theme::GridBg);
    cairo_stroke_preserve(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width);
  setColor(cr, look.Color);
  cairo_stroke(cr);
}

// A swatch of ink: a patch of the sheet with a short stroke across it.
void paintInkSwatch(cairo_t* cr, const Rect& r, const ink::Ink& look, float width) {
  fillRounded(cr, r, 4, theme::GridBg);
  // Round caps add half the width at each end, so an inset of the full width keeps the stroke
  // inside the patch: a width of 8 runs from 8 to 12 and its caps reach 4 and 16 of 20.
  const float inset = std::max(width, 4.0f);
  paintInk(cr, {r.X + inset, r.Y + r.Height / 2}, {r.X + r.Width - inset, r.Y + r.Height / 2}, look, width);
}

// The line is 2 thick and centred 2.5 outside the swatch, so it covers 1.5 to 3.5 units out and
// stays clear of the neighbour 6 units away.
void markChosen(cairo_t* cr, const Rect& r) {
  cairo_rectangle(cr, r.X - 2.5, r.Y - 2.5, r.Width + 5, r.Height + 5);
  cairo_set_line_width(cr, 2);
  setColor(cr, theme::SelectionBlue);
  cairo_stroke(cr);
}

// Lays its one child out at its minimum size, `fromLeft` from the left edge, vertically centred.
class besideColumn : public toolkit::Layout {
 public:
  explicit besideColumn(float fromLeft) : fromLeft_(fromLeft) {}
  void Arrange(toolkit::Objects objects, toolkit::Extent size) override {
    for (const auto& object : objects) {
      const toolkit::Extent min = object->MinSize();
      object->Move({fromLeft_, std::round((size.Height - min.Height) / 2)});
      object->Resize(min);
    }
  }
  toolkit::Extent MinSize(toolkit::Objects) const override { return {}; }

 private:
  float fromLeft_;
};

}  // namespace

StylePanel::StylePanel(std::function<void(const tools::StyleChoice&)> onChosen) : onChosen_(std::move(onChosen)) {}

void StylePanel::Close() {
  // Also forgets the shown name, so hovering the same swatch after reopening shows its tooltip
  // again.
  MouseOut();
  Hide();
}

void StylePanel::SetChoice(const tools::StyleChoice& choice) {
  if (choice == choice_) return;
  choice_ = choice;
  Refresh();
}

toolkit::Extent StylePanel::MinSize() const {
  // The last cell in each direction needs no gap after it, hence the part taken off: the height is
  // 16 + 4 * 26 - 6 = 114.
  return {2 * Padding + Columns * Cell - (Cell - Swatch), 2 * Padding + Rows * Cell - (Cell - Swatch)};
}

toolkit::Point StylePanel::CardColorSwatch(int64_t colorIndex) {
  return middle(swatchArea(CardColors, int(colorIndex)));
}

toolkit::Point StylePanel::InkSwatch(int64_t colorIndex) {
  return ink::IsHighlighter(colorIndex) ? middle(swatchArea(HighlighterInks, int(colorIndex - ink::HighlighterBase)))
                                        : middle(swatchArea(PenInks, int(colorIndex)));
}

toolkit::Point StylePanel::WidthSwatch(size_t place) { return middle(swatchArea(Widths, int(place))); }

namespace {

// The row and column of the swatch at `at`; none between or beside them.
std::optional<std::pair<int, int>> swatchAt(Point at) {
  const float x = at.X - StylePanel::Padding, y = at.Y - StylePanel::Padding;
  // Must come before the casts, which round towards zero and would put a point just left of or
  // above the grid in column or row 0.
  if (x < 0 || y < 0) return std::nullopt;
  const int column = int(x / StylePanel::Cell), row = int(y / StylePanel::Cell);
  // With x = 53 the column is 2 and the rest is 1, a hit; with x = 73 the column is still 2 but
  // the rest is 21, past the swatch's 20, so it falls in the gap.
  if (x - float(column) * StylePanel::Cell >= StylePanel::Swatch ||
      y - float(row) * StylePanel::Cell >= StylePanel::Swatch || column >= Columns || row >= Rows)
    return std::nullopt;
  return std::pair(row, column);
}

}  // namespace

std::optional<tools::StyleChoice> StylePanel::ChoiceAt(toolkit::Point at) const {
  const auto swatch = swatchAt(at);
  if (!swatch) return std::nullopt;
  const auto [row, column] = *swatch;
  // Starting from the current choice keeps the parts that the tapped row does not set.
  tools::StyleChoice choice = choice_;
  switch (row) {
    // Needs no check of its own, as Columns is the number of card colours; the rows below may be
    // shorter.
    case CardColors: choice.CardColor = column; return choice;
    case PenInks:
      if (column >= int(ink::PenInks.size())) return std::nullopt;
      return tools::WithInk(choice, column);
    case HighlighterInks:
      if (column >= int(ink::HighlighterInks.size())) return std::nullopt;
      return tools::WithInk(choice, ink::HighlighterBase + column);
    case Widths:
      if (column >= int(ink::Widths.size())) return std::nullopt;
      choice.Width = ink::Widths[size_t(column)];
      return choice;
    default: return std::nullopt;
  }
}

void StylePanel::Paint(cairo_t* cr) const {
  const toolkit::Extent size = Size();
  sheet::card::PaintCardFace(cr, {0, 0, size.Width, size.Height}, CornerRadius, {.Fill = theme::CardBg});
  for (int i = 0; i < int(sheet::card::Faces.size()); ++i) {
    const Rect r = swatchArea(CardColors, i);
    sheet::card::PaintCardFace(cr, r, 4, {.Fill = sheet::card::Faces[size_t(i)].Color});
    if (i == choice_.CardColor) markChosen(cr, r);
  }
  const int64_t chosenInk = choice_.InkColor();
  for (int64_t index = 0; index < ink::InkCount; ++index) {
    // Colour indexes past the pen's inks and before the highlighter's have no swatch.
    if (!ink::IsHighlighter(index) && index >= int64_t(ink::PenInks.size())) continue;
    const ink::Ink look = ink::InkOf(index, model::DefaultStrokeWidth);
    const Rect r = ink::IsHighlighter(index) ? swatchArea(HighlighterInks, int(index - ink::HighlighterBase))
                                             : swatchArea(PenInks, int(index));
    // Fixed widths, so the ink swatches look the same whichever width is chosen.
    paintInkSwatch(cr, r, look, look.Highlighter ? 8 : 3);
    if (index == chosenInk) markChosen(cr, r);
  }
  for (size_t i = 0; i < ink::Widths.size(); ++i) {
    const Rect r = swatchArea(Widths, int(i));
    // The widths are shown in the chosen ink, so this row changes with it. The cap is about 6.7
    // for a pen, whose glow is twice as wide, and 13.3 for the highlighter, which has none.
    const ink::Ink look = ink::InkOf(chosenInk, ink::Widths[i]);
    // Drawn as on the sheet at 100 %, as far as the swatch holds it.
    paintInkSwatch(cr, r, look, std::min(look.Width, Swatch / (look.Highlighter ? 1.5f : 3)));
    if (ink::Widths[i] == choice_.Width) markChosen(cr, r);
  }
}

std::string StylePanel::NameAt(toolkit::Point at) const {
  const auto choice = ChoiceAt(at);
  if (!choice) return {};
  // ChoiceAt gave a choice, so there is a swatch here to dereference.
  switch (swatchAt(at)->first) {
    case CardColors: return std::string(sheet::card::FaceNamed(choice->CardColor).Name) + " card";
    case PenInks:
    case HighlighterInks: return std::string(ink::InkNamed(choice->InkColor()).Name);
    default: return fmt::format("{} wide", choice->Width);
  }
}

void StylePanel::MouseMoved(const toolkit::PointEvent& event) {
  toolkit::Window* window = GetWindow();
  std::string name = NameAt(event.Position);
  // Moving within one swatch, or between empty places, changes nothing, so the tooltip is not
  // shown anew at every move.
  if (!window || name == shownName_) return;
  MouseOut();
  if (name.empty()) return;
  const auto swatch = swatchAt(event.Position);
  const Rect area = swatchArea(swatch->first, swatch->second);
  // The tooltip is placed by the window's units, so the swatch's area is shifted by the panel's
  // own position.
  const Point at = AbsolutePosition();
  window->ShowTooltip(name, {at.X + area.X, at.Y + area.Y, area.Width, area.Height});
  shownName_ = std::move(name);
}

void StylePanel::MouseOut() {
  toolkit::Window* window = GetWindow();
  // Hides the tooltip only while it still carries this panel's text, so one that something else
  // has shown since stays.
  if (window && !shownName_.empty() && window->TooltipText() == shownName_) window->HideTooltip();
  shownName_.clear();
}

void StylePanel::Tapped(const toolkit::PointEvent& event) {
  if (auto choice = ChoiceAt(event.Position); choice && onChosen_) onChosen_(*choice);
}

std::shared_ptr<toolkit::ObjectGroup> NewStylePanelLayer(std::shared_ptr<StylePanel> panel, float fromLeft) {
  return std::make_shared<toolkit::ObjectGroup>(std::make_shared<besideColumn>(fromLeft),
                                                std::vector<std::shared_ptr<toolkit::SceneObject>>{std::move(panel)});
}

void StylePreview::SetChoice(const tools::StyleChoice& choice) {
  if (choice == choice_) return;
  choice_ = choice;
  Refresh();
}

void StylePreview::Paint(cairo_t* cr) const {
  const toolkit::Extent size = Size();
  const float side = std::round(std::min(size.Width, size.Height) * 0.62f);
  // Whole units keep the square's edges crisp: in a 40 by 40 button the side is 24.8, rounded to
  // 25, and the square starts at 7.5, rounded to 8.
  const Rect square{std::round((size.Width - side) / 2), std::round((size.Height - side) / 2), side, side};
  sheet::card::PaintCardFace(cr, square, 4, {.Fill = sheet::card::FaceColor(choice_.CardColor)});
  const ink::Ink look = ink::InkOf(choice_.InkColor(), choice_.Width);
  // Wider widths look wider, within what the square holds.
  const float width = std::clamp(look.Width, 1.5f, side / (look.Highlighter ? 2.5f : 4));
  const float reach = side * 0.38f;
  const Point c = middle(square);
  // Rises from lower left to upper right, climbing half as far as it runs across. Unlike on the
  // swatches' patches, a pen's glow shows here against the card colour.
  paintInk(cr, {c.X - reach, c.Y + reach / 2}, {c.X + reach, c.Y - reach / 2}, look, width);
}

}  // namespace sorvel::ui
