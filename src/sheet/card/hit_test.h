// Which card a point lies on: its whole area, edges included.
#pragma once

#include <optional>

#include "model/day.h"

namespace sorvel::sheet::card {

// The topmost card whose area holds p.
std::optional<model::ItemKey> CardAt(const model::Day& day, geometry::Point p);

}  // namespace sorvel::sheet::card
