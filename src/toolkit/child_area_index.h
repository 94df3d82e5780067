// The window areas of a group's children as the renderer records them, side by side in drawing
// order, with the union of each run of them kept as well. Drawing and hit-testing ask which children may
// meet an area or a point; runs of children that all lie elsewhere, or are all hidden, are skipped
// whole, so a group of thousands of mostly hidden children costs what its visible ones cost.
#pragma once

#include <cstddef>
#include <vector>

#include "toolkit/geometry.h"

namespace sorvel::toolkit {

class ChildAreaIndex {
 public:
  size_t Size() const { return areas_.size(); }

  void Set(size_t index, const Rect& area) {
    areas_[index] = area;
    stale_[index / RunLength] = 1;
  }
  void Insert(size_t index, const Rect& area) {
    areas_.insert(areas_.begin() + static_cast<std::ptrdiff_t>(index), area);
    Resummarise(index);
  }
  void Erase(size_t index) {
    areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(index));
    Resummarise(index);
  }
  void Assign(size_t count, const Rect& area) {
    areas_.assign(count, area);
    Resummarise(0);
  }

  // Calls visit(index) for every child whose area satisfies `meets`, bottom first, or top first
  // when `topFirst`; visit returns false to stop. `meets` must hold for any rectangle that holds an
  // area it holds for (as meeting an area or holding a point do), since runs are judged by their union.
  template <class Meets, class Visit>
  void Each(const Meets& meets, const Visit& visit, bool topFirst = false) const {
    const size_t runs = unions_.size();
    for (size_t k = 0; k < runs; ++k) {
      const size_t run = topFirst ? runs - 1 - k : k;
      if (!meets(Union(run))) continue;
      const size_t from = run * RunLength, to = std::min(from + RunLength, areas_.size());
      for (size_t j = from; j < to; ++j) {
        const size_t i = topFirst ? to - 1 - (j - from) : j;
        if (meets(areas_[i]) && !visit(i)) return;
      }
    }
  }

 private:
  static constexpr size_t RunLength = 64;

  // Every run from the one holding `index` on has different members now.
  void Resummarise(size_t index) {
    const size_t runs = (areas_.size() + RunLength - 1) / RunLength;
    unions_.resize(runs);
    stale_.resize(runs);
    for (size_t r = index / RunLength; r < runs; ++r) stale_[r] = 1;
  }

  const Rect& Union(size_t run) const {
    if (stale_[run]) {
      Rect u;
      const size_t from = run * RunLength, to = std::min(from + RunLength, areas_.size());
      for (size_t i = from; i < to; ++i) u = u.United(areas_[i]);
      unions_[run] = u;
      stale_[run] = 0;
    }
    return unions_[run];
  }

  std::vector<Rect> areas_;
  mutable std::vector<Rect> unions_;
  mutable std::vector<char> stale_;
};

}  // namespace sorvel::toolkit
