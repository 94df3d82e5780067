// DrawTool: a drag draws a freehand stroke from the press point, then a segment per 2 screen units
// of pointer travel; on release the stroke is simplified (tolerance 3 world units). A click draws a
// dot: one segment with both ends at the press.
#pragma once

#include <cstdint>

#include "tools/tool.h"

namespace sorvel::tools {

class DrawTool : public Tool {
 public:
  // Pointer travel, screen units, that starts a new segment.
  static constexpr float MinSegment = 2;
  // Simplification tolerance on release, world units.
  static constexpr float Tolerance = 3;

  toolkit::Cursor Cursor() const override { return toolkit::Cursor::IBeam; }
  std::string Name() const override { return "Draw Tool"; }
  void OnDragEnd(Context& c) override;
  void OnDragged(Context& c, const toolkit::DragEvent& e) override;
  void OnTapped(Context& c, const toolkit::PointEvent& e) override;

  bool IsDrawing() const { return isDrawing; }
  int64_t CurrentStrokeID() const { return currentStrokeID; }

 private:
  // Where the last segment ended, world units.
  Point lastDrawPos;
  bool isDrawing = false;
  int64_t currentStrokeID = 0;
};

}  // namespace sorvel::tools
