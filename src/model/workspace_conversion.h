// The one place where a day's content meets the records of its file.
#pragma once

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
geometry::ViewTransform LoadWorkspaceState(Day& day, const storage::WorkspaceState& state);

}  // namespace sorvel::model
