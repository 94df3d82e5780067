// The named colours every part of Sorvel draws with.
#pragma once

#include "toolkit/geometry.h"

namespace sorvel::theme {

using toolkit::Color;

inline constexpr Color InkGrey{130, 130, 140, 255};
inline constexpr Color InkLightGrey{160, 160, 170, 255};
inline constexpr Color InkWhite{255, 255, 255, 255};
inline constexpr Color CardTurquoise{209, 205, 255, 255};
inline constexpr Color CardBg{0, 31, 45, 255};
inline constexpr Color GridLine{190, 190, 190, 255};
inline constexpr Color GridBg{220, 220, 220, 255};
inline constexpr Color SelectionBlue{100, 150, 255, 255};
// A one-pixel edge, lighter than CardBg, that sets cards, the frame's tabs and the open calendar
// apart where they lie over navy.
inline constexpr Color CardEdge{62, 104, 124, 255};

}  // namespace sorvel::theme
