// The merge of two versions of a day against the one they came from: each rule in both directions
// (the held day as ours and as theirs must settle on the same cards), identifiers made on both
// computers at once, text lines changed on both sides, and the merge as one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "days/day_merge.h"
#include "model/history.h"

namespace sorvel::days {
namespace {

using dates::DateTime;
using model::Card;
using model::Stroke;

// Runs MergeDay and ApplyMerge on small days and compares the result as sorted text. Most rules
// are rows of one parameterised test: our version is filled into a live day, their version is
// merged into it against the base, and the day is then summarised. Rows whose outcome does not
// depend on the side are run again with the sides swapped. Pictures, the single undo step and a
// copy of unknown history have tests of their own. This time is the default creation time of the
// cards.
const DateTime kMonday = DateTime::Local(2025, 3, 10, 9, 0, 0);

// Size and Y are the same for each card, so a row differs only in what it names, and X alone is
// enough to show a move in the summary.
Card card(std::string id, std::string text, float x = 0, int64_t color = 0, DateTime made = kMonday) {
  return {std::move(id), std::move(text), {x, 0, 120, 80}, color, made};
}

// Segment i runs from (x + i, 10i) to (x + i + 1, 10i + 5). With x = 40 and two segments that is
// (40, 0) to (41, 5), then (41, 10) to (42, 15). The first point keeps x itself, which the summary
// prints, and the segment count tells apart strokes that share an identifier.
Stroke stroke(int64_t id, float x, int segments = 2, int64_t color = 0) {
  Stroke s{id, {}, color};
  for (int i = 0; i < segments; ++i) s.Segments.push_back({{x + i, 10.f * i}, {x + i + 1, 10.f * i + 5}});
  return s;
}

sheet::DayRecords version(std::vector<Card> cards, std::vector<Stroke> strokes = {}) {
  return {std::move(cards), std::move(strokes), {}};
}

// Adds through the day's own methods, so a listener attached beforehand would see each addition as
// a change.
void fill(model::Day& day, const sheet::DayRecords& records) {
  for (const model::Picture& p : records.Pictures) day.AddPicture(p);
  for (const Card& c : records.Cards) day.AddCard(c);
  for (const Stroke& s : records.Strokes) day.AddStroke(s);
}

// The merged day's cards as "id:text@x#colour", sorted, and its strokes as "id@x#colour/segments".
std::vector<std::string> summary(const model::Day& day) {
  // Keys are left out, because the tests compare what a day holds and not how its items are keyed.
  std::vector<std::string> out;
  for (const auto& [key, item] : day.Items()) {
    if (const auto* c = std::get_if<Card>(&item)) {
      out.push_back(c->ID + ":" + c->Text + "@" + std::to_string(int(c->Area.X)) + "#" + std::to_string(c->ColorIndex));
    } else if (const auto* p = std::get_if<model::Picture>(&item)) {
      out.push_back(p->ID + "@" + std::to_string(int(p->Area.X)));
    } else {
      const auto& s = std::get<Stroke>(item);
      // Reads the first segment unchecked, so a stroke in these tests needs at least one.
      out.push_back("stroke " + std::to_string(s.ID) + "@" + std::to_string(int(s.Segments[0].P1.X)) + "#" +
                    std::to_string(s.ColorIndex) + "/" + std::to_string(s.Segments.size()));
    }
  }
  // Sorting removes the day's item order from the comparison, so expected lists are written in
  // text order and the stacking of items is not checked here.
  std::ranges::sort(out);
  return out;
}

struct Merged {
  std::vector<std::string> Items;
  bool KeptBothLines;
};

// The sides are not handed over alike: ours is a live day that the merge is applied to, while base
// and theirs are plain records. Swapping the last two arguments therefore tests the merge as the
// other computer would run it.
Merged merge(const sheet::DayRecords& base, const sheet::DayRecords& ours, const sheet::DayRecords& theirs) {
  model::Day day;
  fill(day, ours);
  DayMerge merged = MergeDay(base, day, theirs);
  // Read before the merge is moved into ApplyMerge, after which its contents can no longer be
  // relied on.
  const bool keptBoth = merged.KeptBothLines;
  ApplyMerge(day, std::move(merged));
  return {summary(day), keptBoth};
}

// Rows are filled by position: after the expected items come keptBothLines and then symmetric. A
// row that must switch off symmetric therefore has to spell out keptBothLines too, as in "false,
// false".
struct Case {
  const char* rule;
  sheet::DayRecords base, ours, theirs;
  std::vector<std::string> expected;
  bool keptBothLines = false;
  // Whether the same outcome holds with the sides swapped (not for both-sided changes of one
  // field, where ours wins, nor for clashing identifiers, which name the later card afresh).
  bool symmetric = true;
};

class DayMergeTest : public ::testing::TestWithParam<Case> {};

TEST_P(DayMergeTest, SettlesOnTheExpectedDay) {
  const Case& c = GetParam();
  const Merged forward = merge(c.base, c.ours, c.theirs);
  EXPECT_EQ(forward.Items, c.expected) << c.rule;
  EXPECT_EQ(forward.KeptBothLines, c.keptBothLines) << c.rule;
  // The swapped run compares only the items; the flag for kept lines is checked in the forward run
  // alone.
  if (c.symmetric) {
    const Merged backward = merge(c.base, c.theirs, c.ours);
    EXPECT_EQ(backward.Items, c.expected) << c.rule << " (sides swapped)";
  }
}

// Five seconds after kMonday, so that of two cards made under one identifier it is clear which is
// the later and has to take a new name.
const DateTime kLater = DateTime::Local(2025, 3, 10, 9, 0, 5);

// Text merges by line, and a tick merges apart from its label: "[x] milk" and "[] oat milk" from
// "[] milk" give "[x] oat milk". In a clash the base is empty and both sides hold a card_1; the
// later one becomes card_2, whichever side it is on. In the renamed row our card_2 has the
// creation time of the base's card_1, so the result is one edited card_1, not two cards. Tests are
// named by row number because GoogleTest names cannot contain the spaces and punctuation of the
// rule texts.
INSTANTIATE_TEST_SUITE_P(
    Rules, DayMergeTest,
    ::testing::Values(
        Case{"added on one side: kept", version({card("card_1", "a")}), version({card("card_1", "a"), card("card_2", "b")}),
             version({card("card_1", "a")}), {"card_1:a@0#0", "card_2:b@0#0"}},
        Case{"removed on one side, untouched on the other: removed", version({card("card_1", "a"), card("card_2", "b")}),
             version({card("card_1", "a")}), version({card("card_1", "a"), card("card_2", "b")}), {"card_1:a@0#0"}},
        Case{"removed on one side, changed on the other: kept", version({card("card_1", "a"), card("card_2", "b")}),
             version({card("card_1", "a")}), version({card("card_1", "a"), card("card_2", "b!")}), {"card_1:a@0#0", "card_2:b!@0#0"}},
        Case{"moved on one side, recoloured on the other: both taken", version({card("card_1", "a")}),
             version({card("card_1", "a", 50)}), version({card("card_1", "a", 0, 3)}), {"card_1:a@50#3"}},
        Case{"moved on both sides: ours", version({card("card_1", "a")}), version({card("card_1", "a", 50)}),
             version({card("card_1", "a", 70)}), {"card_1:a@50#0"}, false, false},
        Case{"different lines edited on both sides: both edits",
             version({card("card_1", "one\ntwo\nthree")}), version({card("card_1", "ONE\ntwo\nthree")}),
             version({card("card_1", "one\ntwo\nTHREE")}), {"card_1:ONE\ntwo\nTHREE@0#0"}},
        Case{"the same line edited apart: both versions, theirs after ours", version({card("card_1", "milk\neggs")}),
             version({card("card_1", "milk\neggs and ham")}), version({card("card_1", "milk\neggs and jam")}),
             {"card_1:milk\neggs and ham\neggs and jam@0#0"}, true, false},
        Case{"the same edit on both sides: once", version({card("card_1", "milk")}), version({card("card_1", "milk\nbread")}),
             version({card("card_1", "milk\nbread")}), {"card_1:milk\nbread@0#0"}},
        Case{"a tick on one side, the label edited on the other", version({card("card_1", "[] milk\n[] eggs")}),
             version({card("card_1", "[x] milk\n[] eggs")}), version({card("card_1", "[] oat milk\n[] eggs")}),
             {"card_1:[x] oat milk\n[] eggs@0#0"}},
        Case{"one identifier made on both computers: two cards, the later renamed", version({}),
             version({card("card_1", "ours")}), version({card("card_1", "theirs", 0, 0, kLater)}),
             {"card_1:ours@0#0", "card_2:theirs@0#0"}, false, false},
        Case{"a card renamed for a clash is still the same card", version({card("card_1", "b", 0, 0, kLater)}),
             version({card("card_2", "b, edited", 0, 0, kLater)}), version({card("card_1", "b", 0, 0, kLater)}),
             {"card_1:b, edited@0#0"}},
        Case{"the same clash seen from the other computer", version({}), version({card("card_1", "theirs", 0, 0, kLater)}),
             version({card("card_1", "ours")}), {"card_1:ours@0#0", "card_2:theirs@0#0"}, false, false},
        Case{"a stroke added on one side: kept", version({}, {stroke(1, 0)}), version({}, {stroke(1, 0), stroke(2, 40)}),
             version({}, {stroke(1, 0)}), {"stroke 1@0#0/2", "stroke 2@40#0/2"}},
        Case{"a stroke removed on one side, untouched on the other: removed", version({}, {stroke(1, 0), stroke(2, 40)}),
             version({}, {stroke(1, 0)}), version({}, {stroke(1, 0), stroke(2, 40)}), {"stroke 1@0#0/2"}},
        Case{"a stroke removed on one side, moved on the other: kept", version({}, {stroke(1, 0), stroke(2, 40)}),
             version({}, {stroke(1, 0)}), version({}, {stroke(1, 0), stroke(2, 90)}), {"stroke 1@0#0/2", "stroke 2@90#0/2"}},
        Case{"a stroke moved on one side, recoloured on the other", version({}, {stroke(1, 0)}), version({}, {stroke(1, 30)}),
             version({}, {stroke(1, 0, 2, 4)}), {"stroke 1@30#4/2"}},
        Case{"one stroke identifier drawn on both computers: both strokes", version({}), version({}, {stroke(1, 0, 3)}),
             version({}, {stroke(1, 50, 2)}), {"stroke 1@0#0/3", "stroke 2@50#0/2"}, false, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return "Rule" + std::to_string(info.index); });

// Pictures are matched by identifier: either side's move, addition or removal is taken where the
// other left the picture as it was, and a picture one side moved stays when the other removed it.
TEST(DayMerge, PicturesTakeEitherSidesChange) {
  // File, size and time are fixed, so two pictures with the same identifier can differ only in X.
  const auto picture = [](std::string id, float x) {
    return model::Picture{std::move(id), "ab.png", {x, 0, 64, 48}, kMonday};
  };
  const auto only = [](std::vector<model::Picture> pictures) { return sheet::DayRecords{{}, {}, std::move(pictures)}; };
  const sheet::DayRecords base = only({picture("picture_1", 0)});
  struct PictureCase {
    const char* rule;
    sheet::DayRecords ours, theirs;
    std::vector<std::string> expected;
  };
  // A side given as base itself is the untouched one. Only the last row changes both sides, and
  // there the move wins over the removal.
  const PictureCase cases[] = {
      {"moved by them", base, only({picture("picture_1", 90)}), {"picture_1@90"}},
      {"moved by us", only({picture("picture_1", 90)}), base, {"picture_1@90"}},
      {"added by them", base, only({picture("picture_1", 0), picture("picture_2", 30)}), {"picture_1@0", "picture_2@30"}},
      {"removed by them", base, only({}), {}},
      {"removed by us", only({}), base, {}},
      {"moved by us, removed by them", only({picture("picture_1", 90)}), only({}), {"picture_1@90"}},
  };
  for (const PictureCase& c : cases) {
    // All rows fail at the same line, so the trace names the rule.
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(merge(base, c.ours, c.theirs).Items, c.expected);
  }
}

TEST(DayMerge, OnlyTheOtherVersionsChangeIsAppliedAndItIsOneUndoStep) {
  model::Day day;
  model::History history([] { return std::chrono::steady_clock::time_point{}; });
  // Filled before the listener is attached, so the history starts empty and the count below covers
  // the merge alone.
  fill(day, version({card("card_1", "a"), card("card_2", "b")}, {stroke(1, 0)}));
  day.AddListener([&](const model::Change& change) { history.Record(day, change); });
  // Taken from the day as it stands, so our side has no change against the base and each
  // difference comes from theirs.
  const sheet::DayRecords base = RecordsOf(day);
  // Against the base this moves card_1 to 40, drops card_2, and adds card_3 and stroke 2.
  const sheet::DayRecords theirs{{card("card_1", "a", 40), card("card_3", "c")}, {stroke(1, 0), stroke(2, 60)}, {}};
  DayMerge merged = MergeDay(base, day, theirs);
  // With nothing changed on our side, the merged day is exactly their version.
  EXPECT_TRUE(merged.TheirsHoldsAll);
  ApplyMerge(day, std::move(merged));
  EXPECT_EQ(summary(day), (std::vector<std::string>{"card_1:a@40#0", "card_3:c@0#0", "stroke 1@0#0/2", "stroke 2@60#0/2"}));
  // With their version as the new base, a second merge finds nothing to do, so merging the same
  // version again is harmless.
  EXPECT_TRUE(MergeDay(theirs, day, theirs).ChangesNothing());
  // A move, a removal and two additions were applied, yet they count as one step; the single undo
  // below must also bring back card_2.
  ASSERT_EQ(history.UndoCount(), 1u);
  history.Undo(day);
  EXPECT_EQ(summary(day), (std::vector<std::string>{"card_1:a@0#0", "card_2:b@0#0", "stroke 1@0#0/2"}));
}

TEST(DayMerge, ACopyOfUnknownHistoryRemovesNothingItNeverSaw) {
  const sheet::DayRecords base = version({card("card_1", "a"), card("card_2", "b")});
  const sheet::DayRecords copy = version({card("card_1", "a!")});
  // Against the full base, card_2 would count as removed by the copy and untouched by us, and
  // would be dropped. The base from SharedBase must not let its absence count as a removal, while
  // the copy's edit "a!" still comes through.
  const Merged merged = merge(SharedBase(base, copy), base, copy);
  EXPECT_EQ(merged.Items, (std::vector<std::string>{"card_1:a!@0#0", "card_2:b@0#0"}));
}

}  // namespace
}  // namespace sorvel::days
