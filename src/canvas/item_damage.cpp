#include "canvas/item_damage.h"

#include "model/records.h"

namespace sorvel::canvas {

std::vector<toolkit::Rect> DamageForBoxes(std::span<const geometry::Rect> boxes,
                                          const std::function<toolkit::Rect(const geometry::Rect&)>& toLocal) {
  // Handing over one union is cheaper than many boxes that end up merged.
  constexpr size_t FewBoxes = 64;
  std::vector<toolkit::Rect> damage;
  if (boxes.size() <= FewBoxes) {
    for (const geometry::Rect& box : boxes) damage.push_back(toLocal(box));
    return damage;
  }
  geometry::Rect all = boxes.front();
  for (const geometry::Rect& box : boxes) all = model::BoxUnion(all, box);
  return {toLocal(all)};
}

}  // namespace sorvel::canvas
