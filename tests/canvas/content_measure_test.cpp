// The canvas's box around the day's content: after any run of edits it is the box a fresh measure
// of the day finds, edge for edge.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas/content_measure.h"
#include "sheet/day_content.h"

namespace sorvel::canvas {
namespace {

using model::Day;
using model::ItemKey;
using model::Segment;

model::Stroke strokeThrough(std::vector<geometry::Point> points) {
  model::Stroke stroke;
  for (size_t i = 1; i < points.size(); ++i) stroke.Segments.push_back({points[i - 1], points[i]});
  return stroke;
}

TEST(ContentMeasureTest, FollowsEveryKindOfEditAsAFreshMeasureWould) {
  Day day;
  contentMeasure measure;
  day.AddListener([&](const model::Change& change) { measure.Heard(change, day); });
  EXPECT_FALSE(measure.Box(day));

  // Each edit works on the day built by those before it; the keys are the items added so far.
  std::vector<ItemKey> keys;
  const std::vector<std::pair<std::string, std::function<void()>>> edits{
      {"a first card", [&] { keys.push_back(day.AddCard({"a", "", {10, 20, 150, 90}, 0, {}})); }},
      {"a stroke past it", [&] { keys.push_back(*day.AddStroke(strokeThrough({{0, 0}, {400.5f, 300.25f}}))); }},
      {"a segment further", [&] { day.AppendSegment(keys[1], {{400.5f, 300.25f}, {-50, 700}}); }},
      {"a card inside", [&] { keys.push_back(day.AddCard({"b", "", {100, 100, 60, 60}, 0, {}})); }},
      {"the inner card removed", [&] { day.RemoveCard(keys[2]); }},
      {"the stroke drawn shorter", [&] { day.ReplaceSegments(keys[1], {{{5, 5}, {30, 40}}}); }},
      {"the card moved out", [&] { day.MoveCard(keys[0], {-900, -10, 150, 90}); }},
      {"the card moved back in", [&] { day.MoveCard(keys[0], {0, 0, 10, 10}); }},
      {"the stroke removed", [&] { day.RemoveStroke(keys[1]); }},
      {"a stroke with no segments", [&] { keys.push_back(*day.AddStroke({})); }},
      {"the last card removed", [&] { day.RemoveCard(keys[0]); }},
      {"a stroke again", [&] { keys.push_back(*day.AddStroke(strokeThrough({{7, 8}, {9, 10}, {3, 4}}))); }},
      {"cleared", [&] { day.Clear(); }},
      {"a card after the clear", [&] { day.AddCard({"c", "", {1, 2, 3, 4}, 0, {}}); }},
  };
  for (const auto& [name, edit] : edits) {
    edit();
    EXPECT_EQ(measure.Box(day), sheet::ContentBounds(day)) << "after " << name;
  }
}

}  // namespace
}  // namespace sorvel::canvas
