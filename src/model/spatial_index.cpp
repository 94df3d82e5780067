/*
 * Files each entry by its box: a copy in every 64-unit bucket the box touches, or one copy in a
 * side list when the box is non-finite or covers more than 256 buckets. Insert and Remove work out
 * the place from the box alone, so Remove needs the very box that was inserted. Visit runs its
 * callback while iterating these lists, so the callback must not change the index.
 */
#include "model/spatial_index.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace sorvel::model {
namespace {

// The bucket column or row of a coordinate, clamped so huge worlds stay in range.
int32_t cellOf(float v) {
  // Floor, not truncation, keeps buckets equally wide across zero: -1 falls in bucket -1 and 130
  // in bucket 2.
  const double c = std::floor(double(v) / SpatialIndex::CellSize);
  return int32_t(std::clamp(c, double(INT32_MIN / 2), double(INT32_MAX / 2)));
}

// NaN would pass through std::clamp unchanged and has no int32_t value, so it must be stopped
// before cellOf.
bool finite(const Rect& r) {
  return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Right()) && std::isfinite(r.Bottom());
}

}  // namespace

std::optional<SpatialIndex::CellRange> SpatialIndex::cellsOf(const Rect& box) {
  if (!finite(box)) return std::nullopt;
  return CellRange{cellOf(box.X), cellOf(box.Y), cellOf(box.Right()), cellOf(box.Bottom())};
}

void SpatialIndex::Insert(const IndexEntry& entry) {
  const auto range = cellsOf(entry.Box);
  if (!range || range->Count() > MaxCellsPerEntry) {
    oversized_.push_back(entry);
    return;
  }
  for (int32_t x = range->X0; x <= range->X1; ++x)
    for (int32_t y = range->Y0; y <= range->Y1; ++y) cells_[cellKey(x, y)].push_back(entry);
}

void SpatialIndex::eraseFrom(std::vector<IndexEntry>& list, const IndexEntry& entry) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].Key == entry.Key && list[i].Part == entry.Part) {
      // The last entry fills the gap, which avoids shifting the rest but changes the list's order.
      list[i] = list.back();
      list.pop_back();
      return;
    }
  }
}

void SpatialIndex::Remove(const IndexEntry& entry) {
  const auto range = cellsOf(entry.Box);
  // Must stay the same test as in Insert, or the entry would be sought in the wrong container.
  if (!range || range->Count() > MaxCellsPerEntry) {
    eraseFrom(oversized_, entry);
    return;
  }
  for (int32_t x = range->X0; x <= range->X1; ++x) {
    for (int32_t y = range->Y0; y <= range->Y1; ++y) {
      auto it = cells_.find(cellKey(x, y));
      if (it == cells_.end()) continue;
      eraseFrom(it->second, entry);
      // Dropping emptied buckets keeps cells_.size() the number of buckets in use, which Visit
      // weighs against the query's range.
      if (it->second.empty()) cells_.erase(it);
    }
  }
}

void SpatialIndex::Clear() {
  cells_.clear();
  oversized_.clear();
}

void SpatialIndex::Visit(const Rect& area, const std::function<void(const IndexEntry&)>& visit) const {
  for (const IndexEntry& e : oversized_)
    if (BoxesMeet(e.Box, area)) visit(e);
  const auto range = cellsOf(area);
  if (!range) return;
  // A query over more buckets than exist is cheaper as a walk over the buckets themselves.
  const bool walkAll = range->Count() > int64_t(cells_.size());
  auto visitCell = [&](int32_t cx, int32_t cy, const std::vector<IndexEntry>& list) {
    for (const IndexEntry& e : list) {
      if (!BoxesMeet(e.Box, area)) continue;
      // An entry in several buckets is reported by the first of them that the area covers.
      const auto own = cellsOf(e.Box);
      // With an entry in columns 0 to 2 and an area starting in column 1, only column 1 reports
      // it. own has a value here, since non-finite boxes never enter a bucket.
      if (cx != std::max(own->X0, range->X0) || cy != std::max(own->Y0, range->Y0)) continue;
      visit(e);
    }
  };
  if (walkAll) {
    for (const auto& [key, list] : cells_) {
      // Undoes cellKey; going through uint32_t brings negative columns and rows back intact.
      const int32_t cx = int32_t(uint32_t(key >> 32)), cy = int32_t(uint32_t(key));
      if (cx < range->X0 || cx > range->X1 || cy < range->Y0 || cy > range->Y1) continue;
      visitCell(cx, cy, list);
    }
    return;
  }
  for (int32_t x = range->X0; x <= range->X1; ++x) {
    for (int32_t y = range->Y0; y <= range->Y1; ++y) {
      auto it = cells_.find(cellKey(x, y));
      if (it != cells_.end()) visitCell(x, y, it->second);
    }
  }
}

}  // namespace sorvel::model
