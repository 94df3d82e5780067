// The card's measures in screen units, shared by the card widget and the card painter so that a
// card looks the same on the canvas and in a picture of the day.
#pragma once

#include "toolkit/geometry.h"

namespace sorvel::cards {

inline constexpr float CardCornerRadius = 10;
inline constexpr float CardPadding = 16;
inline constexpr float RowSpacing = 2;
// A checklist row: a ring with a dot when ticked, both centred at (8, 12) of the row, and the
// label right of them.
inline constexpr toolkit::Rect CheckRing{0, 4, 16, 16};
inline constexpr float CheckRingWidth = 2;
inline constexpr toolkit::Rect CheckDot{3, 7, 10, 10};
inline constexpr float CheckLabelX = 24;

}  // namespace sorvel::cards
