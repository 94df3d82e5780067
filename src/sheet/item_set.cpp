/*
 * Applies one operation to a mix of cards, pictures and strokes by looking up each key in the day
 * and visiting its record, so overload resolution picks the code for the kind. Measuring, moving
 * and copying skip keys the day does not hold. Copying and pasting meet in Clip, which carries
 * whole records rather than keys and so does not depend on the items staying in the day.
 */
#include "sheet/item_set.h"

#include <utility>
#include <variant>

#include "sheet/card/bounds.h"
#include "sheet/card/edits.h"
#include "sheet/picture/bounds.h"
#include "sheet/picture/edits.h"
#include "sheet/stroke/bounds.h"
#include "sheet/stroke/edits.h"
#include "sheet/stroke/hit_test.h"

namespace sorvel::sheet {
namespace {

// One overload per kind, so the operations below visit an item without naming its kind.
using card::Bounds;
using card::MoveBy;
using card::PastedCopy;
using picture::Bounds;
using picture::MoveBy;
using picture::PastedCopy;
using stroke::Bounds;
using stroke::MoveBy;
using stroke::PastedCopy;

std::optional<geometry::Rect> itemBounds(const model::Day::Item& item) {
  return std::visit([](const auto& record) { return Bounds(record); }, item);
}

// An empty box means nothing has been measured yet, so the first item with bounds becomes the box
// instead of being joined to a rectangle at the origin. An item without bounds leaves it as it
// was.
void widen(std::optional<geometry::Rect>& box, const model::Day::Item& item) {
  if (auto b = itemBounds(item)) box = box ? model::BoxUnion(*box, *b) : *b;
}

// Opens an edit step for the scope, so everything done in it is undone as one.
struct StepScope {
  explicit StepScope(model::Day& day) : day(day) { day.BeginStep(); }
  ~StepScope() { day.EndStep(); }
  model::Day& day;
};

}  // namespace

model::ItemKeys ItemsInArea(const model::Day& day, const geometry::Rect& area) {
  const std::vector<model::ItemKey> cards = day.CardsMeeting(area);
  model::ItemKeys found(cards.begin(), cards.end());
  const std::vector<model::ItemKey> pictures = day.PicturesMeeting(area);
  found.insert(pictures.begin(), pictures.end());
  const auto strokes = stroke::StrokesMeeting(day, area);
  found.insert(strokes.begin(), strokes.end());
  return found;
}

model::ItemKeys AllItems(const model::Day& day) {
  model::ItemKeys all;
  // The end hint pays off when the keys come in ascending order; it affects the cost, not the
  // resulting set.
  for (const auto& [key, item] : day.Items()) all.insert(all.end(), key);
  return all;
}

std::optional<geometry::Rect> ItemsBounds(const model::Day& day, const model::ItemKeys& keys) {
  std::optional<geometry::Rect> box;
  for (model::ItemKey key : keys) {
    auto it = day.Items().find(key);
    if (it != day.Items().end()) widen(box, it->second);
  }
  return box;
}

void MoveItems(model::Day& day, const model::ItemKeys& keys, geometry::Point by) {
  // A zero shift returns before a step is opened, so the day is not touched at all.
  if (by == geometry::Point{}) return;
  StepScope step(day);
  for (model::ItemKey key : keys) {
    auto it = day.Items().find(key);
    if (it == day.Items().end()) continue;
    std::visit([&](const auto& record) { MoveBy(day, key, record, by); }, it->second);
  }
}

void RemoveItems(model::Day& day, model::ItemKeys keys) {
  StepScope step(day);
  for (model::ItemKey key : keys) day.Remove(key);
}

Clip CopyItems(const model::Day& day, const model::ItemKeys& keys) {
  Clip clip;
  std::optional<geometry::Rect> bounds;
  for (model::ItemKey key : keys) {
    auto it = day.Items().find(key);
    if (it == day.Items().end()) continue;
    clip.Items.push_back(it->second);
    widen(bounds, it->second);
  }
  // With nothing measured the box is a zero rectangle, so Empty() tells whether there is something
  // to paste, not Bounds.
  clip.Bounds = bounds.value_or(geometry::Rect{});
  return clip;
}

model::ItemKeys PasteItems(model::Day& day, const Clip& clip, geometry::Point by, const dates::DateTime& now) {
  StepScope step(day);
  model::ItemKeys pasted;
  for (const model::Day::Item& item : clip.Items) {
    // Each copy is put into the day before the next is made: a picture's copy takes its identifier
    // from the day as it stands, so copies made all at once could share one.
    model::Day::Item copy =
        std::visit([&](const auto& record) -> model::Day::Item { return PastedCopy(record, day, by, now); }, item);
    if (auto key = day.Put(std::move(copy))) pasted.insert(*key);
  }
  return pasted;
}

}  // namespace sorvel::sheet
