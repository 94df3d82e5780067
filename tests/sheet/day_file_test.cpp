// The day and its file records: a round trip keeps every card and segment, each stroke's colour
// index and width included, down to the file's bytes; loading follows the file's order and
// identifier rules, and a picture reads the records as a load does.
#include "sheet/day_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "storage/workspace_json.h"

namespace sorvel::sheet {
namespace {

storage::StrokeData segment(float x1, float y1, float x2, float y2, int64_t id, int64_t color = 0, float width = 2.5f) {
  return {x1, y1, x2, y2, color, width, id};
}

TEST(DayFile, RoundTripKeepsEverything) {
  storage::WorkspaceState state;
  state.Scale = 1.5f;
  state.OffsetX = 12;
  state.OffsetY = -7.25f;
  state.Date = "2025-03-07";
  const auto created = dates::DateTime::WithOffset(2025, 3, 7, 14, 3, 22, 500000000, 3600);
  state.Cards = {{"card_1", "[] milk\n[x] eggs", 30, 60, 150, 90, 4, created},
                 {"card_1", "duplicate ids are kept", 0, 0, 30, 30, 0, created}};
  // Stroke 3 has a colour and width of its own, stroke 9 width 0: both are kept.
  state.Strokes = {segment(0, 0, 5, 5, 3, 2, 4.5f), segment(5, 5, 9, 1, 3, 2, 4.5f), segment(1, 1, 2, 2, 9, 0, 0)};

  model::Day day;
  const geometry::ViewTransform view = LoadWorkspaceState(day, state);
  EXPECT_EQ(view.Scale, 1.5f);
  EXPECT_EQ(view.Offset, (geometry::Point{12, -7.25f}));
  EXPECT_EQ(day.CardCount(), 2u);
  EXPECT_EQ(day.SegmentCount(), 3u);
  EXPECT_EQ(ToWorkspaceState(day, view, "2025-03-07"), state);
}

TEST(DayFile, FixturesAreWrittenBackByteForByte) {
  // mixed_inks.sorvel has strokes whose segments differ in colour index, width or both.
  for (const char* name : {"layout.sorvel", "mixed_inks.sorvel"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(STORAGE_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    storage::WorkspaceState state;
    ASSERT_FALSE(storage::DecodeWorkspace(bytes.str(), state));
    model::Day day;
    const geometry::ViewTransform view = LoadWorkspaceState(day, state);
    std::string written;
    ASSERT_FALSE(storage::EncodeWorkspace(ToWorkspaceState(day, view, state.Date), written));
    EXPECT_EQ(written, bytes.str());
  }
}

TEST(DayFile, OnlyAStrokeWhoseSegmentsDifferKeepsTheirInks) {
  storage::WorkspaceState state;
  state.Strokes = {segment(0, 0, 1, 1, 1, 3, 4), segment(1, 1, 2, 2, 1, 3, 4), segment(0, 0, 1, 1, 2, 1),
                   segment(1, 1, 2, 2, 2, 1, 7), segment(2, 2, 3, 3, 2, 5)};
  model::Day day;
  LoadWorkspaceState(day, state);
  const model::Stroke* alike = day.FindStroke(*day.StrokeWithID(1));
  const model::Stroke* mixed = day.FindStroke(*day.StrokeWithID(2));
  EXPECT_TRUE(alike->SegmentInks.empty());
  EXPECT_EQ((std::pair(mixed->ColorIndex, mixed->Width)), (std::pair<int64_t, float>(1, 2.5f)));
  EXPECT_EQ(mixed->SegmentInks, (std::vector<model::SegmentInk>{{1, 2.5f}, {1, 7}, {5, 2.5f}}));
}

TEST(DayFile, StrokesGatherBehindCardsAndIdentifiersStayAbove) {
  struct Case {
    std::vector<int64_t> ids;
    std::vector<int64_t> savedIDs;  // in the order a save writes them
    int64_t next;
  };
  const std::vector<Case> cases = {
      {{3, 3, 7}, {3, 3, 7}, 8},
      {{0, 5}, {1, 5}, 6},
      {{7, 3, 7}, {7, 7, 3}, 8},  // a stroke's segments come together, in order of first appearance
      {{0, 0}, {1, 2}, 3},        // each segment without an identifier is a stroke of its own
      {{1, 0, 2, 1}, {1, 1, 3, 2}, 4},  // numbered past the file's identifiers, never joining one
  };
  for (const Case& c : cases) {
    storage::WorkspaceState state;
    for (size_t i = 0; i < c.ids.size(); ++i) state.Strokes.push_back(segment(float(i), 0, float(i) + 1, 0, c.ids[i]));
    model::Day day;
    day.AddCard({"gone", "", {}, 0, {}});  // replaced by the load
    LoadWorkspaceState(day, state);
    EXPECT_EQ(day.CardCount(), 0u);
    EXPECT_EQ(day.NextStrokeID(), c.next);
    std::vector<int64_t> saved;
    for (const auto& s : ToWorkspaceState(day, {}, "").Strokes) saved.push_back(s.StrokeID);
    EXPECT_EQ(saved, c.savedIDs);
    // A picture reads the same strokes as the loaded day holds.
    std::vector<model::Stroke> loaded;
    for (const auto& [key, item] : day.Items()) loaded.push_back(std::get<model::Stroke>(item));
    EXPECT_EQ(ReadRecords(state).Strokes, loaded);
  }
}

TEST(DayFile, CardsAreSavedBelowStrokesWhateverTheDrawingOrder) {
  model::Day day;
  day.AddStroke({0, {{{0, 0}, {1, 1}}}});
  day.AddCard({"card_3", "on top", {0, 0, 30, 30}, 0, {}});
  const auto state = ToWorkspaceState(day, {{1, 2}, 2}, "2025-01-01");
  ASSERT_EQ(state.Cards.size(), 1u);
  ASSERT_EQ(state.Strokes.size(), 1u);
  // New ink is written with the default colour and width.
  EXPECT_EQ(state.Strokes[0].Width, 2.5f);
  EXPECT_EQ(state.Strokes[0].ColorIdx, 0);
  EXPECT_EQ(state.Scale, 2);
  EXPECT_EQ(state.Date, "2025-01-01");
}

}  // namespace
}  // namespace sorvel::sheet
