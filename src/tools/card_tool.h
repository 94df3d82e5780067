// CardTool: drag out a rectangle on the grid to make a new, empty card there.
#pragma once

#include "tools/tool.h"

namespace sorvel::tools {

class CardTool : public Tool {
 public:
  toolkit::Cursor Cursor() const override { return toolkit::Cursor::Crosshair; }
  std::string Name() const override { return "Card Tool"; }
  void OnDragEnd(Canvas& c) override;
  void OnDragged(Canvas& c, const toolkit::DragEvent& e) override;
  void OnTapped(Canvas& c, const toolkit::PointEvent& e) override;

 private:
  Point startPos;
  bool isDragging = false;
  // The ghost rectangle in world units, as the last drag step snapped it. Reading it back from
  // the ghost's screen geometry would lose a cell to rounding at fractional offsets and scales.
  Point rectPos;
  toolkit::Extent rectSize;
};

}  // namespace sorvel::tools
