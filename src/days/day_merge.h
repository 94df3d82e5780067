// Three-way merge of a day: another version of it (its file changed by another program, a sync
// tool's copy) merged into the day held, against the version both came from. Cards are the same
// card when their identifiers and creation times agree, strokes when their identifiers and shapes
// do (a moved stroke keeps its shape). What either side added is kept; what one side removed and
// the other left alone goes; what one side removed and the other changed stays; a move, a resize or
// a new colour on one side is taken; a card's text changed on both is merged line by line.
#pragma once

#include <utility>
#include <vector>

#include "model/day.h"
#include "sheet/day_content.h"

namespace sorvel::days {

// How the held day becomes the merged one.
struct DayMerge {
  std::vector<model::ItemKey> Removed;
  // Items of the held day whose records change, by key.
  std::vector<std::pair<model::ItemKey, model::Day::Item>> Changed;
  // Items only the other version brings, in its order; they go on top.
  std::vector<model::Day::Item> Added;
  // Some card kept both versions of lines that both sides changed.
  bool KeptBothLines = false;
  // The other version holds the merged day as it is: nothing of the held day's own is left to save.
  bool TheirsHoldsAll = false;

  bool ChangesNothing() const { return Removed.empty() && Changed.empty() && Added.empty(); }
};

// Merges `theirs` into `ours` against `base`.
DayMerge MergeDay(const sheet::DayRecords& base, const model::Day& ours, const sheet::DayRecords& theirs);

// The records of `base` that `theirs` holds too (the same cards and strokes, changed or not): the
// base for a version whose history is unknown, such as a sync tool's conflict copy, so that
// nothing it never saw counts as removed by it.
sheet::DayRecords SharedBase(const sheet::DayRecords& base, const sheet::DayRecords& theirs);

// Makes the day the merged one, as one edit step.
void ApplyMerge(model::Day& day, DayMerge merge);

// The day's cards and strokes as plain records, bottom to top.
sheet::DayRecords RecordsOf(const model::Day& day);

}  // namespace sorvel::days
