// Card-specific rules of the sheet's edits: a card made to hold pasted text, a card moved or pasted
// with the items around it, the corner that lands on the grid when items with cards move, and the
// cards' text that goes to the clipboard.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dates/date_time.h"
#include "model/day.h"

namespace sorvel::sheet::card {

// A card `id` holding `text` (line ends made line feeds) with its top-left corner at `at`, sized in
// whole cells of `cell` to show all of the text: as wide as its longest line up to a most, past
// which lines wrap; at least one cell.
model::Card TextCard(std::string id, std::string text, geometry::Point at, float cell, const dates::DateTime& now);

// Gives the card at `key` the colour index, in its place in the drawing order; a card that has it
// already is left alone.
void Recolor(model::Day& day, model::ItemKey key, int64_t colorIndex);

// Shifts the card at `key` by `by`, world units.
void MoveBy(model::Day& day, model::ItemKey key, const model::Card& card, geometry::Point by);

// A copy of `card` for pasting into `day`: shifted by `by`, with the day's next identifier, made at
// `now`.
model::Card PastedCopy(const model::Card& card, const model::Day& day, geometry::Point by, const dates::DateTime& now);

// The top-left corner of the first card among the items, which stays on the grid as they move.
std::optional<geometry::Point> FirstCardCorner(const std::vector<model::Day::Item>& items);

// The texts of the cards among the items as plain text, top to bottom then left to right, a blank
// line between two.
std::string CardsText(const std::vector<model::Day::Item>& items);

}  // namespace sorvel::sheet::card
