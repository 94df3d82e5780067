// The card's measures in card units (screen units at 100 %), shared by the card widget and the card
// painter so that a card looks the same on the canvas and in a picture of the day.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/geometry.h"

namespace sorvel::sheet::card {

inline constexpr float CardCornerRadius = 10;
inline constexpr float CardPadding = 16;
inline constexpr float RowTextSize = 14;
inline constexpr float RowSpacing = 2;
// Rows are at least as tall as a ring with a little room, so the rings of consecutive items never
// touch whatever the font.
inline constexpr float CheckRingSize = 16;
inline constexpr float RowMinHeight = CheckRingSize + 3;
inline constexpr float CheckRingWidth = 2;
inline constexpr float CheckDotInset = 3;
inline constexpr float CheckLabelX = 24;
inline constexpr std::string_view BulletPrefix = "\u2022 ";
// One level of nesting moves a list line in by a ring and its gap, so a nested ring stands under
// its parent's label.
inline constexpr float IndentStep = CheckLabelX;
inline constexpr float CaretWidth = 1.5f;

// A numbered item's marker as drawn: its number and a full stop, then a space.
inline std::string NumberPrefix(int64_t number) { return std::to_string(number) + ". "; }

// A checklist item's ring, centred on the first row of its line.
constexpr toolkit::Rect RingArea(float lineY, float rowHeight) {
  return {0, lineY + (rowHeight - CheckRingSize) / 2, CheckRingSize, CheckRingSize};
}

}  // namespace sorvel::sheet::card
