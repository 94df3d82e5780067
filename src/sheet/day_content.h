// A day's items as plain lists, each bottom to top, for what needs no spatial index (pictures of a
// day), and the box around everything a day holds.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "model/day.h"

namespace sorvel::sheet {

// What a picture of a day shows: its pictures, its cards above them, then its strokes above
// every card.
struct DayContent {
  std::span<const model::Card> Cards;
  std::span<const model::Stroke> Strokes;
  std::span<const model::Picture> Pictures = {};
};

// The lists a DayContent looks at, as read from a day file.
struct DayRecords {
  std::vector<model::Card> Cards;
  std::vector<model::Stroke> Strokes;
  std::vector<model::Picture> Pictures;

  DayContent Content() const { return {Cards, Strokes, Pictures}; }
};

// The day's items, each kind bottom to top, as a picture of the day takes them.
DayRecords RecordsOf(const model::Day& day);

// The world area the cards, strokes and pictures cover, as its edges: a rectangle's right edge, its X plus
// its width, can be a rounding off the rightmost item's.
struct ContentBox {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;

  geometry::Rect Area() const { return {Left, Top, Right - Left, Bottom - Top}; }
  friend bool operator==(const ContentBox&, const ContentBox&) = default;
};

// None when there are no cards, no segments and no pictures.
std::optional<ContentBox> ContentBounds(const DayContent& content);
std::optional<ContentBox> ContentBounds(const model::Day& day);
// The box (none for nothing yet) taking in one more card, segment or picture, edge for edge as
// ContentBounds would find it.
ContentBox Widened(const std::optional<ContentBox>& box, const model::Card& card);
ContentBox Widened(const std::optional<ContentBox>& box, const model::Segment& segment);
ContentBox Widened(const std::optional<ContentBox>& box, const model::Picture& picture);

}  // namespace sorvel::sheet
