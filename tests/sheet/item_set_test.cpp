// Many items at once: the area query against a plain scan of a random day, the segment test at its
// edges, and moves, removals and pastes each undone and redone to the same file bytes, with fresh
// identifiers on whichever day a paste lands and each stroke's ink kept.
#include "sheet/item_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "model/history.h"
#include "sheet/card/edits.h"
#include "sheet/day_file.h"
#include "sheet/stroke/hit_test.h"
#include "storage/workspace_json.h"

namespace sorvel::sheet {
namespace {

using namespace model;
using stroke::SegmentMeetsArea;

// The date and the view are fixed here, so two results differ only when the day's own content
// does. The encoder's return value is an error, hence the expectation that it is false.
std::string encode(const Day& day) {
  std::string out;
  EXPECT_FALSE(storage::EncodeWorkspace(ToWorkspaceState(day, {}, "2025-03-07"), out));
  return out;
}

// The two moments lie 86,400 seconds apart, so a pasted card's CreatedAt shows whether it was
// stamped by the paste or carried over from the original.
const dates::DateTime Made = dates::DateTime::FromUnix(1741352602, 0, 3600);
const dates::DateTime Pasted = dates::DateTime::FromUnix(1741439002, 0, 3600);

// Cards and strokes of short segments thrown over a 2,000-unit square; long straight strokes too,
// whose boxes reach far past their lines.
void fillRandomly(Day& day, unsigned seed) {
  // A fixed seed repeats the same day on every run. The standard leaves the distributions'
  // algorithm to the library, though, so tests should not count on exact coordinates or on how
  // many items an area holds.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> place(0, 2000), step(-12, 12), size(30, 200);
  for (int i = 0; i < 60; ++i) {
    // Braced values are evaluated left to right, which fixes the order of the random draws; moved
    // into plain call arguments, that order would be up to the compiler.
    day.AddCard({day.NewCardID(), "note " + std::to_string(i), {place(random), place(random), size(random), size(random)}, 0, Made});
  }
  for (int i = 0; i < 300; ++i) {
    Point at{place(random), place(random)};
    // Inks of their own, which every edit must keep.
    Stroke stroke{day.GenerateStrokeID(), {}, i % 3, 1.5f + float(i % 4)};
    // Every tenth stroke is one long line between two random points, the other 270 are chains of
    // 20 steps of at most 12 units along each axis. The 60 cards and 300 strokes are numbers the
    // paste test relies on.
    const int segments = i % 10 == 0 ? 1 : 20;
    for (int s = 0; s < segments; ++s) {
      const Point next = segments == 1 ? Point{place(random), place(random)} : at + Point{step(random), step(random)};
      stroke.Segments.push_back({at, next});
      at = next;
    }
    day.AddStroke(std::move(stroke));
  }
}

TEST(ItemSetTest, AreaQueryFindsWhatAScanFinds) {
  Day day;
  fillRandomly(day, 7);
  std::mt19937 random(11);
  // Corners start at -100 and sides reach 600, so some areas can hang over the square's edges.
  std::uniform_real_distribution<float> corner(-100, 2000), side(0, 600);
  for (int i = 0; i < 50; ++i) {
    const Rect area{corner(random), corner(random), side(random), side(random)};
    ItemKeys scanned;
    for (const auto& [key, item] : day.Items()) {
      if (const auto* card = std::get_if<Card>(&item)) {
        if (BoxesMeet(card->Area, area)) scanned.insert(key);
        continue;
      }
      // The scan uses the same SegmentMeetsArea, so this test proves only the search; the next
      // test proves the geometry. A stroke with several matching segments is still one key in the
      // set.
      for (const Segment& s : std::get<Stroke>(item).Segments) {
        if (SegmentMeetsArea(s.P1, s.P2, area)) scanned.insert(key);
      }
    }
    EXPECT_EQ(ItemsInArea(day, area), scanned) << "area " << i;
  }
}

TEST(ItemSetTest, SegmentMeetsAreaOnlyWhereTheLineRuns) {
  const Rect area{100, 100, 50, 50};
  struct Case {
    Point a, b;
    bool meets;
  } cases[] = {
      {{110, 110}, {120, 120}, true},   // wholly inside
      {{0, 125}, {300, 125}, true},     // straight through, both ends outside
      {{0, 0}, {300, 300}, true},       // across the diagonal
      {{0, 100}, {100, 0}, false},      // its box meets the area, the line passes the corner
      {{50, 150}, {100, 150}, true},    // ends on the corner
      {{50, 151}, {300, 151}, false},   // just below
      {{125, 125}, {125, 125}, true},   // a point inside
      {{160, 125}, {160, 125}, false},  // a point outside
  };
  for (const Case& k : cases) {
    EXPECT_EQ(SegmentMeetsArea(k.a, k.b, area), k.meets) << k.a.X << "," << k.a.Y << " " << k.b.X << "," << k.b.Y;
    // The answer must not depend on which end a line was drawn from.
    EXPECT_EQ(SegmentMeetsArea(k.b, k.a, area), k.meets) << "either way round";
  }
}

// A day with its history listening.
struct Recorded {
  // The history's clock stands still, so nothing here depends on how fast the test runs. The
  // listener below captures this, so a Recorded must not be copied or moved.
  Recorded() : history([] { return History::TimePoint{}; }) {
    day.AddListener([this](const Change& change) { history.Record(day, change); });
  }
  Day day;
  History history;
};

TEST(ItemSetTest, EachEditIsOneStepUndoneAndRedoneExactly) {
  struct Case {
    const char* name;
    std::function<void(Day&, const ItemKeys&)> edit;
  } cases[] = {
      {"move", [](Day& day, const ItemKeys& keys) { MoveItems(day, keys, {60, -30}); }},
      {"remove", [](Day& day, const ItemKeys& keys) { RemoveItems(day, keys); }},
      {"cut", [](Day& day, const ItemKeys& keys) {
         // The clip is taken while the keys still name items on the day, and must keep them after
         // their removal.
         const Clip clip = CopyItems(day, keys);
         RemoveItems(day, keys);
         EXPECT_EQ(clip.Items.size(), keys.size());
       }},
      {"paste", [](Day& day, const ItemKeys& keys) { PasteItems(day, CopyItems(day, keys), {30, 30}, Pasted); }},
  };
  for (const Case& k : cases) {
    Recorded r;
    fillRandomly(r.day, 3);
    const ItemKeys chosen = ItemsInArea(r.day, {400, 400, 700, 700});
    ASSERT_GT(chosen.size(), 10u);
    // The listener also hears the filling, so the count is taken after it and the edit has to add
    // exactly one step, however many items it touches.
    const size_t steps = r.history.UndoCount();
    const std::string before = encode(r.day);
    k.edit(r.day, chosen);
    const std::string after = encode(r.day);
    // An edit that did nothing would pass the undo and redo comparisons below, so it is ruled out
    // first.
    EXPECT_NE(after, before) << k.name;
    EXPECT_EQ(r.history.UndoCount(), steps + 1) << k.name;
    r.history.Undo(r.day);
    EXPECT_EQ(encode(r.day), before) << k.name;
    r.history.Redo(r.day);
    EXPECT_EQ(encode(r.day), after) << k.name;
  }
}

TEST(ItemSetTest, PastesTakeFreshIdentifiersOnAnyDay) {
  Day from;
  fillRandomly(from, 5);
  const Clip clip = CopyItems(from, AllItems(from));
  Day to;
  to.AddCard({"card_40", "already here", {0, 0, 60, 60}, 0, Made});
  to.AddStroke({900, {{{0, 0}, {10, 10}}}});
  for (Day* day : {&from, &to}) {
    const size_t cards = day->CardCount();
    // Array elements are initialised in order, so twice[0] is the earlier paste. On the source day
    // the card count goes from 60 to 180, on the other from 1 to 121.
    const ItemKeys twice[] = {PasteItems(*day, clip, {30, 0}, Pasted), PasteItems(*day, clip, {30, 0}, Pasted)};
    EXPECT_EQ(day->CardCount(), cards + 2 * 60);
    std::set<std::string> cardIDs;
    std::set<int64_t> strokeIDs;
    size_t items = 0;
    for (const auto& [key, item] : day->Items()) {
      ++items;
      if (const auto* card = std::get_if<Card>(&item)) cardIDs.insert(card->ID);
      else strokeIDs.insert(std::get<Stroke>(item).ID);
    }
    // Sets drop duplicates, so the sizes add up to the number of items only if each identifier is
    // unique within its kind: 1,080 on the source day, 722 on the other.
    EXPECT_EQ(cardIDs.size() + strokeIDs.size(), items) << "no identifier is shared";
    EXPECT_EQ(twice[0].size(), clip.Items.size());
    EXPECT_GT(*twice[1].begin(), *twice[0].rbegin()) << "the second paste lies above the first";
    // fillRandomly adds cards before strokes, so the lowest pasted key is a card and the highest a
    // stroke, matching the clip's front and back.
    const Card& first = *day->FindCard(*twice[0].begin());
    const Card& original = std::get<Card>(clip.Items.front());
    EXPECT_EQ(first.Area.X, original.Area.X + 30);
    EXPECT_EQ(first.Text, original.Text);
    EXPECT_EQ(first.CreatedAt, Pasted);
    const Stroke& lastPasted = *day->FindStroke(*twice[0].rbegin());
    const Stroke& lastCopied = std::get<Stroke>(clip.Items.back());
    // The last stroke has i = 299, so its colour is 299 % 3 = 2 and its width 1.5 + 299 % 4 = 4.5.
    // A paste that fell back to colour 0 would be noticed.
    EXPECT_EQ(lastCopied.ColorIndex, 2);
    EXPECT_EQ(std::pair(lastPasted.ColorIndex, lastPasted.Width), std::pair(lastCopied.ColorIndex, lastCopied.Width));
  }
}

TEST(ItemSetTest, CardsTextReadsTheCardsTopToBottom) {
  Day day;
  const ItemKey lower = day.AddCard({"card_1", "second", {0, 90, 60, 60}, 0, Made});
  const ItemKey right = day.AddCard({"card_2", "[] first\n- b", {90, 0, 60, 60}, 0, Made});
  const ItemKey left = day.AddCard({"card_3", "zero", {0, 0, 60, 60}, 0, Made});
  const ItemKey stroke = *day.AddStroke({1, {{{0, 0}, {5, 5}}}});
  // The cards were added in another order than they read: rows go by Y, then X within a row. A
  // blank line parts the cards, a card's own line breaks stay, and strokes add nothing.
  EXPECT_EQ(card::CardsText(CopyItems(day, {lower, right, left, stroke}).Items), "zero\n\n[] first\n- b\n\nsecond");
  EXPECT_EQ(card::CardsText(CopyItems(day, {stroke}).Items), "");
}

}  // namespace
}  // namespace sorvel::sheet
