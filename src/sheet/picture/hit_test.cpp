/*
 * Asks the day with a zero-sized rectangle at the point and takes the last key found as the
 * topmost.
 */
#include "sheet/picture/hit_test.h"

namespace sorvel::sheet::picture {

std::optional<model::ItemKey> PictureAt(const model::Day& day, geometry::Point p) {
  const std::vector<model::ItemKey> under = day.PicturesMeeting({p.X, p.Y, 0, 0});
  if (under.empty()) return std::nullopt;
  return under.back();
}

}  // namespace sorvel::sheet::picture
