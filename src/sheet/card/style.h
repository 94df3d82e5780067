// How a card's colour index is shown: the one table of card colours, which every picture of a card
// (the card widget, its sketch, exports) takes its face from.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "theme/palette.h"
#include "toolkit/geometry.h"

namespace sorvel::sheet::card {

struct NamedFace {
  std::string_view Name;
  toolkit::Color Color;
};

// Dark enough that a card's white text, its ticked items' faded text, its rings and its caret stay
// readable on each; the first is the navy every card had before colours could be chosen.
inline constexpr std::array<NamedFace, 8> Faces{{
    {"navy", {0, 31, 45, 255}},
    {"wine", {84, 16, 38, 255}},
    {"forest", {14, 58, 34, 255}},
    {"plum", {58, 26, 78, 255}},
    {"umber", {78, 40, 14, 255}},
    {"teal", {0, 60, 64, 255}},
    {"slate", {40, 44, 60, 255}},
    {"olive", {52, 54, 10, 255}},
}};

static_assert(Faces[0].Color == theme::CardBg);

// The face an index names; an index with none shows the first.
constexpr const NamedFace& FaceNamed(int64_t colorIndex) {
  return colorIndex >= 0 && colorIndex < int64_t(Faces.size()) ? Faces[size_t(colorIndex)] : Faces[0];
}
constexpr toolkit::Color FaceColor(int64_t colorIndex) { return FaceNamed(colorIndex).Color; }

}  // namespace sorvel::sheet::card
