// Moving a card from one day to another: one step on each day, joined, so undoing either day
// takes the card back whole.
#pragma once

#include <optional>

#include "dates/date_time.h"
#include "days/day_store.h"
#include "geometry/geometry.h"
#include "model/records.h"

namespace sorvel::days {

// Takes the card off `from` and puts it on top of `to` with its corner at `corner` (world units of
// `to`); both days must be held. Within one day it is a plain move. Returns the card's key on
// `to`, or none when `from` has no such card.
std::optional<model::ItemKey> MoveCardToDay(DayStore& store, const dates::DateTime& from, model::ItemKey card,
                                            const dates::DateTime& to, geometry::Point corner);

}  // namespace sorvel::days
