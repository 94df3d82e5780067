#include "tools/draw_tool.h"

#include <cmath>
#include <vector>

#include "tools/strokes.h"

namespace sorvel::tools {

void DrawTool::OnTapped(Context& c, const toolkit::PointEvent&) {
  // The release may lie a little off the press; the dot goes where the pen came down.
  const Point at = c.ScreenToWorld(c.PressPosition());
  model::Day& day = c.Day();
  day.BeginStep();
  AddStroke(day, at, at, day.GenerateStrokeID(), c.Style());
  day.EndStep();
}

void DrawTool::OnDragged(Context& c, const toolkit::DragEvent& e) {
  if (!isDrawing) {
    isDrawing = true;
    // The stroke and its simplification are one step.
    c.Day().BeginStep();
    currentStrokeID = c.Day().GenerateStrokeID();
    // The first step's movement is counted from the press: the ink starts there, however far the
    // pointer went before the drag was recognised.
    const Point pressed = c.ScreenToWorld({e.Position.X - e.DX, e.Position.Y - e.DY});
    lastDrawPos = c.ScreenToWorld(e.Position);
    AddStroke(c.Day(), pressed, lastDrawPos, currentStrokeID, c.Style());
    return;
  }
  // Measured from where the last segment ended on screen now, so a pan in between (the secondary
  // button pressed and released during the stroke) neither breaks the stroke nor adds a jump.
  const Point last = c.WorldToScreen(lastDrawPos);
  float dx = e.Position.X - last.X;
  float dy = e.Position.Y - last.Y;
  if (std::sqrt(dx * dx + dy * dy) < MinSegment) return;
  const Point next = c.ScreenToWorld(e.Position);
  AddStroke(c.Day(), lastDrawPos, next, currentStrokeID, c.Style());
  lastDrawPos = next;
}

void DrawTool::OnDragEnd(Context& c) {
  if (isDrawing) {
    model::Day& day = c.Day();
    const auto key = day.StrokeWithID(currentStrokeID);
    const model::Stroke* stroke = key ? day.FindStroke(*key) : nullptr;
    // Two segments or more: a single one has nothing to simplify.
    if (stroke && stroke->Segments.size() > 1) {
      std::vector<Point> points{stroke->Segments.front().P1};
      for (const model::Segment& s : stroke->Segments) points.push_back(s.P2);
      const std::vector<Point> simplified = SimplifyStroke(points, Tolerance);
      std::vector<model::Segment> segments;
      for (size_t i = 0; i + 1 < simplified.size(); ++i) segments.push_back({simplified[i], simplified[i + 1]});
      day.ReplaceSegments(*key, std::move(segments));
    }
    day.EndStep();
  }
  isDrawing = false;
  currentStrokeID = 0;
}

}  // namespace sorvel::tools
