/*
 * Flattens a day and its view into file records and rebuilds the day from them. Saving writes one
 * record per segment, tied together by the stroke's identifier, and loading groups the records by
 * it again before the day receives anything. Stroke width and colour index are written but not
 * read back.
 */
#include "model/workspace_conversion.h"

#include <algorithm>
#include <unordered_map>

namespace sorvel::model {

storage::WorkspaceState ToWorkspaceState(const Day& day, const geometry::ViewTransform& view, std::string dateText,
                                         float strokeWidth) {
  storage::WorkspaceState state;
  state.Scale = view.Scale;
  state.OffsetX = view.Offset.X;
  state.OffsetY = view.Offset.Y;
  state.Date = std::move(dateText);
  state.Cards.reserve(day.CardCount());
  state.Strokes.reserve(day.SegmentCount());
  for (const auto& [key, item] : day.Items()) {
    if (const Card* card = std::get_if<Card>(&item)) {
      state.Cards.push_back({card->ID, card->Text, card->Area.X, card->Area.Y, card->Area.Width,
                             card->Area.Height, card->ColorIndex, card->CreatedAt});
    }
  }
  // Cards and strokes go to separate lists, so their order relative to each other is not saved;
  // loading puts every stroke after the cards. A stroke without segments leaves no record.
  for (const auto& [key, item] : day.Items()) {
    const Stroke* stroke = std::get_if<Stroke>(&item);
    if (!stroke) continue;
    for (const Segment& s : stroke->Segments)
      state.Strokes.push_back({s.P1.X, s.P1.Y, s.P2.X, s.P2.Y, 0, strokeWidth, stroke->ID});
  }
  return state;
}

geometry::ViewTransform LoadWorkspaceState(Day& day, const storage::WorkspaceState& state) {
  day.Clear();
  std::vector<Day::Item> items;
  items.reserve(state.Cards.size());
  for (const storage::SorvData& c : state.Cards) {
    items.emplace_back(Card{c.ID, c.Content, {c.PosX, c.PosY, c.Width, c.Height}, c.ColorIdx, c.CreatedAt});
  }
  // Gathered first so that each stroke is added once, whole.
  std::unordered_map<int64_t, size_t> byID;
  for (const storage::StrokeData& s : state.Strokes) {
    const Segment segment{{s.P1X, s.P1Y}, {s.P2X, s.P2Y}};
    const int64_t id = s.StrokeID > 0 ? s.StrokeID : day.GenerateStrokeID();
    // The map holds positions, not pointers, because items may reallocate as it grows. After two
    // cards, segments with identifiers 7, 9, 7 give stroke 7 at position 2 with two segments and
    // stroke 9 at position 3.
    auto [it, isNew] = byID.emplace(id, items.size());
    if (isNew) items.emplace_back(Stroke{id, {}});
    std::get<Stroke>(items[it->second]).Segments.push_back(segment);
  }
  // Bottom to top, so that every item goes on top of those already there.
  for (Day::Item& item : items) {
    if (Card* card = std::get_if<Card>(&item)) day.AddCard(std::move(*card));
    else day.AddStroke(std::move(std::get<Stroke>(item)));
  }
  return {{state.OffsetX, state.OffsetY}, state.Scale};
}

}  // namespace sorvel::model
