/*
 * Works out where a picture lies when it is placed, resized, moved or pasted. Only MoveBy changes
 * the day; the others return a value for the caller to store.
 */
#include "sheet/picture/edits.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sorvel::sheet::picture {

model::Picture PlacedPicture(std::string id, std::string file, geometry::Extent pixels, geometry::Point centre,
                             const dates::DateTime& now) {
  const float longest = std::max(pixels.Width, pixels.Height);
  // A 1920 × 1080 image gets 480 / 1920 = 0.25 and lands at 480 × 270; a smaller one is not
  // enlarged.
  const float scale = longest > LongestNewSide ? LongestNewSide / longest : 1.0f;
  const float width = std::max(1.0f, pixels.Width * scale), height = std::max(1.0f, pixels.Height * scale);
  return {std::move(id), std::move(file), {centre.X - width / 2, centre.Y - height / 2, width, height}, now};
}

geometry::Rect ResizedArea(const geometry::Rect& area, geometry::Point anchor, geometry::Point corner) {
  // An area without width or height has no aspect to keep, and the divisions below need one.
  if (area.Width <= 0 || area.Height <= 0) return area;
  const float aspect = area.Width / area.Height;
  const float byWidth = std::abs(corner.X - anchor.X), byHeight = std::abs(corner.Y - anchor.Y);
  // Both distances are compared as widths. For a 200 × 100 area, a pointer 300 across and 100 down
  // gives the larger of 300 and 200, so 300 × 150.
  float width = std::max(byWidth, byHeight * aspect);
  // Puts the limit on the shorter side: aspect 2 gives at least 24 × 12, aspect 0.5 at least 12 ×
  // 24.
  const float least = aspect >= 1 ? ShortestSide * aspect : ShortestSide;
  width = std::max(width, least);
  const float height = width / aspect;
  // The corner grows away from the anchor on the side the area lay, whatever side the pointer is.
  const bool leftOfAnchor = area.X + area.Width / 2 < anchor.X;
  const bool aboveAnchor = area.Y + area.Height / 2 < anchor.Y;
  return {leftOfAnchor ? anchor.X - width : anchor.X, aboveAnchor ? anchor.Y - height : anchor.Y, width, height};
}

void MoveBy(model::Day& day, model::ItemKey key, const model::Picture& picture, geometry::Point by) {
  geometry::Rect area = picture.Area;
  area.X += by.X;
  area.Y += by.Y;
  day.MovePicture(key, area);
}

model::Picture PastedCopy(const model::Picture& picture, const model::Day& day, geometry::Point by,
                          const dates::DateTime& now) {
  model::Picture copy = picture;
  copy.ID = day.NewPictureID();
  copy.Area.X += by.X;
  copy.Area.Y += by.Y;
  copy.CreatedAt = now;
  return copy;
}

}  // namespace sorvel::sheet::picture
