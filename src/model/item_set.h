// Work on many items of a day at once: gathering them by area, moving, removing, copying them out
// and putting copies back in. Each change is one edit step of the day, so it is undone as one.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dates/date_time.h"
#include "model/day.h"

namespace sorvel::model {

// Items by key, so walking them goes bottom to top.
using ItemKeys = std::set<ItemKey>;

// Cards whose areas meet `area` and strokes with a segment that meets it (the segment itself, not
// its box), edges included.
ItemKeys ItemsInArea(const Day& day, const Rect& area);
// Every item of the day.
ItemKeys AllItems(const Day& day);
// Whether the segment a–b has a point inside `area`, edges included.
bool SegmentMeetsArea(Point a, Point b, const Rect& area);

// The box around the items' cards and segments; none when they have none.
std::optional<Rect> ItemsBounds(const Day& day, const ItemKeys& keys);

// Shifts every card and stroke of `keys` by `by`, world units.
void MoveItems(Day& day, const ItemKeys& keys, Point by);
// Taken by value: the set may be one the day's listeners change as the items go (a selection).
void RemoveItems(Day& day, ItemKeys keys);

// Items taken out of a day, in drawing order, to be put into any day.
struct Clip {
  std::vector<Day::Item> Items;
  Rect Bounds;  // around every card and segment
  bool Empty() const { return Items.empty(); }
};

Clip CopyItems(const Day& day, const ItemKeys& keys);
// Adds the clip's items on top of the day, shifted by `by`, each with a fresh identifier (cards
// "card_N", strokes the day's next one) and cards made at `now`; answers the new items' keys.
ItemKeys PasteItems(Day& day, const Clip& clip, Point by, const dates::DateTime& now);
// The clip's card texts as plain text, top to bottom then left to right, a blank line between two.
std::string ClipText(const Clip& clip);

}  // namespace sorvel::model
