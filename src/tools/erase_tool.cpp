#include "tools/erase_tool.h"

#include <cmath>
#include <vector>

#include "cards/sorv_widget.h"

namespace sorvel::tools {
namespace {

using toolkit::LineShape;
using Objects = std::vector<std::shared_ptr<toolkit::SceneObject>>;

bool eraseCardAt(Canvas& c, Point p) {
  const auto& objects = c.ContentContainer().Objects();
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    auto* card = dynamic_cast<cards::SorvWidget*>(it->get());
    if (!card) continue;
    toolkit::Rect r{card->Position().X, card->Position().Y, card->Size().Width, card->Size().Height};
    if (p.X >= r.X && p.X <= r.Right() && p.Y >= r.Y && p.Y <= r.Bottom()) {
      c.RemoveObject(*card);
      c.MarkDirty();
      c.Refresh();
      return true;
    }
  }
  return false;
}

void removeStrokeByID(Canvas& c, const Objects& objects, int64_t strokeID) {
  std::vector<const LineShape*> toRemove;
  for (const auto& object : objects) {
    auto* line = dynamic_cast<const LineShape*>(object.get());
    if (!line) continue;
    auto [id, found] = c.GetStrokeID(*line);
    if (found && id == strokeID) toRemove.push_back(line);
  }
  for (const auto* line : toRemove) c.RemoveObject(*line);
  c.MarkDirty();
  c.Refresh();
}

// The first line other than target whose glow flag is isGlow and whose screen end points equal
// target's exactly: the other half of target's segment.
const LineShape* findMatchingLine(Canvas& c, const Objects& objects, const LineShape& target, bool isGlow) {
  for (const auto& object : objects) {
    auto* line = dynamic_cast<const LineShape*>(object.get());
    if (!line || line == &target) continue;
    if (c.IsGlowLine(*line) == isGlow && line->Position1() == target.Position1() &&
        line->Position2() == target.Position2()) {
      return line;
    }
  }
  return nullptr;
}

void removePairedLines(Canvas& c, const Objects& objects, const LineShape& line) {
  const LineShape* regular = &line;
  const LineShape* glow = nullptr;
  if (c.IsGlowLine(line)) {
    glow = &line;
    regular = findMatchingLine(c, objects, line, false);
  } else {
    glow = findMatchingLine(c, objects, line, true);
  }
  if (regular) c.RemoveObject(*regular);
  if (glow) c.RemoveObject(*glow);
  c.MarkDirty();
  c.Refresh();
}

void eraseStrokeAt(Canvas& c, Point p) {
  // A copy: the removals below change the group.
  Objects objects = c.ContentContainer().Objects();
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    auto* line = dynamic_cast<const LineShape*>(it->get());
    if (!line || !pointNearSegment(p, line->Position1(), line->Position2(), EraseTool::Reach)) continue;
    auto [id, found] = c.GetStrokeID(*line);
    if (found && c.ValidateStrokeID(id)) {
      removeStrokeByID(c, objects, id);
    } else {
      removePairedLines(c, objects, *line);
    }
    return;
  }
}

void eraseAt(Canvas& c, Point p) {
  if (!eraseCardAt(c, p)) eraseStrokeAt(c, p);
}

}  // namespace

bool pointNearSegment(Point p, Point a, Point b, float threshold) {
  double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
  double lengthSq = dx * dx + dy * dy;
  double px = a.X, py = a.Y;
  if (lengthSq >= 0.0001) {
    double t = ((double(p.X) - a.X) * dx + (double(p.Y) - a.Y) * dy) / lengthSq;
    t = std::fmax(0.0, std::fmin(1.0, t));
    px = a.X + t * dx;
    py = a.Y + t * dy;
  }
  return std::hypot(double(p.X) - px, double(p.Y) - py) <= threshold;
}

void EraseTool::OnTapped(Canvas& c, const toolkit::PointEvent& e) { eraseAt(c, e.Position); }

void EraseTool::OnDragged(Canvas& c, const toolkit::DragEvent& e) { eraseAt(c, e.Position); }

}  // namespace sorvel::tools
