// Strokes as the draw tool adds them, and the polyline simplification it applies to a finished one.
#pragma once

#include <cstdint>
#include <vector>

#include "model/day.h"
#include "toolkit/geometry.h"
#include "tools/style_choice.h"

namespace sorvel::tools {

// Appends a segment (world units) to the day's stroke with this identifier, or starts that stroke
// in the ink and width of `style`; under a fresh identifier when it is not above 0.
void AddStroke(model::Day& day, toolkit::Point p1, toolkit::Point p2, int64_t strokeID, const StyleChoice& style = {});

// Ramer–Douglas–Peucker with the distance to the chord segment (not the endless line) as measure;
// keeps the first and last point, drops every point within epsilon (inclusive) of its chord.
std::vector<toolkit::Point> SimplifyStroke(const std::vector<toolkit::Point>& points, float epsilon);

}  // namespace sorvel::tools
