// SpatialIndex: a uniform grid of buckets over the world plane, so that area queries look at what
// lies near the area instead of at the whole day.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "model/records.h"

namespace sorvel::model {

// One indexed box: a whole card, or one segment of a stroke.
struct IndexEntry {
  Rect Box;
  ItemKey Key = 0;
  uint32_t Part = 0;  // the segment's index, or WholeItem for a card

  static constexpr uint32_t WholeItem = UINT32_MAX;
};

class SpatialIndex {
 public:
  // World units per bucket side. Smaller buckets make point queries on a crowded page cheaper
  // and area queries dearer; 64 measured best for both on a page of handwriting.
  static constexpr float CellSize = 64;

  void Insert(const IndexEntry& entry);
  // Removes the entry with this key and part, found by its box; unknown entries are ignored.
  void Remove(const IndexEntry& entry);
  void Clear();

  // Calls visit once for every entry whose box meets `area` (edges included), in no set order.
  void Visit(const Rect& area, const std::function<void(const IndexEntry&)>& visit) const;

 private:
  // A box over more buckets than this (a long straight segment, a huge card, a non-finite value)
  // is kept in one list that every query checks, so no box fills thousands of buckets.
  static constexpr int64_t MaxCellsPerEntry = 256;

  struct CellRange {
    int32_t X0, Y0, X1, Y1;
    int64_t Count() const { return int64_t(X1 - X0 + 1) * (Y1 - Y0 + 1); }
  };
  static std::optional<CellRange> cellsOf(const Rect& box);
  static uint64_t cellKey(int32_t x, int32_t y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); }
  static void eraseFrom(std::vector<IndexEntry>& list, const IndexEntry& entry);

  std::unordered_map<uint64_t, std::vector<IndexEntry>> cells_;
  std::vector<IndexEntry> oversized_;
};

}  // namespace sorvel::model
