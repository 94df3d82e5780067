#include "tools/draw_tool.h"

#include <cmath>
#include <vector>

namespace sorvel::tools {

void DrawTool::OnDragged(Canvas& c, const toolkit::DragEvent& e) {
  if (!isDrawing) {
    isDrawing = true;
    currentStrokeID = c.GenerateStrokeID();
    lastDrawPos = e.Position;
    return;
  }
  float dx = e.Position.X - lastDrawPos.X;
  float dy = e.Position.Y - lastDrawPos.Y;
  if (std::sqrt(dx * dx + dy * dy) < MinSegment) return;
  c.AddStroke(c.ScreenToWorld(lastDrawPos), c.ScreenToWorld(e.Position), currentStrokeID);
  lastDrawPos = e.Position;
  c.Refresh();
}

void DrawTool::OnDragEnd(Canvas& c) {
  if (isDrawing) {
    // A copy: removing and adding below changes the group.
    std::vector<std::shared_ptr<toolkit::SceneObject>> objects = c.ContentContainer().Objects();
    std::vector<Point> points;
    std::vector<const toolkit::LineShape*> strokeLines;
    for (const auto& object : objects) {
      auto* line = dynamic_cast<const toolkit::LineShape*>(object.get());
      if (!line) continue;
      auto [id, found] = c.GetStrokeID(*line);
      if (!found || id != currentStrokeID) continue;
      strokeLines.push_back(line);
      StrokeLookup ends = c.GetStrokePoints(*line);
      if (!ends.Found) continue;
      if (points.empty()) points.push_back(ends.P1);
      points.push_back(ends.P2);
    }
    // Each segment end is collected twice (glow and regular line), so two segments give five.
    if (points.size() > 3) {
      std::vector<Point> simplified = c.SimplifyStroke(points, Tolerance);
      for (const auto* line : strokeLines) c.RemoveObject(*line);
      for (size_t i = 0; i + 1 < simplified.size(); ++i) {
        c.AddStroke(simplified[i], simplified[i + 1], currentStrokeID);
      }
    }
    c.MarkDirty();
    c.Refresh();
  }
  isDrawing = false;
  currentStrokeID = 0;
}

}  // namespace sorvel::tools
