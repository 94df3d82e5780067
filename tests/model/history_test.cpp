// The undo history of a day: every kind of step, edit steps of many changes among them, undone and
// redone back to the same file bytes; a long random run undone and redone whole; what groups into
// one step; the redo branch; the limits; and histories kept across reloads of a day.
#include "model/history.h"

#include <gtest/gtest.h>

#include <random>

#include "sheet/day_file.h"
#include "storage/workspace_json.h"

namespace sorvel::model {
namespace {

using namespace std::chrono_literals;

// The date and the empty second argument are the same in each call, so two results differ only if
// the day does. That makes comparing the strings a comparison of the whole saved state.
std::string encode(const Day& day) {
  std::string out;
  EXPECT_FALSE(storage::EncodeWorkspace(sheet::ToWorkspaceState(day, {}, "2025-03-07"), out));
  return out;
}

// In drawing order. Compared next to the encoded bytes, because later steps in the history refer
// to items by key: an item restored under another key would break them.
std::vector<ItemKey> keys(const Day& day) {
  std::vector<ItemKey> all;
  for (const auto& [key, item] : day.Items()) all.push_back(key);
  return all;
}

// The time is a constant, so two cards made with the same arguments encode to the same bytes.
Card card(std::string id, std::string text, float x) {
  return {std::move(id), std::move(text), {x, 30, 90, 60}, 3, dates::DateTime::FromUnix(1741352602, 500'000'000, 3600)};
}

// A day with its history listening, on a clock the test moves.
struct Recorded {
  // The history gets a function that reads now when it is called, so moving now is all a test
  // needs to make time pass. Both lambdas hold this object's address, so a Recorded must not be
  // copied or moved.
  explicit Recorded(History::Limits limits = {}) : history([this] { return now; }, limits) {
    day.AddListener([this](const Change& change) { history.Record(day, change); });
  }
  // A stroke as the draw tool makes it, in one edit step: added, drawn on segment by segment, then
  // simplified.
  ItemKey draw(std::vector<Point> points) {
    day.BeginStep();
    // Needs at least two points. For a, b, c the stroke starts as a-b, gets b-c appended and ends
    // as the single segment a-c.
    const ItemKey key = *day.AddStroke({0, {{points[0], points[1]}}});
    for (size_t i = 2; i < points.size(); ++i) day.AppendSegment(key, {points[i - 1], points[i]});
    day.ReplaceSegments(key, {{points.front(), points.back()}});
    day.EndStep();
    return key;
  }
  // Changes made in one edit step, which may hold others.
  template <class F>
  void step(F&& changes) {
    // Steps may nest. Only the end of the outermost one completes an undo step, however many begin
    // and end inside it.
    day.BeginStep();
    changes();
    day.EndStep();
  }
  // Typed at the end of the card's text.
  void type(ItemKey key, const std::string& text) {
    day.InsertCardText(key, day.FindCard(key)->Text.size(), text);
    // The clock moves after the change, and by less than the one-second pause that ends a run, so
    // calls in a row can join one undo step.
    now += 200ms;
  }

  // Declared ahead of history so that it is initialised before the clock reading it is handed
  // over.
  History::TimePoint now{};
  Day day;
  History history;
};

Picture picture(std::string id, float x) {
  return {std::move(id), "0a1b.png", {x, 200, 64, 48}, dates::DateTime::FromUnix(1741352602, 0, 0)};
}

// A little day with cards, strokes and a picture interleaved in the drawing order.
struct Fixture : Recorded {
  // Keys rise in the order of these calls, which puts cards, strokes and a picture between each
  // other. An item restored at the wrong place in the drawing order then shows up in the key list.
  Fixture() {
    photo = day.AddPicture(picture("picture_1", 0));
    lower = day.AddCard(card("card_1", "[] milk\n[x] eggs", 0));
    stroke = *day.AddStroke({0, {{{0, 0}, {10, 10}}, {{10, 10}, {20, 0}}}});
    upper = day.AddCard(card("card_2", "plain", 90));
    top = *day.AddStroke({0, {{{50, 50}, {60, 60}}}});
    last = *day.AddStroke({0, {{{70, 50}, {80, 60}}}});
    // Longer than the pause that ends a run, so a case's first edit can't join the steps recorded
    // while setting up.
    now += 2s;
  }
  ItemKey photo, lower, stroke, upper, top, last;
};

TEST(HistoryTest, EveryKindOfStepIsUndoneAndRedoneExactly) {
  struct Case {
    const char* name;
    // A plain function pointer: the lambdas capture nothing and work only on the fixture they are
    // given, a new one for each case.
    void (*change)(Fixture&);
  };
  const Case cases[] = {
      {"card created", [](Fixture& f) { f.day.AddCard(card("card_9", "", 300)); }},
      {"card dragged cell by cell in a step",
       [](Fixture& f) {
         f.step([&] {
           for (float x : {30.f, 60.f, 90.f}) f.day.MoveCard(f.lower, {x, 60, 90, 60});
         });
       }},
      {"text typed", [](Fixture& f) { f.type(f.upper, " text"); }},
      {"box ticked", [](Fixture& f) { f.day.SetCardText(f.lower, "[x] milk\n[x] eggs"); }},
      {"box unticked", [](Fixture& f) { f.day.SetCardText(f.lower, "[] milk\n[] eggs"); }},
      {"card erased below others", [](Fixture& f) { f.day.RemoveCard(f.lower); }},
      {"stroke drawn and simplified in a step", [](Fixture& f) { f.draw({{0, 0}, {5, 1}, {10, 0}, {15, 1}}); }},
      {"stroke erased below others", [](Fixture& f) { f.day.RemoveStroke(f.stroke); }},
      {"stroke drawn on", [](Fixture& f) { f.day.AppendSegment(f.stroke, {{20, 0}, {30, 5}}); }},
      {"picture put in", [](Fixture& f) { f.day.AddPicture(picture("picture_2", 300)); }},
      {"picture moved and resized in a step",
       [](Fixture& f) {
         f.step([&] {
           f.day.MovePicture(f.photo, {40, 40, 64, 48});
           f.day.MovePicture(f.photo, {40, 40, 128, 96});
         });
       }},
      {"picture erased below others", [](Fixture& f) { f.day.RemovePicture(f.photo); }},
      {"three strokes erased in one sweep, the step nested in another",
       [](Fixture& f) {
         // The inner step ends between two removals. If its end closed the outer step as well, the
         // last removal would be counted as a second undo step.
         f.step([&] {
           f.day.RemoveStroke(f.top);
           f.step([&] { f.day.RemoveStroke(f.stroke); });
           f.day.RemoveStroke(f.last);
         });
       }},
      {"a stroke drawn on, simplified and erased, and a card dragged and erased, in one step",
       [](Fixture& f) {
         // Changes to the two items are interleaved and both are erased at the end. Undo has to
         // bring an item back before it can reverse the moves and segment changes made earlier, so
         // the changes must be reversed from last to first.
         f.step([&] {
           f.day.AppendSegment(f.stroke, {{20, 0}, {30, 5}});
           f.day.ReplaceSegments(f.stroke, {{{0, 0}, {30, 5}}});
           f.day.MoveCard(f.upper, {120, 30, 90, 60});
           f.day.RemoveStroke(f.stroke);
           f.day.MoveCard(f.upper, {150, 30, 90, 60});
           f.day.RemoveCard(f.upper);
         });
       }},
      {"a card made, typed into and moved, and a box ticked, in one step",
       [](Fixture& f) {
         // The new card exists only from this step on. Redo must give it the same key again, since
         // the text change and the move that follow are meant for that key.
         f.step([&] {
           const ItemKey made = f.day.AddCard(card("card_9", "", 300));
           f.day.SetCardText(made, "[] new");
           f.day.MoveCard(made, {330, 30, 90, 60});
           f.day.SetCardText(f.lower, "[x] milk\n[x] eggs");
           f.day.SetCardText(f.lower, "[x] milk\n[x] eggs!");
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const std::string before = encode(f.day);
    const auto keysBefore = keys(f.day);
    // The fixture has already recorded its own six additions, so the case is judged by how far the
    // count grows.
    const size_t steps = f.history.UndoCount();
    c.change(f);
    const std::string after = encode(f.day);
    const auto keysAfter = keys(f.day);
    // A case that changed nothing would pass the comparisons below without testing undo at all.
    ASSERT_NE(after, before);
    EXPECT_EQ(f.history.UndoCount(), steps + 1) << "one step";
    ASSERT_TRUE(f.history.Undo(f.day));
    EXPECT_EQ(encode(f.day), before);
    EXPECT_EQ(keys(f.day), keysBefore) << "items are back at their places in the drawing order";
    ASSERT_TRUE(f.history.Redo(f.day));
    EXPECT_EQ(encode(f.day), after);
    EXPECT_EQ(keys(f.day), keysAfter);
    // One undo leaves one step to redo, and after that step Redo must report that nothing is left.
    EXPECT_FALSE(f.history.Redo(f.day));
  }
}

TEST(HistoryTest, ARandomRunIsUndoneToItsStartAndRedoneToItsEnd) {
  Recorded r;
  std::mt19937 rng(20250307);
  // Picks at random among the items that match. With none it gives nothing and the round makes no
  // change; this also keeps the modulo below from dividing by zero.
  auto pick = [&](auto&& wanted) -> std::optional<ItemKey> {
    std::vector<ItemKey> found;
    for (const auto& [key, item] : r.day.Items())
      if (wanted(item)) found.push_back(key);
    if (found.empty()) return std::nullopt;
    return found[rng() % found.size()];
  };
  auto isCard = [](const Day::Item& i) { return std::holds_alternative<Card>(i); };
  auto isStroke = [](const Day::Item& i) { return std::holds_alternative<Stroke>(i); };
  // Whole numbers from 0 to 599, which a float holds exactly. Braced lists evaluate their elements
  // from left to right, so the draws from rng happen in a fixed order.
  auto coordinate = [&] { return float(rng() % 600); };
  r.day.AddCard(card("card_0", "start", 0));
  r.draw({{0, 0}, {9, 9}, {18, 0}});
  const std::string first = encode(r.day);
  // The first card and stroke stay outside the run: undoing stops at this count, where the day
  // must match first.
  const size_t stepsBefore = r.history.UndoCount();
  for (int i = 0; i < 400; ++i) {
    // Pauses run from 0 to 1499 ms, so some edits fall within the second that lets typing join and
    // others don't.
    r.now += std::chrono::milliseconds(rng() % 1500);
    switch (rng() % 7) {
      case 0: r.day.AddCard(card("card_" + std::to_string(i), "", coordinate())); break;
      case 1:
        if (auto key = pick(isCard)) r.day.RemoveCard(*key);
        break;
      case 2:
        if (auto key = pick(isCard)) r.day.MoveCard(*key, {coordinate(), coordinate(), 60, 30});
        break;
      case 3:
        if (auto key = pick(isCard)) {
          const size_t length = r.day.FindCard(*key)->Text.size();
          // Keeps the position inside the text, with 0 for an empty one. A removal takes one byte
          // and so needs a text that isn't empty. The inserted character is one of the seven in
          // the literal; an index of 7 would be its closing zero. All of them are ASCII, so
          // cutting one byte can't split a code point.
          const size_t at = length == 0 ? 0 : rng() % length;
          if (rng() % 3 == 0 && length > 0) r.day.RemoveCardText(*key, at, at + 1);
          else r.day.InsertCardText(*key, at, std::string(1, "ab\n[x] "[rng() % 7]));
        }
        break;
      case 4: r.draw({{coordinate(), coordinate()}, {coordinate(), coordinate()}, {coordinate(), coordinate()}}); break;
      case 5:
        if (auto key = pick(isStroke)) r.day.RemoveStroke(*key);
        break;
      case 6:
        if (auto key = pick(isStroke)) r.day.AppendSegment(*key, {{coordinate(), coordinate()}, {coordinate(), coordinate()}});
        break;
    }
  }
  const std::string last = encode(r.day);
  // Counted and not assumed to be 400, because typing can merge, some rounds find no item to
  // change, and a drawn stroke is one step made of several changes.
  const size_t steps = r.history.UndoCount() - stepsBefore;
  for (size_t i = 0; i < steps; ++i) ASSERT_TRUE(r.history.Undo(r.day));
  EXPECT_EQ(encode(r.day), first);
  // Redo returns false once nothing is left, which ends the loop.
  while (r.history.Redo(r.day)) {}
  EXPECT_EQ(encode(r.day), last);
}

TEST(HistoryTest, TypingGroupsIntoRunsAndTicksStandAlone) {
  Recorded r;
  const ItemKey key = r.day.AddCard(card("card_1", "", 0));
  const size_t start = r.history.UndoCount();
  // Undoes as it reads and stops at the card's creation, since the card must still exist for its
  // text to be read.
  auto texts = [&] {  // every text the undo steps pass through, newest first
    std::vector<std::string> seen;
    while (r.history.UndoCount() > start) {
      r.history.Undo(r.day);
      seen.push_back(r.day.FindCard(key)->Text);
    }
    return seen;
  };
  for (char c : std::string("[] milk")) r.type(key, std::string(1, c));
  r.now += 1001ms;  // a pause longer than a second
  r.type(key, " and");
  r.type(key, "\n");  // the line break ends the run
  r.type(key, "eggs");
  // The text is "[] milk and" and a line break, 12 bytes, then "eggs" at 12 to 16. This takes "gs"
  // and the next removal the "g" before it. They touch and fall within the second, so one undo
  // brings back all three letters.
  r.day.RemoveCardText(key, 14, 16);  // two characters removed: a run of deletions
  r.now += 200ms;
  r.day.RemoveCardText(key, 13, 14);
  r.now += 200ms;
  r.day.SetCardText(key, "[x] milk and\ne");  // ticked within the second: a step of its own
  r.now += 200ms;
  r.type(key, "x");
  // Six steps, newest first: the "x", the tick, the deletions, "eggs", " and" with its line break,
  // and "[] milk". The "x" came only 200 ms after the tick and still didn't join it.
  EXPECT_EQ(texts(), (std::vector<std::string>{"[x] milk and\ne", "[] milk and\ne", "[] milk and\neggs",
                                               "[] milk and\n", "[] milk", ""}));
}

TEST(HistoryTest, EachStepAndEachChangeOutsideStepsIsOneStep) {
  Recorded r;
  const ItemKey key = r.day.AddCard(card("card_1", "", 0));
  const ItemKey stroke = *r.day.AddStroke({0, {{{0, 0}, {1, 1}}}});
  r.step([] {});  // a step that changes nothing adds none
  r.step([&] {
    r.day.MoveCard(key, {30, 0, 90, 60});
    r.day.MoveCard(key, {60, 0, 90, 60});
  });
  r.step([&] { r.day.MoveCard(key, {90, 0, 90, 60}); });
  r.day.MoveCard(key, {120, 0, 90, 60});
  r.day.MoveCard(key, {150, 0, 90, 60});
  r.day.AppendSegment(stroke, {{1, 1}, {2, 0}});
  r.day.AppendSegment(stroke, {{2, 0}, {3, 1}});
  // Two additions, one step with two moves, one step with a single move, two moves outside steps
  // and two appended segments: 2 + 1 + 1 + 2 + 2.
  EXPECT_EQ(r.history.UndoCount(), 8u);
  std::vector<float> areas;
  // The two newest steps are the appended segments, so the stroke is back to the one it was added
  // with.
  for (int i = 0; i < 2; ++i) r.history.Undo(r.day);
  EXPECT_EQ(r.day.FindStroke(stroke)->Segments.size(), 1u);
  while (r.history.UndoCount() > 2) {
    r.history.Undo(r.day);
    areas.push_back(r.day.FindCard(key)->Area.X);
  }
  // From 150 back to the start. The move to 30 doesn't appear, because it shares a step with the
  // move to 60.
  EXPECT_EQ(areas, (std::vector<float>{120, 90, 60, 0}));
}

TEST(HistoryTest, ACardFittedToItsTextJoinsTheStepOfThatTextAndNoOther) {
  Recorded r;
  const ItemKey key = r.day.AddCard(card("card_1", "", 0));
  const ItemKey other = r.day.AddCard(card("card_2", "", 90));
  const size_t start = r.history.UndoCount();
  // The run of typing goes on across the card's growth.
  r.type(key, "a");
  r.day.FitCardToText(key, {90, 90});
  r.type(key, "b");
  r.day.FitCardToText(key, {90, 120});
  r.type(key, "c");
  // Three letters and two growths make one step: a growth that follows typing on the same card
  // neither adds a step nor ends the run.
  EXPECT_EQ(r.history.UndoCount(), start + 1);
  // Another card fitted, and a plain move after typing, are steps of their own.
  r.day.FitCardToText(other, {90, 90});
  r.type(key, "d");
  r.day.MoveCard(key, {30, 30, 90, 120});
  // The run "abc", the other card's fitting, the letter "d" and the move. The "d" starts a new run
  // although it comes within the second, because the other card's step lies in between.
  EXPECT_EQ(r.history.UndoCount(), start + 4);
  // Each call undoes one step before reading, so the four checks below must stay in this order.
  const auto state = [&] {
    r.history.Undo(r.day);
    const Card& c = *r.day.FindCard(key);
    return std::tuple(c.Text, c.Area, r.day.FindCard(other)->Area.Height);
  };
  EXPECT_EQ(state(), std::tuple("abcd", Rect{0, 30, 90, 120}, 90.0f));
  EXPECT_EQ(state(), std::tuple("abc", Rect{0, 30, 90, 120}, 90.0f));
  EXPECT_EQ(state(), std::tuple("abc", Rect{0, 30, 90, 120}, 60.0f));
  // Undoing the run takes the text and both growths back together, from a height of 120 to the
  // original 60.
  EXPECT_EQ(state(), std::tuple("", Rect{0, 30, 90, 60}, 60.0f));
}

// "[]milk" has no space behind its brackets, so it is no item, and neither is "[x]milk" after the
// first insertion. A check that looked at the brackets alone would take the "x" for a tick and
// split the run.
TEST(HistoryTest, OnlyLinesACardShowsAsItemsAreTicked) {
  Recorded r;
  const ItemKey key = r.day.AddCard(card("card_1", "[]milk", 0));
  const size_t start = r.history.UndoCount();
  r.day.InsertCardText(key, 1, "x");  // typed between the brackets of a plain line
  r.day.InsertCardText(key, 2, "y");
  EXPECT_EQ(r.history.UndoCount(), start + 1) << "one run of typing, not a tick and a letter after it";
}

// Undo puts the caret where the step's edit was, with what it had removed selected; redo puts it
// after what the edit put in. Typing joins a run only where the run left off.
TEST(HistoryTest, UndoAndRedoPlaceTheCaretWhereTheEditWas) {
  using Selection = std::optional<TextSelection>;
  struct Case {
    const char* name;
    void (*edit)(Recorded&, ItemKey);  // on a card holding "abc", after a pause
    size_t steps;
    // Byte positions in the card's text. Equal ends are a caret; different ends are a selection.
    Selection undone, redone;
  };
  // Deleting backwards from "abc" takes "c" and then "b", so undo selects 1 to 3 and redo leaves
  // the caret at 1. Replacing 1 to 3 by "XYZ" puts the caret at 1 + 3 = 4 on redo. The clock
  // stands still during these edits, so "typed elsewhere" makes two steps because of its position
  // alone: the run left off at 4 and the next letter goes in at 0.
  const Case cases[] = {
      {"typed at the start", [](Recorded& r, ItemKey k) { r.day.InsertCardText(k, 0, "X"); }, 1, {{0, 0}}, {{1, 1}}},
      {"typed on in a run",
       [](Recorded& r, ItemKey k) {
         for (size_t at : {1, 2, 3}) r.day.InsertCardText(k, at, "x");
       },
       1, {{1, 1}}, {{4, 4}}},
      {"typed elsewhere in the pause", 
       [](Recorded& r, ItemKey k) {
         r.day.InsertCardText(k, 3, "x");
         r.day.InsertCardText(k, 0, "y");
       },
       2, {{0, 0}}, {{1, 1}}},
      {"deleted backwards", 
       [](Recorded& r, ItemKey k) {
         r.day.RemoveCardText(k, 2, 3);
         r.day.RemoveCardText(k, 1, 2);
       },
       1, {{1, 3}}, {{1, 1}}},
      {"deleted forwards", 
       [](Recorded& r, ItemKey k) {
         r.day.RemoveCardText(k, 0, 1);
         r.day.RemoveCardText(k, 0, 1);
       },
       1, {{0, 2}}, {{0, 0}}},
      {"a selection replaced in a step",
       [](Recorded& r, ItemKey k) { r.step([&] { r.day.ReplaceCardText(k, 1, 3, "XYZ"); }); }, 1, {{1, 3}}, {{4, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorded r;
    const ItemKey key = r.day.AddCard(card("card_1", "abc", 0));
    // Separates the edit from the card's creation, so that the step count starts afresh.
    r.now += 2s;
    const size_t start = r.history.UndoCount();
    c.edit(r, key);
    const std::string edited = r.day.FindCard(key)->Text;
    EXPECT_EQ(r.history.UndoCount(), start + c.steps);
    Selection heard;
    // Added after the edit, so it hears only what undo and redo report. It reads change.Text
    // without a check, which holds as long as these steps change nothing but text.
    r.day.AddListener([&](const Change& change) { heard = change.Text->Selection; });
    r.history.Undo(r.day);
    EXPECT_EQ(heard, c.undone);
    // Only one undo is made, so a case of two steps isn't back at "abc" yet.
    if (c.steps == 1) {
      EXPECT_EQ(r.day.FindCard(key)->Text, "abc");
    }
    r.history.Redo(r.day);
    EXPECT_EQ(heard, c.redone);
    EXPECT_EQ(r.day.FindCard(key)->Text, edited);
  }
}

TEST(HistoryTest, ANewChangeAfterAnUndoDropsTheRedoBranch) {
  Recorded r;
  const ItemKey key = r.day.AddCard(card("card_1", "", 0));
  r.day.MoveCard(key, {60, 60, 90, 60});
  r.history.Undo(r.day);
  EXPECT_EQ(r.history.RedoCount(), 1u);
  r.day.SetCardText(key, "new");
  EXPECT_EQ(r.history.RedoCount(), 0u);
  EXPECT_FALSE(r.history.Redo(r.day));
  // The undone move is gone for good, so the card keeps the place it was added at.
  EXPECT_EQ(r.day.FindCard(key)->Area.X, 0);
  // Two steps are left, the new text and the card's creation, so two undos must empty the day.
  r.history.Undo(r.day);
  r.history.Undo(r.day);
  EXPECT_TRUE(r.day.Items().empty());
}

TEST(HistoryTest, TheOldestStepsGoBeyondEitherLimit) {
  Recorded few({.Steps = 3});
  for (int i = 0; i < 5; ++i) few.day.AddCard(card("card_" + std::to_string(i), "", float(i) * 100));
  EXPECT_EQ(few.history.UndoCount(), 3u);
  while (few.history.Undo(few.day)) {}
  // Of five additions only the last three can be undone, which leaves the first two cards.
  EXPECT_EQ(few.day.CardCount(), 2u);

  // Room for one erased 1,000-segment stroke but not two.
  Recorded small({.Bytes = 24'000});
  for (int s = 0; s < 2; ++s) {
    std::vector<Segment> segments(1000, Segment{{float(s), 0}, {1, 1}});
    // Two steps for each stroke, its addition and its erasure. The erasure has to keep the lost
    // segments, and that is what fills the byte limit.
    small.day.RemoveStroke(*small.day.AddStroke({0, std::move(segments)}));
  }
  EXPECT_LE(small.history.Bytes(), 24'000u);
  // The second stroke's addition and erasure remain. Steps go from the oldest on, since a later
  // step can't be undone to the right state without the ones after it.
  EXPECT_EQ(small.history.UndoCount(), 2u) << "the first stroke's steps were dropped";
  small.history.Undo(small.day);
  EXPECT_EQ(small.day.SegmentCount(), 1000u) << "the second stroke's erasure was kept";

  // A step that outgrows the limit goes whole; the rest of it alone is no state to go back to.
  Recorded sweep({.Bytes = 24'000});
  std::vector<ItemKey> strokes;
  for (int s = 0; s < 3; ++s) strokes.push_back(*sweep.day.AddStroke({0, std::vector<Segment>(1000)}));
  // Three strokes of 1,000 segments are erased in one step, though the limit has room for only one
  // of them. The additions recorded before go too, as they could be reached only through the step
  // that was dropped.
  sweep.step([&] {
    for (const ItemKey key : strokes) sweep.day.RemoveStroke(key);
  });
  EXPECT_LE(sweep.history.Bytes(), 24'000u);
  EXPECT_EQ(sweep.history.UndoCount(), 0u);
  sweep.day.AddCard(card("card_1", "", 0));
  EXPECT_EQ(sweep.history.UndoCount(), 1u) << "a change after the step is recorded again";
}

// Undo and redo change the day through its own operations, and the listener passes those changes
// to Record as well. Were they taken for new edits, the sum would grow or the redo branch would be
// lost. After undo, redo and undo the one step must be waiting to be redone.
TEST(HistoryTest, UndoingAStepRecordsNothing) {
  Recorded r;
  r.day.AddCard(card("card_1", "", 0));
  r.history.Undo(r.day);
  r.history.Redo(r.day);
  r.history.Undo(r.day);
  EXPECT_EQ(r.history.UndoCount() + r.history.RedoCount(), 1u);
}

}  // namespace
}  // namespace sorvel::model
