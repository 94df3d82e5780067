/*
 * Converts window areas to whole device pixels and does the rectangle arithmetic that decides what
 * is painted. Edges are rounded outward, less a small slack, so a partly touched pixel counts as a
 * whole one. Areas can then have a covered part cut away or be merged into disjoint boxes on a
 * grid. The functions share no state; each builds its result from its arguments alone.
 */
#include "toolkit/render_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sorvel::toolkit {

// The slack pulls both edges inward before rounding: a near edge at 2.9999 still gives 3, and a
// far edge at 4.0001 gives 4 rather than 5.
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
    // Cutting a 4 × 4 cover at (2, 2) from a 10 × 10 area at the origin leaves 10 × 2 above, 10 ×
    // 4 below, 2 × 4 left and 4 × 4 right. Where the cover reaches an edge, that piece is empty
    // and dropped.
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
    // Rounding comes before the origin is subtracted, so pixels match PixelsCovering(). At scale 2
    // with origin 10, an area from 3 to 8 becomes 6 to 16, then -4 to 6, cut to 0 to 6.
    float x0 = std::max(0.f, std::floor(a.X * scale + EdgeSlack) - static_cast<float>(originX));
    float y0 = std::max(0.f, std::floor(a.Y * scale + EdgeSlack) - static_cast<float>(originY));
    float x1 = std::min(static_cast<float>(width), std::ceil(a.Right() * scale - EdgeSlack) - static_cast<float>(originX));
    float y1 = std::min(static_cast<float>(height), std::ceil(a.Bottom() * scale - EdgeSlack) - static_cast<float>(originY));
    if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  return out;
}

std::vector<Rect> CoverWithCells(std::span<const Rect> areas, const Rect& bounds, float cell) {
  const int cols = int(std::ceil(bounds.Width / cell)), rows = int(std::ceil(bounds.Height / cell));
  if (cols <= 0 || rows <= 0) return {};
  std::vector<uint8_t> touched(size_t(cols) * rows, 0);
  for (const Rect& a : areas) {
    const Rect r = a.Intersected(bounds);
    if (r.Empty()) continue;
    // The cut to bounds keeps the offset from going negative, so truncation acts as floor. With
    // 16-unit cells, 20 to 40 touches columns 1 and 2: c0 = 1, c1 = 3.
    const int c0 = int((r.X - bounds.X) / cell), c1 = std::min(cols, int(std::ceil((r.X + r.Width - bounds.X) / cell)));
    const int r0 = int((r.Y - bounds.Y) / cell), r1 = std::min(rows, int(std::ceil((r.Y + r.Height - bounds.Y) / cell)));
    for (int y = r0; y < r1; ++y) std::fill(touched.begin() + size_t(y) * cols + c0, touched.begin() + size_t(y) * cols + c1, 1);
  }
  struct Run {
    int c0, c1, r0, r1;
  };
  std::vector<Run> done, open, next;
  for (int y = 0; y < rows; ++y) {
    next.clear();
    for (int x = 0; x < cols;) {
      if (!touched[size_t(y) * cols + x]) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < cols && touched[size_t(y) * cols + x]) ++x;
      // A run extends a box from the row above only when both ends match; a run one cell wider
      // starts a new box.
      auto same = std::ranges::find_if(open, [&](const Run& r) { return r.c0 == from && r.c1 == x; });
      if (same != open.end()) {
        next.push_back({from, x, same->r0, y + 1});
        open.erase(same);
      } else {
        next.push_back({from, x, y, y + 1});
      }
    }
    // Boxes still in open were not continued by this row, so they are finished.
    done.insert(done.end(), open.begin(), open.end());
    std::swap(open, next);
  }
  done.insert(done.end(), open.begin(), open.end());
  std::vector<Rect> out;
  out.reserve(done.size());
  for (const Run& r : done) {
    const Rect box{bounds.X + r.c0 * cell, bounds.Y + r.r0 * cell, (r.c1 - r.c0) * cell, (r.r1 - r.r0) * cell};
    // The last cells may reach past bounds: a width of 40 takes three 16-unit columns, 48 in all,
    // cut back to 40.
    out.push_back(box.Intersected(bounds));
  }
  return out;
}

}  // namespace sorvel::toolkit
