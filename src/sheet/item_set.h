// Work on many items of a day at once, whatever their kinds: gathering them by area, moving,
// removing, copying them out and putting copies back in. Each change is one edit step of the day,
// so it is undone as one.
#pragma once

#include <optional>
#include <vector>

#include "dates/date_time.h"
#include "model/day.h"
#include "model/item_keys.h"

namespace sorvel::sheet {

// Cards and pictures whose areas meet `area` and strokes with a segment that meets it (the segment itself, not
// its box), edges included.
model::ItemKeys ItemsInArea(const model::Day& day, const geometry::Rect& area);
// Every item of the day.
model::ItemKeys AllItems(const model::Day& day);

// The box around the items' cards and segments; none when they have none.
std::optional<geometry::Rect> ItemsBounds(const model::Day& day, const model::ItemKeys& keys);

// Shifts every item of `keys` by `by`, world units.
void MoveItems(model::Day& day, const model::ItemKeys& keys, geometry::Point by);
// Taken by value: the set may be one the day's listeners change as the items go (a selection).
void RemoveItems(model::Day& day, model::ItemKeys keys);

// Items taken out of a day, in drawing order, to be put into any day.
struct Clip {
  std::vector<model::Day::Item> Items;
  geometry::Rect Bounds;  // around every card and segment
  bool Empty() const { return Items.empty(); }
};

Clip CopyItems(const model::Day& day, const model::ItemKeys& keys);
// Adds the clip's items on top of the day, shifted by `by`, each with a fresh identifier (cards
// "card_N", pictures "picture_N", strokes the day's next one) and cards made at `now`; answers the new items' keys.
model::ItemKeys PasteItems(model::Day& day, const Clip& clip, geometry::Point by, const dates::DateTime& now);

}  // namespace sorvel::sheet
