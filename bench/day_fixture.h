// The busy day the benchmarks share: random-walk strokes spread over a 1920 × 1080 area and a wall
// of overlapping three-row cards, as model records, and points where the erase tool finds nothing.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/day.h"
#include "sheet/card/hit_test.h"
#include "sheet/stroke/hit_test.h"

namespace sorvel::bench {

using geometry::Extent;
using geometry::Point;
using geometry::Rect;

inline constexpr Extent FullHD{1920, 1080};
inline constexpr int SegmentsPerStroke = 50;
// Cards of a busy day.
inline constexpr int WallCards = 500;

// Strokes of 50 segments, each a random walk of 4-unit steps from a random start in `area`;
// identifiers from 1.
inline std::vector<model::Stroke> RandomWalkStrokes(int segments, Extent area = FullHD, unsigned seed = 7) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> x(0, area.Width), y(0, area.Height), turn(-0.6f, 0.6f);
  std::vector<model::Stroke> strokes;
  for (int done = 0; done < segments;) {
    model::Stroke& stroke = strokes.emplace_back();
    stroke.ID = int64_t(strokes.size());
    Point p{x(rng), y(rng)};
    float angle = turn(rng) * 5;
    for (int i = 0; i < SegmentsPerStroke && done < segments; ++i, ++done) {
      angle += turn(rng);
      const Point q{p.X + 4 * std::cos(angle), p.Y + 4 * std::sin(angle)};
      stroke.Segments.push_back({p, q});
      p = q;
    }
  }
  return strokes;
}

// Checklist items, bullets and plain lines in turn.
inline std::string CardText(int rows) {
  std::string text;
  for (int i = 0; i < rows; ++i) {
    if (i > 0) text += '\n';
    switch (i % 4) {
      case 0: text += "[] buy milk and bread " + std::to_string(i); break;
      case 1: text += "[x] call the plumber " + std::to_string(i); break;
      case 2: text += "- note about the day " + std::to_string(i); break;
      default: text += "plain line of text " + std::to_string(i); break;
    }
  }
  return text;
}

// Card i of a wall of 25 columns of overlapping 150 × 90 cards; 500 of them fill 1920 × 1080.
inline model::Card WallCard(int i) {
  return {"card_" + std::to_string(i), CardText(3), {float((i % 25) * 75), float((i / 25) * 51), 150, 90}, 0, {}};
}

// Cards first, then strokes spread over `area`, as a day comes out of its file.
inline void FillDay(model::Day& day, int segments, int cards, unsigned seed = 7, Extent area = FullHD) {
  for (int i = 0; i < cards; ++i) day.AddCard(WallCard(i));
  for (model::Stroke& stroke : RandomWalkStrokes(segments, area, seed)) day.AddStroke(std::move(stroke));
}

// The area that holds `segments` at the density of 100,000 segments over 3 × 3 screens, in the
// screen's proportions: the same amount on screen whatever the size of the day.
inline Extent SpreadArea(int segments) {
  const float k = 3 * std::sqrt(float(segments) / 100'000);
  return {FullHD.Width * k, FullHD.Height * k};
}

// Card i of `count` in a grid of cells about as wide as tall over `area`, each card at its cell's
// corner; cards overlap only when cells are smaller than a card.
inline model::Card SpreadCard(int i, int count, Extent area) {
  const int columns = std::max(1, int(std::ceil(std::sqrt(count * area.Width / area.Height))));
  const int rows = (count + columns - 1) / columns;
  const float cellW = area.Width / columns, cellH = area.Height / float(rows);
  return {"card_" + std::to_string(i), CardText(3), {(i % columns) * cellW, float(i / columns) * cellH, 150, 90}, 0, {}};
}

// Cards first, then strokes, both spread over `area`.
inline void FillSpreadDay(model::Day& day, int segments, int cards, Extent area, unsigned seed = 7) {
  for (int i = 0; i < cards; ++i) day.AddCard(SpreadCard(i, cards, area));
  for (model::Stroke& stroke : RandomWalkStrokes(segments, area, seed)) day.AddStroke(std::move(stroke));
}

// Up to `count` points of `area` with no card under them and no segment within `reach`, found by a
// fixed scan and taken evenly from all it finds.
inline std::vector<Point> EmptyPoints(const model::Day& day, float reach, Rect area, size_t count) {
  std::vector<Point> all;
  constexpr float Step = 7;
  for (float y = area.Y + Step; y < area.Bottom(); y += Step)
    for (float x = area.X + Step; x < area.Right(); x += Step)
      if (!sheet::card::CardAt(day, {x, y}) && !sheet::stroke::SegmentNear(day, {x, y}, reach)) all.push_back({x, y});
  if (all.size() <= count) return all;
  std::vector<Point> picked;
  for (size_t i = 0; i < count; ++i) picked.push_back(all[i * all.size() / count]);
  return picked;
}

}  // namespace sorvel::bench
