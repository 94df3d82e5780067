// Which picture a point lies on: its whole area, edges included.
#pragma once

#include <optional>

#include "model/day.h"

namespace sorvel::sheet::picture {

// The topmost picture whose area holds p.
std::optional<model::ItemKey> PictureAt(const model::Day& day, geometry::Point p);

}  // namespace sorvel::sheet::picture
