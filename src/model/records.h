// The plain records a day is made of: note cards, freehand strokes and pictures, in world units.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dates/date_time.h"
#include "geometry/geometry.h"

namespace sorvel::model {

using geometry::Extent;
using geometry::Point;
using geometry::Rect;

// Identity of a card or stroke within a day, and its place in the drawing order: a larger key is
// drawn above a smaller one. A key is never reused while the day lives, so an item put back with
// its old key returns to its old place.
using ItemKey = uint64_t;

struct Card {
  std::string ID;
  std::string Text;  // raw text, lines separated by line feeds
  Rect Area;         // world units
  int64_t ColorIndex = 0;
  dates::DateTime CreatedAt;

  friend bool operator==(const Card&, const Card&) = default;
};

struct Segment {
  Point P1;
  Point P2;

  friend bool operator==(const Segment&, const Segment&) = default;
};

// The width new ink is recorded with, world units.
inline constexpr float DefaultStrokeWidth = 2.5f;

// The colour index and width a file gives one segment.
struct SegmentInk {
  int64_t ColorIndex = 0;
  float Width = DefaultStrokeWidth;

  friend bool operator==(const SegmentInk&, const SegmentInk&) = default;
};

struct Stroke {
  int64_t ID = 0;  // above 0; the segments of one stroke share it
  std::vector<Segment> Segments;
  // Kept as the file has them; what they look like is up to the stroke's painter.
  int64_t ColorIndex = 0;
  float Width = DefaultStrokeWidth;
  // One per segment, only for a stroke whose segments a file gave inks of their own (Sorvel
  // gives every segment its stroke's), so that saving keeps them; empty otherwise. ColorIndex and
  // Width are then the first segment's.
  std::vector<SegmentInk> SegmentInks{};

  friend bool operator==(const Stroke&, const Stroke&) = default;
};

// An image shown over an area of the sheet; the image itself lives in a file of its own that any
// number of pictures may share.
struct Picture {
  std::string ID;
  std::string File;  // the image file's name among the day's pictures
  Rect Area;         // world units
  dates::DateTime CreatedAt;

  friend bool operator==(const Picture&, const Picture&) = default;
};

// What a record holds on the heap beyond its own size, as the history counts it.
inline size_t HeldBytes(const Card& card) { return card.ID.capacity() + card.Text.capacity(); }
inline size_t HeldBytes(const Picture& picture) { return picture.ID.capacity() + picture.File.capacity(); }
inline size_t HeldBytes(const Stroke& stroke) {
  return stroke.Segments.capacity() * sizeof(Segment) + stroke.SegmentInks.capacity() * sizeof(SegmentInk);
}

// The axis-aligned box around a segment (zero width or height for straight runs).
inline Rect BoundingBox(const Segment& s) {
  const float x = std::min(s.P1.X, s.P2.X), y = std::min(s.P1.Y, s.P2.Y);
  return {x, y, std::max(s.P1.X, s.P2.X) - x, std::max(s.P1.Y, s.P2.Y) - y};
}

// Whether two boxes share a point, edges included (so degenerate boxes of straight segments count).
inline bool BoxesMeet(const Rect& a, const Rect& b) {
  return a.X <= b.Right() && b.X <= a.Right() && a.Y <= b.Bottom() && b.Y <= a.Bottom();
}

// The box around both boxes; unlike Rect::United it keeps degenerate boxes of straight segments.
inline Rect BoxUnion(const Rect& a, const Rect& b) {
  const float x = std::min(a.X, b.X), y = std::min(a.Y, b.Y);
  return {x, y, std::max(a.Right(), b.Right()) - x, std::max(a.Bottom(), b.Bottom()) - y};
}

}  // namespace sorvel::model
