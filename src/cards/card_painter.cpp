/*
 * Draws a whole card into a Cairo context: the background, then one row per line of text, then a
 * scroll bar if the rows overflow. PaintCard moves the origin to the card's corner and then to its
 * padded inside, so the check and bar helpers work in coordinates local to the rows. Toolkit
 * shapes are made for one use each and painted through paintShape without joining a scene.
 */
#include "cards/card_painter.h"

#include <algorithm>
#include <string>

#include "cards/rows.h"
#include "model/card_text.h"
#include "theme/palette.h"
#include "toolkit/shapes.h"
#include "toolkit/text.h"

namespace sorvel::cards {
namespace {

// The toolkit's own shapes, so a painted card and the widget's scene draw the same paths.
void paintShape(cairo_t* cr, toolkit::SceneObject& shape, const toolkit::Rect& box) {
  // The shape is given only a size; the translation supplies its place, so the box is in the
  // caller's current units.
  shape.Resize({box.Width, box.Height});
  cairo_save(cr);
  cairo_translate(cr, box.X, box.Y);
  shape.Paint(cr);
  cairo_restore(cr);
}

void paintCheck(cairo_t* cr, bool ticked, float rowY) {
  toolkit::CircleShape ring(toolkit::Transparent);
  ring.SetStrokeColor(theme::InkWhite);
  ring.SetStrokeWidth(CheckRingWidth);
  paintShape(cr, ring, {CheckRing.X, rowY + CheckRing.Y, CheckRing.Width, CheckRing.Height});
  if (!ticked) return;
  toolkit::CircleShape dot(theme::InkWhite);
  paintShape(cr, dot, {CheckDot.X, rowY + CheckDot.Y, CheckDot.Width, CheckDot.Height});
}

// The scroll container's bar, shown when the rows are taller than the room for them; a picture
// shows the card scrolled to its top.
void paintScrollBar(cairo_t* cr, float rowsHeight, toolkit::Extent room, const toolkit::Theme& theme) {
  if (rowsHeight <= room.Height || room.Height <= 0) return;
  const float thickness = theme.Size(toolkit::sizes::ScrollBar);
  // The bar is to the room as the room is to the rows: a room of 100 over rows of 400 gives 25,
  // unless twice the thickness is more.
  const float length = std::max(thickness * 2, room.Height * room.Height / rowsHeight);
  toolkit::RectShape bar(theme.GetColor(toolkit::colors::ScrollBar, toolkit::ThemeVariant::Light));
  bar.SetCornerRadius(thickness / 2);
  paintShape(cr, bar, {room.Width - thickness, 0, thickness, length});
}

}  // namespace

void PaintCard(cairo_t* cr, std::string_view text, const toolkit::Rect& area, toolkit::Color background,
               const toolkit::Theme& theme) {
  // The restore at the end undoes both translations and the clip, so the caller's next drawing is
  // not shifted or cut.
  cairo_save(cr);
  cairo_translate(cr, area.X, area.Y);
  toolkit::RectShape card(background);
  card.SetCornerRadius(CardCornerRadius);
  card.SetStrokeWidth(0);
  paintShape(cr, card, {0, 0, area.Width, area.Height});

  // Padding can use up a small card: at 30 wide the room is -2, and just the background is
  // painted.
  const toolkit::Extent room{area.Width - 2 * CardPadding, area.Height - 2 * CardPadding};
  if (room.Width > 0 && room.Height > 0) {
    cairo_rectangle(cr, CardPadding, CardPadding, room.Width, room.Height);
    cairo_clip(cr);
    cairo_translate(cr, CardPadding, CardPadding);
    float y = 0;
    std::string shown;
    for (const model::CardLine& line : model::ReadCardLines(text)) {
      float x = 0;
      switch (line.Kind) {
        case model::LineKind::Unticked:
        case model::LineKind::Ticked:
          paintCheck(cr, line.Kind == model::LineKind::Ticked, y);
          x = CheckLabelX;
          shown = line.Label;
          break;
        case model::LineKind::Bullet:
          shown = "\u2022 " + std::string(line.Label);
          break;
        case model::LineKind::Plain:
          // A single space keeps an empty line one row high.
          shown = line.Label.empty() ? " " : std::string(line.Text);
          break;
      }
      toolkit::DrawText(cr, shown, RowTextSize, {}, theme::InkWhite, {x, y}, theme);
      y += toolkit::MeasureText(shown, RowTextSize, {}, theme).Height + RowSpacing;
    }
    // The loop adds a gap after the last row too, which would otherwise make rows that just fit
    // look too tall.
    paintScrollBar(cr, y - RowSpacing, room, theme);
  }
  cairo_restore(cr);
}

}  // namespace sorvel::cards
