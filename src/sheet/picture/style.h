// How a picture is framed, and what stands in for its image while there is none to show.
#pragma once

#include "theme/palette.h"
#include "toolkit/geometry.h"

namespace sorvel::sheet::picture {

// A hairline around every picture, so a white screenshot stands apart from the grid.
inline constexpr toolkit::Color Frame{150, 150, 160, 255};
inline constexpr float FrameWidth = 1;
inline constexpr toolkit::Color PlaceholderFill{200, 200, 206, 255};
inline constexpr toolkit::Color PlaceholderText{70, 70, 80, 255};
inline constexpr float PlaceholderTextSize = 12;

}  // namespace sorvel::sheet::picture
