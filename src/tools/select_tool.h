// SelectTool: the default tool. A drag that starts on a card picks the card up and moves it cell by
// cell, one step however far it goes; a drag on empty sheet pans; a tap on empty
// sheet clears the selection.
#pragma once

#include "tools/tool.h"

namespace sorvel::tools {

class SelectTool : public Tool {
 public:
  toolkit::Cursor Cursor() const override { return toolkit::Cursor::Arrow; }
  std::string Name() const override { return "Select Tool"; }
  void OnDragEnd(Canvas& c) override;
  void OnDragged(Canvas& c, const toolkit::DragEvent& e) override;
  void OnTapped(Canvas& c, const toolkit::PointEvent& e) override;

  bool IsMovingCard() const { return movingCard.has_value(); }

 private:
  enum class Gesture { None, MovingCard, Panning, Spent };
  void endMove(Canvas& c);

  Gesture gesture = Gesture::None;
  std::optional<model::ItemKey> movingCard;
  // Where the moved card would be without snapping, world units.
  Point rawPos;
};

}  // namespace sorvel::tools
