#include "tools/select_tool.h"

#include "cards/sorv_widget.h"

namespace sorvel::tools {
namespace {

using cards::SorvWidget;

// The topmost card whose on-screen rectangle holds p, edges included.
std::shared_ptr<SorvWidget> cardAt(Canvas& c, Point p) {
  const auto& objects = c.ContentContainer().Objects();
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    auto card = std::dynamic_pointer_cast<SorvWidget>(*it);
    if (!card) continue;
    Point s = c.WorldToScreen(card->WorldPos);
    toolkit::Extent size = card->Size();
    if (s.X <= p.X && p.X <= s.X + size.Width && s.Y <= p.Y && p.Y <= s.Y + size.Height) return card;
  }
  return nullptr;
}

void selectCard(Canvas& c, const std::shared_ptr<SorvWidget>& card) {
  auto previous = c.GetSelectedCard();
  if (previous && previous != card) previous->SetSelected(false);
  c.SetSelectedCard(card);
  card->SetSelected(true);
}

}  // namespace

void SelectTool::OnTapped(Canvas& c, const toolkit::PointEvent& e) {
  if (auto card = cardAt(c, e.Position)) {
    selectCard(c, card);
    c.Refresh();
    return;
  }
  if (auto selected = c.GetSelectedCard()) {
    selected->SetSelected(false);
    c.SetSelectedCard(nullptr);
    c.Refresh();
  }
}

void SelectTool::OnDragged(Canvas& c, const toolkit::DragEvent& e) {
  Point dragStartScreen{e.Position.X - e.DX, e.Position.Y - e.DY};
  if (!isMovingCard) {
    if (auto card = cardAt(c, dragStartScreen)) {
      selectCard(c, card);
      isMovingCard = true;
      rawPos = card->WorldPos;
    }
  }
  auto selected = c.GetSelectedCard();
  if (isMovingCard && selected) {
    float scale = c.GetScale();
    if (scale <= 0) scale = 1;
    rawPos += Point{e.DX / scale, e.DY / scale};
    selected->WorldPos = {c.Snap(rawPos.X), c.Snap(rawPos.Y)};
  } else {
    c.SetOffset(c.GetOffset() + Point{e.DX, e.DY});
  }
  c.Refresh();
}

void SelectTool::OnDragEnd(Canvas& c) {
  auto selected = c.GetSelectedCard();
  if (isMovingCard && selected) {
    selected->WorldPos = {c.Snap(selected->WorldPos.X), c.Snap(selected->WorldPos.Y)};
    c.Refresh();
  }
  isMovingCard = false;
}

}  // namespace sorvel::tools
