/*
 * Sorts a day's items into lists by kind and works out the box around them. Every box goes through
 * boundsOf, which only ever grows, so widening a known box by one item gives the same edges as
 * measuring everything again. Taking an item away cannot be done like that and needs ContentBounds
 * afresh.
 */
#include "sheet/day_content.h"

#include <algorithm>
#include <limits>

namespace sorvel::sheet {
namespace {

// The box around the items, kept as its four edges so that no edge drifts by a rounding however
// many items widen it.
class boundsOf {
 public:
  boundsOf() = default;
  explicit boundsOf(const ContentBox& box) : left_(box.Left), top_(box.Top), right_(box.Right), bottom_(box.Bottom) {}

  void Add(const model::Card& card) { take(card.Area.X, card.Area.Y, card.Area.Right(), card.Area.Bottom()); }
  void Add(const model::Picture& picture) {
    take(picture.Area.X, picture.Area.Y, picture.Area.Right(), picture.Area.Bottom());
  }
  // The ends may come in either order, as take sorts them: (5, 9) to (2, 1) gives left 2, top 1,
  // right 5, bottom 9.
  void Add(const model::Segment& s) { take(s.P1.X, s.P1.Y, s.P2.X, s.P2.Y); }
  void Add(const model::Stroke& stroke) {
    for (const model::Segment& s : stroke.Segments) Add(s);
  }
  std::optional<ContentBox> Box() const {
    // Holds while nothing has been added; a single point has left equal to right and still gives a
    // box.
    if (left_ > right_) return std::nullopt;
    return ContentBox{left_, top_, right_, bottom_};
  }

 private:
  void take(float x1, float y1, float x2, float y2) {
    left_ = std::min({left_, x1, x2});
    top_ = std::min({top_, y1, y2});
    right_ = std::max({right_, x1, x2});
    bottom_ = std::max({bottom_, y1, y2});
  }
  // Left and top start at plus infinity, right and bottom at minus, so the first item sets all
  // four. The other initialisers read left_, so it must stay declared first.
  float left_ = std::numeric_limits<float>::infinity(), top_ = left_, right_ = -left_, bottom_ = -left_;
};

}  // namespace

DayRecords RecordsOf(const model::Day& day) {
  DayRecords records;
  // Items are copied, so the lists outlive changes to the day. Whatever is neither card nor
  // picture must be a stroke, or std::get throws.
  for (const auto& [key, item] : day.Items()) {
    if (const auto* card = std::get_if<model::Card>(&item)) records.Cards.push_back(*card);
    else if (const auto* picture = std::get_if<model::Picture>(&item)) records.Pictures.push_back(*picture);
    else records.Strokes.push_back(std::get<model::Stroke>(item));
  }
  return records;
}

ContentBox Widened(const std::optional<ContentBox>& box, const model::Card& card) {
  boundsOf bounds = box ? boundsOf(*box) : boundsOf();
  bounds.Add(card);
  return *bounds.Box();
}

ContentBox Widened(const std::optional<ContentBox>& box, const model::Segment& segment) {
  boundsOf bounds = box ? boundsOf(*box) : boundsOf();
  bounds.Add(segment);
  return *bounds.Box();
}

ContentBox Widened(const std::optional<ContentBox>& box, const model::Picture& picture) {
  boundsOf bounds = box ? boundsOf(*box) : boundsOf();
  bounds.Add(picture);
  return *bounds.Box();
}

std::optional<ContentBox> ContentBounds(const DayContent& content) {
  boundsOf bounds;
  for (const model::Card& card : content.Cards) bounds.Add(card);
  for (const model::Stroke& stroke : content.Strokes) bounds.Add(stroke);
  for (const model::Picture& picture : content.Pictures) bounds.Add(picture);
  return bounds.Box();
}

std::optional<ContentBox> ContentBounds(const model::Day& day) {
  boundsOf bounds;
  // The Add for each kind is picked at compile time, so an item kind without one does not build.
  for (const auto& [key, item] : day.Items()) std::visit([&](const auto& record) { bounds.Add(record); }, item);
  return bounds.Box();
}

}  // namespace sorvel::sheet
