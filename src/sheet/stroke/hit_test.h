// Which stroke a point touches: the segment's line within a reach, not its box.
#pragma once

#include <optional>

#include "model/day.h"

namespace sorvel::sheet::stroke {

// Distance from p to the segment a–b (to the nearer end beyond either end), in double precision so
// that hit tests agree at the threshold.
double DistanceToSegment(geometry::Point p, geometry::Point a, geometry::Point b);

// The topmost segment within `reach` of p (inclusive).
std::optional<model::SegmentRef> SegmentNear(const model::Day& day, geometry::Point p, float reach);

}  // namespace sorvel::sheet::stroke
