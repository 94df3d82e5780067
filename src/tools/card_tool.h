// CardTool: drag out a rectangle on the grid to make a new, empty card there; and the card made at
// a point without a drag.
#pragma once

#include "tools/tool.h"

namespace sorvel::tools {

// The size, in grid cells, of a card made at a point.
inline constexpr int PlacedCardColumns = 8;
inline constexpr int PlacedCardRows = 3;

// Makes an empty card with its top-left corner at the grid cell under `screen` (screen units),
// pops it in and gives it the keyboard focus.
void MakeCardAt(Context& c, Point screen);

class CardTool : public Tool {
 public:
  toolkit::Cursor Cursor() const override { return toolkit::Cursor::Crosshair; }
  std::string Name() const override { return "Card Tool"; }
  void OnDragEnd(Context& c) override;
  void OnDragged(Context& c, const toolkit::DragEvent& e) override;
  void OnTapped(Context& c, const toolkit::PointEvent& e) override;

 private:
  Point startPos;
  bool isDragging = false;
  // The ghost rectangle in world units, as the last drag step snapped it.
  Point rectPos;
  toolkit::Extent rectSize;
};

}  // namespace sorvel::tools
