/*
 * Turns a day and its view into the state a workspace file holds, and back. Both writers start
 * from emptyState and differ in their source: a live day, or lists already split by kind. Reading
 * goes through ReadRecords, whose lists LoadWorkspaceState then moves into a day. Each kind has
 * its own list in the state, so how items of different kinds were interleaved is not kept.
 */
#include "sheet/day_file.h"

#include "sheet/card/file_records.h"
#include "sheet/picture/file_records.h"
#include "sheet/stroke/file_records.h"

namespace sorvel::sheet {

namespace {

// Sets just the view and the date; the callers append the items.
storage::WorkspaceState emptyState(const geometry::ViewTransform& view, std::string dateText) {
  storage::WorkspaceState state;
  state.Scale = view.Scale;
  state.OffsetX = view.Offset.X;
  state.OffsetY = view.Offset.Y;
  state.Date = std::move(dateText);
  return state;
}

}  // namespace

storage::WorkspaceState ToWorkspaceState(const model::Day& day, const geometry::ViewTransform& view,
                                         std::string dateText) {
  storage::WorkspaceState state = emptyState(view, std::move(dateText));
  state.Cards.reserve(day.CardCount());
  state.Strokes.reserve(day.SegmentCount());
  // The file keeps every card before every segment, whatever the drawing order.
  for (const auto& [key, item] : day.Items()) {
    if (const auto* c = std::get_if<model::Card>(&item)) state.Cards.push_back(card::ToRecord(*c));
    else if (const auto* p = std::get_if<model::Picture>(&item)) state.Pictures.push_back(picture::ToRecord(*p));
    else stroke::AppendRecords(std::get<model::Stroke>(item), state.Strokes);
  }
  return state;
}

storage::WorkspaceState ToWorkspaceState(const DayRecords& records, const geometry::ViewTransform& view,
                                         std::string dateText) {
  storage::WorkspaceState state = emptyState(view, std::move(dateText));
  state.Cards.reserve(records.Cards.size());
  for (const model::Card& c : records.Cards) state.Cards.push_back(card::ToRecord(c));
  state.Pictures.reserve(records.Pictures.size());
  for (const model::Picture& p : records.Pictures) state.Pictures.push_back(picture::ToRecord(p));
  // The state's Strokes is one flat list over all strokes, so room goes by segments: strokes of 3
  // and 2 segments reserve 5.
  size_t segments = 0;
  for (const model::Stroke& s : records.Strokes) segments += s.Segments.size();
  state.Strokes.reserve(segments);
  for (const model::Stroke& s : records.Strokes) stroke::AppendRecords(s, state.Strokes);
  return state;
}

DayRecords ReadRecords(const storage::WorkspaceState& state) {
  DayRecords records;
  records.Cards.reserve(state.Cards.size());
  for (const storage::SorvData& c : state.Cards) records.Cards.push_back(card::FromRecord(c));
  // Takes the whole flat list at once, since one stroke's segments can fill several records.
  records.Strokes = stroke::FromRecords(state.Strokes);
  records.Pictures.reserve(state.Pictures.size());
  for (const storage::PictureData& p : state.Pictures) records.Pictures.push_back(picture::FromRecord(p));
  return records;
}

geometry::ViewTransform LoadWorkspaceState(model::Day& day, const storage::WorkspaceState& state) {
  // Whatever the day held is dropped first, so loading replaces its items and does not merge with
  // them.
  day.Clear();
  DayRecords records = ReadRecords(state);
  // Added in the order a picture of the day stacks them: pictures, then cards, then strokes.
  // Records is local, so its items can be moved out.
  for (model::Picture& p : records.Pictures) day.AddPicture(std::move(p));
  for (model::Card& c : records.Cards) day.AddCard(std::move(c));
  for (model::Stroke& s : records.Strokes) day.AddStroke(std::move(s));
  // Reverses what emptyState stored, offset first, then scale. The date is not returned; a caller
  // needing it reads state.Date.
  return {{state.OffsetX, state.OffsetY}, state.Scale};
}

}  // namespace sorvel::sheet
