// Which stroke a point touches, and which strokes an area meets: the segments' lines, not their
// boxes.
#pragma once

#include <optional>
#include <unordered_set>

#include "model/day.h"

namespace sorvel::sheet::stroke {

// Distance from p to the segment a–b (to the nearer end beyond either end), in double precision so
// that hit tests agree at the threshold.
double DistanceToSegment(geometry::Point p, geometry::Point a, geometry::Point b);

// Whether the segment a–b has a point inside `area`, edges included.
bool SegmentMeetsArea(geometry::Point a, geometry::Point b, const geometry::Rect& area);

// The strokes with a segment that meets `area`, in no set order.
std::unordered_set<model::ItemKey> StrokesMeeting(const model::Day& day, const geometry::Rect& area);

// The topmost segment within `reach` of p (inclusive).
std::optional<model::SegmentRef> SegmentNear(const model::Day& day, geometry::Point p, float reach);

}  // namespace sorvel::sheet::stroke
