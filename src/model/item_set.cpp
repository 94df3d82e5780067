/*
 * Gathers, measures, moves, removes, copies and pastes sets of a day's items, and turns copies
 * into plain text. Selections travel as ordered key sets, so the walks over them run in drawing
 * order, and a copied clip keeps that order for pasting. Functions that change the day hold a step
 * scope while they work. Those that only measure or copy skip keys the day no longer has.
 */
#include "model/item_set.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace sorvel::model {
namespace {

// Liang–Barsky: clips the parameter range [0, 1] of a–b against each side of the area.
bool clipsToArea(double a, double d, double low, double high, double& t0, double& t1) {
  // A segment that doesn't move along this axis has no crossing to divide by, so it either lies
  // between the sides throughout or misses.
  if (d == 0) return a >= low && a <= high;
  double enter = (low - a) / d, leave = (high - a) / d;
  // Running towards smaller values crosses the high side first. From 10 with d = -10 and sides 2
  // and 5, the crossings are 0.8 and 0.5, swapped to 0.5 and 0.8.
  if (enter > leave) std::swap(enter, leave);
  t0 = std::max(t0, enter);
  t1 = std::min(t1, leave);
  return t0 <= t1;
}

std::optional<Rect> itemBounds(const Day::Item& item) {
  if (const auto* card = std::get_if<Card>(&item)) return card->Area;
  std::optional<Rect> box;
  for (const Segment& s : std::get<Stroke>(item).Segments) box = box ? BoxUnion(*box, BoundingBox(s)) : BoundingBox(s);
  return box;
}

std::vector<Segment> shifted(const std::vector<Segment>& segments, Point by) {
  std::vector<Segment> moved(segments);
  for (Segment& s : moved) s = {s.P1 + by, s.P2 + by};
  return moved;
}

// Opens an edit step for the scope, so everything done in it is undone as one.
struct StepScope {
  // The destructor closes the step on every way out of the scope, exceptions included.
  explicit StepScope(Day& day) : day(day) { day.BeginStep(); }
  ~StepScope() { day.EndStep(); }
  Day& day;
};

}  // namespace

bool SegmentMeetsArea(Point a, Point b, const Rect& area) {
  double t0 = 0, t1 = 1;
  // Both axes narrow the same t0 and t1. From (0,0) to (10,10) against X 2..4 and Y 6..8, X leaves
  // [0.2, 0.4], then Y raises t0 to 0.6, past t1, so the segment misses although its box meets the
  // area.
  return clipsToArea(a.X, double(b.X) - a.X, area.X, double(area.X) + area.Width, t0, t1) &&
         clipsToArea(a.Y, double(b.Y) - a.Y, area.Y, double(area.Y) + area.Height, t0, t1);
}

ItemKeys ItemsInArea(const Day& day, const Rect& area) {
  const std::vector<ItemKey> cards = day.CardsMeeting(area);
  ItemKeys found(cards.begin(), cards.end());
  std::unordered_set<ItemKey> strokes;
  day.VisitSegments(area, [&](const SegmentRef& ref) {
    // One meeting segment is enough, so the rest of that stroke's segments skip the exact test.
    if (strokes.contains(ref.Stroke)) return;
    const Segment& s = day.FindStroke(ref.Stroke)->Segments[ref.Index];
    if (SegmentMeetsArea(s.P1, s.P2, area)) strokes.insert(ref.Stroke);
  });
  found.insert(strokes.begin(), strokes.end());
  return found;
}

ItemKeys AllItems(const Day& day) {
  ItemKeys all;
  for (const auto& [key, item] : day.Items()) all.insert(all.end(), key);
  return all;
}

std::optional<Rect> ItemsBounds(const Day& day, const ItemKeys& keys) {
  std::optional<Rect> box;
  for (ItemKey key : keys) {
    auto it = day.Items().find(key);
    if (it == day.Items().end()) continue;
    if (auto b = itemBounds(it->second)) box = box ? BoxUnion(*box, *b) : *b;
  }
  return box;
}

void MoveItems(Day& day, const ItemKeys& keys, Point by) {
  // Returns before the step opens, so a move by nothing opens no edit step.
  if (by == Point{}) return;
  StepScope step(day);
  for (ItemKey key : keys) {
    if (const Card* card = day.FindCard(key)) {
      Rect area = card->Area;
      area.X += by.X;
      area.Y += by.Y;
      day.MoveCard(key, area);
    } else if (const Stroke* stroke = day.FindStroke(key)) {
      // The shifted segments are a new vector, built in full before the day replaces the ones it
      // was read from.
      day.ReplaceSegments(key, shifted(stroke->Segments, by));
    }
  }
}

void RemoveItems(Day& day, ItemKeys keys) {
  StepScope step(day);
  for (ItemKey key : keys) {
    if (day.FindCard(key)) day.RemoveCard(key);
    else day.RemoveStroke(key);
  }
}

Clip CopyItems(const Day& day, const ItemKeys& keys) {
  Clip clip;
  std::optional<Rect> bounds;
  for (ItemKey key : keys) {
    auto it = day.Items().find(key);
    if (it == day.Items().end()) continue;
    clip.Items.push_back(it->second);
    if (auto b = itemBounds(it->second)) bounds = bounds ? BoxUnion(*bounds, *b) : *b;
  }
  // With nothing to measure, the clip gets an empty box at the origin.
  clip.Bounds = bounds.value_or(Rect{});
  return clip;
}

ItemKeys PasteItems(Day& day, const Clip& clip, Point by, const dates::DateTime& now) {
  StepScope step(day);
  ItemKeys pasted;
  for (const Day::Item& item : clip.Items) {
    if (const auto* card = std::get_if<Card>(&item)) {
      Card copy = *card;
      copy.ID = day.NewCardID();
      copy.Area.X += by.X;
      copy.Area.Y += by.Y;
      copy.CreatedAt = now;
      pasted.insert(day.AddCard(std::move(copy)));
    } else {
      const Stroke& stroke = std::get<Stroke>(item);
      Stroke copy{day.GenerateStrokeID(), shifted(stroke.Segments, by), stroke.ColorIndex, stroke.Width};
      // Only strokes the day accepted, answered with a key, join the result.
      if (auto key = day.AddStroke(std::move(copy))) pasted.insert(*key);
    }
  }
  return pasted;
}

std::string ClipText(const Clip& clip) {
  std::vector<const Card*> cards;
  for (const Day::Item& item : clip.Items) {
    if (const auto* card = std::get_if<Card>(&item)) cards.push_back(card);
  }
  // Cards at the same place keep their clip order, which the stable sort preserves.
  std::ranges::stable_sort(cards, [](const Card* a, const Card* b) {
    return std::pair(a->Area.Y, a->Area.X) < std::pair(b->Area.Y, b->Area.X);
  });
  std::string text;
  for (const Card* card : cards) {
    if (!text.empty()) text += "\n\n";
    text += card->Text;
  }
  return text;
}

}  // namespace sorvel::model
