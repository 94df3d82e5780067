// A day's items as plain lists, each bottom to top, for what needs no spatial index (pictures of a
// day), and the box around everything a day holds.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "model/day.h"

namespace sorvel::sheet {

// What a picture of a day shows: its cards, then its strokes above every card.
struct DayContent {
  std::span<const model::Card> Cards;
  std::span<const model::Stroke> Strokes;
};

// The lists a DayContent looks at, as read from a day file.
struct DayRecords {
  std::vector<model::Card> Cards;
  std::vector<model::Stroke> Strokes;

  DayContent Content() const { return {Cards, Strokes}; }
};

// The world area the cards and strokes cover; none when there are none.
std::optional<geometry::Rect> ContentBounds(const DayContent& content);
std::optional<geometry::Rect> ContentBounds(const model::Day& day);

}  // namespace sorvel::sheet
