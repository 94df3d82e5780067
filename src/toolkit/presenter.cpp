/*
 * Turns a fractional rectangle into pixel bounds by flooring its near edges, ceiling its far ones
 * and clamping all four to the image.
 */
#include "toolkit/presenter.h"

#include <algorithm>
#include <cmath>

namespace sorvel::toolkit {

PixelSpan ClampToImage(const Rect& r, int width, int height) {
  return {std::clamp(static_cast<int>(std::floor(r.X)), 0, width),
          std::clamp(static_cast<int>(std::floor(r.Y)), 0, height),
          std::clamp(static_cast<int>(std::ceil(r.Right())), 0, width),
          std::clamp(static_cast<int>(std::ceil(r.Bottom())), 0, height)};
}

}  // namespace sorvel::toolkit
