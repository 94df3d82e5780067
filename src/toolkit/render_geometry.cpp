#include "toolkit/render_geometry.h"

#include <algorithm>
#include <cmath>

namespace sorvel::toolkit {

PixelBox PixelsCovering(const Rect& area, float scale) {
  return {static_cast<int>(std::floor(area.X * scale + EdgeSlack)),
          static_cast<int>(std::floor(area.Y * scale + EdgeSlack)),
          static_cast<int>(std::ceil(area.Right() * scale - EdgeSlack)),
          static_cast<int>(std::ceil(area.Bottom() * scale - EdgeSlack))};
}

std::vector<Rect> DeviceRects(std::span<const Rect> areas, float scale, int originX, int originY, int width,
                              int height) {
  std::vector<Rect> out;
  out.reserve(areas.size());
  for (const Rect& a : areas) {
    float x0 = std::max(0.f, std::floor(a.X * scale + EdgeSlack) - static_cast<float>(originX));
    float y0 = std::max(0.f, std::floor(a.Y * scale + EdgeSlack) - static_cast<float>(originY));
    float x1 = std::min(static_cast<float>(width), std::ceil(a.Right() * scale - EdgeSlack) - static_cast<float>(originX));
    float y1 = std::min(static_cast<float>(height), std::ceil(a.Bottom() * scale - EdgeSlack) - static_cast<float>(originY));
    if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  return out;
}

}  // namespace sorvel::toolkit
