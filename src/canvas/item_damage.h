// Where the layers that draw many items straight from the day damage themselves when some of
// those items change how they show.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "geometry/geometry.h"
#include "toolkit/geometry.h"

namespace sorvel::canvas {

// The areas, in the layer's own units, to draw again for items whose world boxes are `boxes`:
// each box, or past a few of them one box around them all, which the window would merge to anyway.
std::vector<toolkit::Rect> DamageForBoxes(std::span<const geometry::Rect> boxes,
                                          const std::function<toolkit::Rect(const geometry::Rect&)>& toLocal);

}  // namespace sorvel::canvas
