// The one place where a day's content meets the records of its file; each kind converts its own
// records (sheet/card, sheet/stroke).
#pragma once

#include <string>

#include "geometry/view_transform.h"
#include "model/day.h"
#include "sheet/day_content.h"
#include "storage/workspace.h"

namespace sorvel::sheet {

// The day as its file holds it: cards bottom to top, then every segment of every stroke, stroke
// by stroke bottom to top, each with its stroke's colour index and width, and pictures bottom to top.
storage::WorkspaceState ToWorkspaceState(const model::Day& day, const geometry::ViewTransform& view,
                                         std::string dateText);
// The same from the day's items as RecordsOf lists them, for a copy converted away from the day.
storage::WorkspaceState ToWorkspaceState(const DayRecords& records, const geometry::ViewTransform& view,
                                         std::string dateText);

// The state's cards and pictures in file order and its strokes as stroke::FromRecords gathers them.
DayRecords ReadRecords(const storage::WorkspaceState& state);

// Replaces the day's content by the state's records as ReadRecords gives them, pictures below
// cards below strokes; later stroke identifiers stay above every loaded one. Returns how the day was looked at
// when it was saved.
geometry::ViewTransform LoadWorkspaceState(model::Day& day, const storage::WorkspaceState& state);

}  // namespace sorvel::sheet
