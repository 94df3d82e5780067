// Card-specific rules of the sheet's edits: a card made to hold pasted text, and the corner that
// lands on the grid when items with cards move.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dates/date_time.h"
#include "model/day.h"

namespace sorvel::sheet::card {

// A card `id` holding `text` (line ends made line feeds) with its top-left corner at `at`, sized in
// whole cells of `cell` to show the text, up to a most; at least one cell.
model::Card TextCard(std::string id, std::string text, geometry::Point at, float cell, const dates::DateTime& now);

// The top-left corner of the first card among the items, which stays on the grid as they move.
std::optional<geometry::Point> FirstCardCorner(const std::vector<model::Day::Item>& items);

}  // namespace sorvel::sheet::card
