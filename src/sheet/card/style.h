// How a card's colour index is shown: the one place that maps it to a face colour.
#pragma once

#include <cstdint>

#include "theme/palette.h"
#include "toolkit/geometry.h"

namespace sorvel::sheet::card {

// Every index shows on the navy face for now; the index is kept in the file unchanged.
constexpr toolkit::Color FaceColor(int64_t /*colorIndex*/) { return theme::CardBg; }

}  // namespace sorvel::sheet::card
