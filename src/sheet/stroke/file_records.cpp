/*
 * Converts between flat per-segment records and strokes. Reading groups records by identifier and
 * stores per-segment inks only once a stroke proves to have more than one; writing expands each
 * stroke back into full records. The ink list is therefore either empty or as long as the segment
 * list, and both directions depend on that.
 */
#include "sheet/stroke/file_records.h"

#include <algorithm>
#include <bit>
#include <unordered_map>
#include <unordered_set>

namespace sorvel::sheet::stroke {
namespace {

// Identifiers for segments without one: 1, 2, … passing over every identifier the file uses, so a
// lone segment never joins a stroke of the file.
class freshIDs {
 public:
  // The set is filled only if some record lacks an identifier; otherwise Next is never called by
  // the reader.
  explicit freshIDs(const std::vector<storage::StrokeData>& records) {
    const bool anyLone = std::ranges::any_of(records, [](const storage::StrokeData& r) { return r.StrokeID <= 0; });
    if (!anyLone) return;
    for (const storage::StrokeData& r : records) {
      if (r.StrokeID > 0) used_.insert(r.StrokeID);
    }
  }
  // With 2 and 1 in use, successive calls give 3, then 4; the counter moves past each answer, so
  // none is given twice.
  int64_t Next() {
    while (used_.contains(next_)) ++next_;
    return next_++;
  }

 private:
  std::unordered_set<int64_t> used_;
  int64_t next_ = 1;
};

// Alike to the bit, so that a width read is written back as it was read.
bool sameInk(const model::SegmentInk& a, const model::SegmentInk& b) {
  return a.ColorIndex == b.ColorIndex && std::bit_cast<uint32_t>(a.Width) == std::bit_cast<uint32_t>(b.Width);
}

// Widths 2, 2, 5 in one colour: the first two leave the list empty, the third back-fills it with
// 2, 2 and then adds 5. The back-fill counts the segments already stored, so the new segment must
// be appended last.
void addSegment(model::Stroke& stroke, const storage::StrokeData& r) {
  const model::SegmentInk ink{r.ColorIdx, r.Width};
  if (stroke.SegmentInks.empty() && !sameInk(ink, {stroke.ColorIndex, stroke.Width}))
    stroke.SegmentInks.assign(stroke.Segments.size(), {stroke.ColorIndex, stroke.Width});
  if (!stroke.SegmentInks.empty()) stroke.SegmentInks.push_back(ink);
  stroke.Segments.push_back({{r.P1X, r.P1Y}, {r.P2X, r.P2Y}});
}

}  // namespace

std::vector<model::Stroke> FromRecords(const std::vector<storage::StrokeData>& records) {
  std::vector<model::Stroke> strokes;
  std::unordered_map<int64_t, size_t> byID;
  freshIDs fresh(records);
  for (const storage::StrokeData& r : records) {
    const int64_t id = r.StrokeID > 0 ? r.StrokeID : fresh.Next();
    // For a known identifier emplace changes nothing and returns the earlier index. Indices are
    // kept rather than pointers because the vector may reallocate as strokes are added.
    auto [it, isNew] = byID.emplace(id, strokes.size());
    if (isNew) strokes.push_back({id, {}, r.ColorIdx, r.Width});
    addSegment(strokes[it->second], r);
  }
  return strokes;
}

void AppendRecords(const model::Stroke& stroke, std::vector<storage::StrokeData>& records) {
  // An empty list, or one whose length does not match the segments, falls back to the stroke's own
  // ink.
  const bool ownInks = stroke.SegmentInks.size() == stroke.Segments.size();
  for (size_t i = 0; i < stroke.Segments.size(); ++i) {
    const model::Segment& s = stroke.Segments[i];
    const model::SegmentInk ink = ownInks ? stroke.SegmentInks[i] : model::SegmentInk{stroke.ColorIndex, stroke.Width};
    records.push_back({s.P1.X, s.P1.Y, s.P2.X, s.P2.Y, ink.ColorIndex, ink.Width, stroke.ID});
  }
}

}  // namespace sorvel::sheet::stroke
