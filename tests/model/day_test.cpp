// The day model: every operation reports one change (none when nothing changes), keys keep the
// drawing order, new card identifiers stay above numbered ones, and area queries answer what a walk
// over the whole day would.
#include "model/day.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <tuple>

#include "sheet/card/hit_test.h"
#include "sheet/day_file.h"
#include "sheet/stroke/hit_test.h"

namespace sorvel::model {
namespace {

using Kind = Change::Kind;

// The listener keeps this object's address, so a Recorder must stay where it was made and must
// outlive the changes made to the day. The Change values are copied, but the test that uses it
// reads only What from them after the call.
struct Recorder {
  std::vector<Change> changes;
  explicit Recorder(Day& day) {
    day.AddListener([this](const Change& c) { changes.push_back(c); });
  }
};

// Cards made here share the identifier "card", which the day accepts, so tests tell them apart by
// the key AddCard returns.
Card cardAt(float x, float y, float w = 60, float h = 30, std::string text = "") {
  return {"card", std::move(text), {x, y, w, h}, 0, {}};
}

// An identifier of 0 makes the day pick a fresh one; a number above 0 is used as given and is
// refused when taken.
Stroke strokeOf(int64_t id, std::vector<Segment> segments) { return {id, std::move(segments)}; }

TEST(Day, EachOperationReportsOneChangeAndNoOpsReportNone) {
  Day day;
  Recorder rec(day);
  const ItemKey card = day.AddCard(cardAt(0, 0));
  // AddStroke gives an optional that is empty when the identifier is taken. 0 asks for a fresh
  // one, so reading the result straight away holds here.
  const ItemKey stroke = *day.AddStroke(strokeOf(0, {{{0, 0}, {10, 0}}}));

  struct Step {
    const char* name;
    std::function<void()> run;
    std::optional<Kind> reported;
  };
  // The steps share one day and run in order, each on the text the earlier ones left: "[] milk"
  // becomes "[] oat milk" by the insert at 3, goes back to "[] milk" when bytes 3 to 7 are
  // removed, then turns into "[x] milk". Only then does replacing bytes 0 to 3 by "[x]" change
  // nothing. Moving or reordering a step changes what the later ones should report. Clear comes
  // last, on a day already empty, and still reports Cleared.
  const std::vector<Step> steps = {
      {"move", [&] { day.MoveCard(card, {30, 30, 60, 30}); }, Kind::CardMoved},
      {"same move", [&] { day.MoveCard(card, {30, 30, 60, 30}); }, std::nullopt},
      {"text", [&] { day.SetCardText(card, "[] milk"); }, Kind::CardTextChanged},
      {"same text", [&] { day.SetCardText(card, "[] milk"); }, std::nullopt},
      {"insert", [&] { day.InsertCardText(card, 3, "oat "); }, Kind::CardTextChanged},
      {"remove", [&] { day.RemoveCardText(card, 3, 7); }, Kind::CardTextChanged},
      {"replace", [&] { day.ReplaceCardText(card, 0, 2, "[x]"); }, Kind::CardTextChanged},
      {"replace by the same", [&] { day.ReplaceCardText(card, 0, 3, "[x]"); }, std::nullopt},
      {"range past the end", [&] { day.InsertCardText(card, 99, "x"); }, std::nullopt},
      {"range backwards", [&] { day.RemoveCardText(card, 2, 1); }, std::nullopt},
      {"append", [&] { day.AppendSegment(stroke, {{10, 0}, {20, 0}}); }, Kind::SegmentAppended},
      {"replace", [&] { day.ReplaceSegments(stroke, {{{0, 0}, {20, 0}}}); }, Kind::SegmentsReplaced},
      {"same replace", [&] { day.ReplaceSegments(stroke, {{{0, 0}, {20, 0}}}); }, std::nullopt},
      {"card op on stroke", [&] { day.MoveCard(stroke, {}); }, std::nullopt},
      {"stroke op on card", [&] { day.RemoveStroke(card); }, std::nullopt},
      {"remove card", [&] { day.RemoveCard(card); }, Kind::CardRemoved},
      {"remove again", [&] { day.RemoveCard(card); }, std::nullopt},
      {"remove stroke", [&] { day.RemoveStroke(stroke); }, Kind::StrokeRemoved},
      {"clear", [&] { day.Clear(); }, Kind::Cleared},
  };
  for (const Step& step : steps) {
    // Emptied before each run, so the two additions above and the earlier steps don't count
    // towards this one.
    rec.changes.clear();
    step.run();
    if (step.reported) {
      // This has to stop the test on a wrong count, because the next line reads the first element.
      ASSERT_EQ(rec.changes.size(), 1u) << step.name;
      EXPECT_EQ(rec.changes[0].What, *step.reported) << step.name;
    } else {
      EXPECT_TRUE(rec.changes.empty()) << step.name;
    }
  }
}

TEST(Day, ChangesCarryWhatWasLost) {
  Day day;
  const ItemKey card = day.AddCard(cardAt(0, 0, 60, 30, "old"));
  const ItemKey stroke = *day.AddStroke(strokeOf(4, {{{0, 0}, {5, 5}}}));
  std::vector<std::string> seen;
  // What was lost is turned into strings during the call, so the test relies on nothing the change
  // points to once the listener has returned.
  day.AddListener([&](const Change& c) {
    switch (c.What) {
      case Kind::CardTextChanged: seen.push_back("text lost " + std::string(c.Text->Removed)); break;
      case Kind::CardMoved: seen.push_back("x was " + std::to_string(int(c.PreviousArea.X))); break;
      case Kind::SegmentsReplaced: seen.push_back("segments were " + std::to_string(c.PreviousSegments->size())); break;
      case Kind::CardRemoved: seen.push_back("card was " + c.PreviousCard->Text); break;
      case Kind::StrokeRemoved: seen.push_back("stroke was " + std::to_string(c.PreviousStroke->ID)); break;
      default: break;
    }
  });
  day.SetCardText(card, "new");
  day.MoveCard(card, {90, 0, 60, 30});
  // A stroke left with no segments stays in the day, which is why removing it below still reports
  // a change with its identifier 4.
  day.ReplaceSegments(stroke, {});
  day.RemoveCard(card);
  day.RemoveStroke(stroke);
  // A removal carries the item as it was just before, after the earlier edits, hence "card was
  // new" and not "old".
  EXPECT_EQ(seen, (std::vector<std::string>{"text lost old", "x was 0", "segments were 1", "card was new",
                                            "stroke was 4"}));
}

// Each text edit reports the bytes it changed; a whole text is reported as the part between what
// stayed, never starting or ending inside a code point.
TEST(Day, TextEditsReportTheRangeTheyChanged) {
  // The range is counted in bytes of UTF-8: at is where the edit starts, removed holds the bytes
  // taken out and inserted is the number of bytes put in.
  struct Case {
    const char* name;
    std::string text;
    std::function<void(Day&, ItemKey)> edit;
    std::string want;
    size_t at;
    std::string removed;
    size_t inserted;
  };
  // For a whole text the range is what remains between the shared start and the shared end. From
  // "[] milk" to "[x] milk" the shared start is "[", so one byte goes in at 1 and none comes out.
  // The letters é and è are C3 A9 and C3 A8: the common C3 must not count as shared, so the range
  // starts at 3 and covers two bytes. U+00E9 and U+0129 share their last byte A9, and there the
  // range has to reach to the end of the code point.
  const Case cases[] = {
      {"insert", "milk", [](Day& d, ItemKey k) { d.InsertCardText(k, 0, "[] "); }, "[] milk", 0, "", 3},
      {"remove", "[] milk", [](Day& d, ItemKey k) { d.RemoveCardText(k, 3, 5); }, "[] lk", 3, "mi", 0},
      {"replace", "one two", [](Day& d, ItemKey k) { d.ReplaceCardText(k, 4, 7, "three"); }, "one three", 4, "two", 5},
      {"whole text", "[] milk\neggs", [](Day& d, ItemKey k) { d.SetCardText(k, "[x] milk\neggs"); }, "[x] milk\neggs",
       1, "", 1},
      {"whole text, a letter for another of the same lead byte",
       "caf\u00e9", [](Day& d, ItemKey k) { d.SetCardText(k, "caf\u00e8"); }, "caf\u00e8", 3, "\u00e9", 2},
      {"whole text, a code point for another of the same last byte",
       "a\u00e9b", [](Day& d, ItemKey k) { d.SetCardText(k, "a\u0129b"); }, "a\u0129b", 1, "\u00e9", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Day day;
    const ItemKey key = day.AddCard(cardAt(0, 0, 60, 30, c.text));
    // A list and not a single value, so an edit reported as two changes fails as well.
    std::vector<std::tuple<size_t, std::string, size_t>> seen;
    day.AddListener([&](const Change& change) {
      seen.emplace_back(change.Text->At, change.Text->Removed, change.Text->Inserted);
    });
    c.edit(day, key);
    EXPECT_EQ(day.FindCard(key)->Text, c.want);
    EXPECT_EQ(seen, (std::vector<std::tuple<size_t, std::string, size_t>>{{c.at, c.removed, c.inserted}}));
  }
}

TEST(Day, ItemsPutBackAtTheirKeyReturnToTheirPlace) {
  Day day;
  const ItemKey a = day.AddCard(cardAt(0, 0));
  const ItemKey b = *day.AddStroke(strokeOf(0, {{{0, 0}, {1, 1}}}));
  const ItemKey c = day.AddCard(cardAt(0, 0));
  // Copied before the removal, since FindCard gives a pointer to the card held by the day.
  const Card removed = *day.FindCard(a);
  day.RemoveCard(a);
  EXPECT_EQ(day.AddCard(removed, a), a);
  std::vector<ItemKey> order;
  for (const auto& [key, item] : day.Items()) order.push_back(key);
  EXPECT_EQ(order, (std::vector<ItemKey>{a, b, c}));
  // Both cards cover the point 1, 1. The answer is c because its key is higher; a card put back
  // under its old key must not come out on top.
  EXPECT_EQ(sheet::card::CardAt(day, {1, 1}), c);
  // A key in use is never taken twice: the card goes on top instead.
  EXPECT_GT(day.AddCard(removed, b), c);
}

TEST(Day, StrokeIdentifiersStayUnique) {
  Day day;
  ASSERT_TRUE(day.AddStroke(strokeOf(0, {})));
  ASSERT_TRUE(day.StrokeWithID(1));  // a fresh identifier for one not above 0
  EXPECT_FALSE(day.AddStroke(strokeOf(1, {})));  // taken
  ASSERT_TRUE(day.AddStroke(strokeOf(7, {})));
  // One above the highest identifier in use, 7, and not the lowest gap. Asking doesn't use it up,
  // as the next line gets 8 again.
  EXPECT_EQ(day.NextStrokeID(), 8);
  EXPECT_EQ(day.GenerateStrokeID(), 8);
  day.RemoveStroke(*day.StrokeWithID(7));
  EXPECT_FALSE(day.StrokeWithID(7));
  day.Clear();
  EXPECT_EQ(day.NextStrokeID(), 1);
}

TEST(Day, AStrokeWithTheLargestIdentifierLeavesFreeOnesForLaterStrokes) {
  Day day;
  constexpr int64_t largest = std::numeric_limits<int64_t>::max();
  ASSERT_TRUE(day.AddStroke(strokeOf(1, {})));
  ASSERT_TRUE(day.AddStroke(strokeOf(largest, {})));
  // One above the largest int64_t would overflow, so the search turns to the lowest gap: 1 is
  // taken, which leaves 2, and once a stroke has that, 3.
  EXPECT_EQ(day.GenerateStrokeID(), 2) << "the lowest free identifier";
  ASSERT_TRUE(day.AddStroke(strokeOf(0, {})));
  EXPECT_TRUE(day.StrokeWithID(2));
  EXPECT_EQ(day.GenerateStrokeID(), 3);
}

TEST(Day, NewCardIdentifiersAreAboveEveryNumberedCard) {
  Day day;
  EXPECT_EQ(day.NewCardID(), "card_1");
  day.AddCard({"card_1", "", {}, 0, {}});
  const ItemKey second = day.AddCard({"card_2", "", {}, 0, {}});
  day.AddCard({"card_3", "", {}, 0, {}});
  day.RemoveCard(second);
  // The gap left by card_2 is not filled: the highest number still in the day is 3, so the next is
  // 4.
  EXPECT_EQ(day.NewCardID(), "card_4");

  // Identifiers of another form are no numbers; duplicates stay as they are.
  storage::WorkspaceState loaded;
  for (const char* id : {"card_7", "note", "card_7", "card_x", "card_"}) loaded.Cards.emplace_back().ID = id;
  // Loading replaces the two cards still in the day, so the count below is the five loaded ones,
  // both card_7 among them.
  sheet::LoadWorkspaceState(day, loaded);
  EXPECT_EQ(day.NewCardID(), "card_8");
  EXPECT_EQ(day.CardCount(), 5u);
}

// The random day's answers compared with a walk over every record.
TEST(Day, AreaQueriesAgreeWithALinearScan) {
  Day day;
  // A fixed seed gives the same engine output on each run, so a failing query can be repeated.
  std::mt19937 rng(20261216);
  std::uniform_real_distribution<float> coord(-2000, 2000), len(-40, 40), size(1, 300);
  for (int s = 0; s < 300; ++s) {
    Stroke stroke{0, {}};
    Point p{coord(rng), coord(rng)};
    for (int i = 0; i < 20; ++i) {
      Point q{p.X + len(rng), p.Y + len(rng)};
      stroke.Segments.push_back({p, q});
      p = q;
    }
    if (s % 50 == 0) stroke.Segments.push_back({{-1e6f, 0}, {1e6f, 0}});  // spans too many buckets
    day.AddStroke(std::move(stroke));
    // Cards go in between the strokes, so keys of both kinds mix in the drawing order. The indexes
    // 0 to 297 in steps of three give 100 cards.
    if (s % 3 == 0) day.AddCard(cardAt(coord(rng), coord(rng), size(rng), size(rng)));
  }
  for (const auto& [key, item] : std::map(day.Items())) {  // remove and move some, on a copy
    if (key % 7 == 0) {
      if (std::holds_alternative<Card>(item)) day.RemoveCard(key);
      else day.RemoveStroke(key);
    } else if (key % 5 == 0 && std::holds_alternative<Card>(item)) {
      day.MoveCard(key, {coord(rng), coord(rng), 50, 50});
    }
  }

  for (int q = 0; q < 200; ++q) {
    const Rect area{coord(rng), coord(rng), size(rng), size(rng)};
    const Point p{coord(rng), coord(rng)};
    std::vector<IndexEntry> expected;
    std::vector<ItemKey> expectedCards;
    std::optional<ItemKey> topCard;
    std::optional<SegmentRef> topSegment;
    // Items are walked in rising key order, which is the drawing order. A later hit overwrites an
    // earlier one, so topCard and topSegment end up holding the topmost item, and for a stroke its
    // last segment within reach.
    for (const auto& [key, item] : day.Items()) {
      if (const Card* card = std::get_if<Card>(&item)) {
        if (BoxesMeet(card->Area, area)) {
          expected.push_back({card->Area, key, IndexEntry::WholeItem});
          expectedCards.push_back(key);
        }
        // The point is tested as a box without width or height, so a card's edge is judged by the
        // same BoxesMeet as the area query.
        if (BoxesMeet(card->Area, {p.X, p.Y, 0, 0})) topCard = key;
        continue;
      }
      const auto& segments = std::get<Stroke>(item).Segments;
      for (uint32_t i = 0; i < segments.size(); ++i) {
        // The box is left empty because only Key and Part are compared below.
        if (BoxesMeet(BoundingBox(segments[i]), area)) expected.push_back({{}, key, i});
        if (sheet::stroke::DistanceToSegment(p, segments[i].P1, segments[i].P2) <= 25) topSegment = SegmentRef{key, i};
      }
    }
    const auto found = day.ItemsMeeting(area);
    // Stops the test on a different size, since the loop below indexes both lists. The comparison
    // goes by position, so the order of the results counts too.
    ASSERT_EQ(found.size(), expected.size()) << "query " << q;
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].Key, expected[i].Key);
      EXPECT_EQ(found[i].Part, expected[i].Part);
    }
    EXPECT_EQ(day.CardsMeeting(area), expectedCards) << "query " << q;
    EXPECT_EQ(sheet::card::CardAt(day, p), topCard) << "query " << q;
    EXPECT_EQ(sheet::stroke::SegmentNear(day, p, 25), topSegment) << "query " << q;
  }
}

}  // namespace
}  // namespace sorvel::model
