#include "tools/select_tool.h"

namespace sorvel::tools {

void SelectTool::OnTapped(Canvas& c, const toolkit::PointEvent& e) {
  c.SetSelectedCard(c.Day().TopmostCardAt(c.ScreenToWorld(e.Position)));
  c.Refresh();
}

void SelectTool::OnDragged(Canvas& c, const toolkit::DragEvent& e) {
  model::Day& day = c.Day();
  if (!movingCard) {
    const Point dragStart = c.ScreenToWorld({e.Position.X - e.DX, e.Position.Y - e.DY});
    if (auto card = day.TopmostCardAt(dragStart)) {
      c.SetSelectedCard(card);
      movingCard = card;
      pickedUpAt = {day.FindCard(*card)->Area.X, day.FindCard(*card)->Area.Y};
      rawPos = pickedUpAt;
    }
  }
  const model::Card* card = movingCard ? day.FindCard(*movingCard) : nullptr;
  if (card) {
    float scale = c.GetScale();
    if (scale <= 0) scale = 1;
    rawPos += Point{e.DX / scale, e.DY / scale};
    geometry::Rect area = card->Area;
    area.X = c.Snap(rawPos.X);
    area.Y = c.Snap(rawPos.Y);
    day.MoveCard(*movingCard, area);
  } else {
    movingCard.reset();
    c.SetOffset(c.GetOffset() + Point{e.DX, e.DY});
  }
  c.Refresh();
}

void SelectTool::OnDragEnd(Canvas& c) {
  // Every step already lands the card on a grid cell.
  const model::Card* card = movingCard ? c.Day().FindCard(*movingCard) : nullptr;
  if (card && (Point{card->Area.X, card->Area.Y}) != pickedUpAt) c.MarkDirty();
  if (movingCard) c.Refresh();
  movingCard.reset();
}

}  // namespace sorvel::tools
