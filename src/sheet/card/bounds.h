// The world box a card covers.
#pragma once

#include <optional>

#include "model/records.h"

namespace sorvel::sheet::card {

// Never none: the same shape as a stroke's, whose segments may be none.
inline std::optional<geometry::Rect> Bounds(const model::Card& card) { return card.Area; }

}  // namespace sorvel::sheet::card
