/*
 * Asks the day for cards meeting a zero-sized box and takes the last as topmost.
 */
#include "sheet/card/hit_test.h"

namespace sorvel::sheet::card {

std::optional<model::ItemKey> CardAt(const model::Day& day, geometry::Point p) {
  const std::vector<model::ItemKey> under = day.CardsMeeting({p.X, p.Y, 0, 0});
  if (under.empty()) return std::nullopt;
  return under.back();
}

}  // namespace sorvel::sheet::card
