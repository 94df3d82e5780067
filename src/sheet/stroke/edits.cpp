/*
 * Changes a stroke's ink or position through the day's own calls, working on copies of the
 * stroke's data. Moving and pasting share one helper that keeps the number and order of segments,
 * which matters because per-segment inks are matched to segments by index.
 */
#include "sheet/stroke/edits.h"

#include <algorithm>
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

void Restyle(model::Day& day, model::ItemKey key, std::optional<int64_t> colorIndex, std::optional<float> width) {
  const model::Stroke* stroke = day.FindStroke(key);
  if (!stroke) return;
  model::Stroke restyled = *stroke;
  // Overwrites only the values that were given, so changing the width alone keeps each segment's
  // own colour.
  const auto give = [&](model::SegmentInk& ink) {
    if (colorIndex) ink.ColorIndex = *colorIndex;
    if (width) ink.Width = *width;
  };
  model::SegmentInk whole{restyled.ColorIndex, restyled.Width};
  give(whole);
  restyled.ColorIndex = whole.ColorIndex;
  restyled.Width = whole.Width;
  for (model::SegmentInk& ink : restyled.SegmentInks) give(ink);
  // Once every segment matches the stroke's ink, the list is redundant and is dropped: widths 2
  // and 5 in one colour, both set to 3, need no list. An empty list passes too, and clearing it
  // does nothing.
  if (std::ranges::all_of(restyled.SegmentInks, [&](const model::SegmentInk& ink) { return ink == whole; }))
    restyled.SegmentInks.clear();
  if (restyled == *stroke) return;
  // Put back under its own key, so it keeps its place among the items, as one step.
  day.BeginStep();
  day.RemoveStroke(key);
  day.AddStroke(std::move(restyled), key);
  day.EndStep();
}

void MoveBy(model::Day& day, model::ItemKey key, const model::Stroke& stroke, geometry::Point by) {
  day.ReplaceSegments(key, shifted(stroke.Segments, by));
}

// The inks can be copied as they are, since the shifted segments keep their order.
model::Stroke PastedCopy(const model::Stroke& stroke, model::Day& day, geometry::Point by, const dates::DateTime&) {
  return {day.GenerateStrokeID(), shifted(stroke.Segments, by), stroke.ColorIndex, stroke.Width, stroke.SegmentInks};
}

}  // namespace sorvel::sheet::stroke
