// The one place where a day's content meets the records of its file.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "geometry/view_transform.h"
#include "model/day.h"
#include "storage/workspace.h"

namespace sorvel::model {

// The day as its file holds it: cards bottom to top, then every segment of every stroke, stroke
// by stroke bottom to top, each with the given stroke width and colour index 0.
storage::WorkspaceState ToWorkspaceState(const Day& day, const geometry::ViewTransform& view, std::string dateText,
                                         float strokeWidth);

// Replaces the day's content by the state's: cards in file order, then strokes in the order their
// identifiers first appear, each gathering its segments in file order. A segment without an
// identifier above 0 becomes a stroke of its own with a fresh identifier; later identifiers stay
// above every loaded one. Returns how the day was looked at when it was saved.
// With one key per item in that order (as FileOrderKeys gave them when the day was saved), the
// items get those keys back, and with them their old drawing order; otherwise they go on top in turn.
geometry::ViewTransform LoadWorkspaceState(Day& day, const storage::WorkspaceState& state, std::span<const ItemKey> keys = {});

// The keys of the items in the order ToWorkspaceState writes them: cards, then strokes that have
// segments, each bottom to top.
std::vector<ItemKey> FileOrderKeys(const Day& day);

}  // namespace sorvel::model
