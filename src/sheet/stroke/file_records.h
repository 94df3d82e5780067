// A stroke as its day file keeps it: one record per segment, each carrying the stroke's identifier,
// colour index and width (the segment's own where they differ within the stroke).
#pragma once

#include <vector>

#include "model/records.h"
#include "storage/workspace.h"

namespace sorvel::sheet::stroke {

// The strokes of the file's segments, in the order each stroke first appears, each gathering its
// segments in file order, wherever they lie. A segment without an identifier above 0 is a stroke
// of its own, given the lowest identifier from 1 up that the file does not use. A stroke takes the
// colour index and width of its first segment, and keeps each segment's own when they differ.
std::vector<model::Stroke> FromRecords(const std::vector<storage::StrokeData>& records);
// Appends a record for each of the stroke's segments.
void AppendRecords(const model::Stroke& stroke, std::vector<storage::StrokeData>& records);

}  // namespace sorvel::sheet::stroke
