// Stroke-specific rules of the sheet's edits: a stroke moved or pasted with the items around it.
#pragma once

#include <optional>

#include "dates/date_time.h"
#include "model/day.h"

namespace sorvel::sheet::stroke {

// Gives every segment of the stroke at `key` the colour index, the width or both (those given), in
// its place in the drawing order; a stroke that has them already is left alone.
void Restyle(model::Day& day, model::ItemKey key, std::optional<int64_t> colorIndex, std::optional<float> width);

// Shifts the stroke at `key` by `by`, world units.
void MoveBy(model::Day& day, model::ItemKey key, const model::Stroke& stroke, geometry::Point by);

// A copy of `stroke` for pasting into `day`: shifted by `by`, with the day's next identifier and
// the same ink. A stroke keeps no time, so `now` goes unused; it is asked for alike of every kind.
model::Stroke PastedCopy(const model::Stroke& stroke, model::Day& day, geometry::Point by, const dates::DateTime& now);

}  // namespace sorvel::sheet::stroke
