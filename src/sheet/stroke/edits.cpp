#include "sheet/stroke/edits.h"

#include <utility>
#include <vector>

namespace sorvel::sheet::stroke {
namespace {

std::vector<model::Segment> shifted(const std::vector<model::Segment>& segments, geometry::Point by) {
  std::vector<model::Segment> moved(segments);
  for (model::Segment& s : moved) s = {s.P1 + by, s.P2 + by};
  return moved;
}

}  // namespace

void Restyle(model::Day& day, model::ItemKey key, int64_t colorIndex, float width) {
  const model::Stroke* stroke = day.FindStroke(key);
  if (!stroke || (stroke->ColorIndex == colorIndex && stroke->Width == width)) return;
  model::Stroke restyled = *stroke;
  restyled.ColorIndex = colorIndex;
  restyled.Width = width;
  // Put back under its own key, so it keeps its place among the items, as one step.
  day.BeginStep();
  day.RemoveStroke(key);
  day.AddStroke(std::move(restyled), key);
  day.EndStep();
}

void MoveBy(model::Day& day, model::ItemKey key, const model::Stroke& stroke, geometry::Point by) {
  day.ReplaceSegments(key, shifted(stroke.Segments, by));
}

model::Stroke PastedCopy(const model::Stroke& stroke, model::Day& day, geometry::Point by, const dates::DateTime&) {
  return {day.GenerateStrokeID(), shifted(stroke.Segments, by), stroke.ColorIndex, stroke.Width};
}

}  // namespace sorvel::sheet::stroke
