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

bool OnPixelEdges(const Rect& area, float scale) {
  auto whole = [scale](float v) { return std::abs(v * scale - std::round(v * scale)) < EdgeSlack; };
  return whole(area.X) && whole(area.Y) && whole(area.Right()) && whole(area.Bottom());
}

std::vector<Rect> Outside(std::span<const Rect> areas, const Rect& cover) {
  std::vector<Rect> out;
  for (const Rect& a : areas) {
    const Rect in = a.Intersected(cover);
    if (in.Empty()) {
      out.push_back(a);
      continue;
    }
    // Above and below the cover across the whole width, then left and right of it.
    const Rect pieces[] = {{a.X, a.Y, a.Width, in.Y - a.Y},
                           {a.X, in.Bottom(), a.Width, a.Bottom() - in.Bottom()},
                           {a.X, in.Y, in.X - a.X, in.Height},
                           {in.Right(), in.Y, a.Right() - in.Right(), in.Height}};
    for (const Rect& p : pieces) {
      if (!p.Empty()) out.push_back(p);
    }
  }
  return out;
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
