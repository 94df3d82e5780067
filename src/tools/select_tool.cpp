#include "tools/select_tool.h"

namespace sorvel::tools {

void SelectTool::OnTapped(Canvas& c, const toolkit::PointEvent& e) {
  c.SetSelectedCard(c.Day().TopmostCardAt(c.ScreenToWorld(e.Position)));
  c.Refresh();
}

void SelectTool::OnDragged(Canvas& c, const toolkit::DragEvent& e) {
  model::Day& day = c.Day();
  // What the press landed on decides the whole drag: a pan that passes over a card never picks it up.
  if (gesture == Gesture::None) {
    const Point dragStart = c.ScreenToWorld({e.Position.X - e.DX, e.Position.Y - e.DY});
    if (auto card = day.TopmostCardAt(dragStart)) {
      c.SetSelectedCard(card);
      // However many cells it crosses, the drag is one step.
      day.BeginStep();
      movingCard = card;
      rawPos = {day.FindCard(*card)->Area.X, day.FindCard(*card)->Area.Y};
      gesture = Gesture::MovingCard;
    } else {
      gesture = Gesture::Panning;
    }
  }
  if (gesture == Gesture::Panning) {
    const geometry::ViewTransform& view = c.View();
    c.SetView({view.Offset + Point{e.DX, e.DY}, view.Scale});
    return;
  }
  if (gesture != Gesture::MovingCard) return;
  const model::Card* card = day.FindCard(*movingCard);
  if (!card) {
    // The card went (an undo) under the pointer: its step ends, and the rest of the drag does nothing.
    endMove(c);
    gesture = Gesture::Spent;
    return;
  }
  float scale = c.View().Scale;
  if (scale <= 0) scale = 1;
  rawPos += Point{e.DX / scale, e.DY / scale};
  geometry::Rect area = card->Area;
  area.X = c.Snap(rawPos.X);
  area.Y = c.Snap(rawPos.Y);
  day.MoveCard(*movingCard, area);
}

void SelectTool::endMove(Canvas& c) {
  if (movingCard) c.Day().EndStep();
  movingCard.reset();
}

void SelectTool::OnDragEnd(Canvas& c) {
  // Every step already lands the card on a grid cell.
  endMove(c);
  gesture = Gesture::None;
}

}  // namespace sorvel::tools
