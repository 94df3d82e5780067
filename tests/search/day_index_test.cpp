// Searching every day: what a query finds (letter case, scripts, accents, several matches in a
// row, where each match lies) and how the index follows the day files and saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../app/temp_config.h"
#include "search/day_index.h"
#include "storage/storage.h"

namespace sorvel::search {
namespace {

// Checks the search index from both ends: what a query returns for text handed straight to Put,
// and how Refresh brings the index in line with day files on disk. The find tests build a DayIndex
// in memory with no file stamp and inspect the hits, one per matching row. The refresh tests save
// real day files through storage into a temporary config, then compare the counts Refresh reports
// with what Find returns. Positions come in two units throughout: marks are byte ranges within a
// row, while begin and end count code points in the whole card text.
std::vector<std::string> daysOf(const Found& found) {
  std::vector<std::string> days;
  for (const Hit& hit : found.Hits) days.push_back(hit.Day);
  return days;
}

TEST(DayIndexFind, MatchesAsTheUserMeansThem) {
  struct Case {
    const char* what;
    std::string text;
    std::string query;
    std::string row;  // empty: nothing found
    // Ends are exclusive. The marks cover each match in the row, while begin and end below place
    // only the first one.
    std::vector<Mark> marks;
    int64_t begin = 0;
    int64_t end = 0;
  };
  // In the Cyrillic case the match follows six two-byte letters and a space, so its mark starts at
  // byte 13 but its begin is code point 7. In the İSTANBUL case the capital İ takes two bytes, so
  // the mark ends at byte 9 although the match is eight code points long.
  const Case cases[] = {
      {"letter case is ignored both ways", "[] Call the PLUMBER", "plumber", "[] Call the PLUMBER", {{12, 19}}, 12, 19},
      {"the query's case too", "call the plumber", "PLUMBER", "call the plumber", {{9, 16}}, 9, 16},
      {"accented capitals fold", "ÉTÉ À PARIS", "été", "ÉTÉ À PARIS", {{0, 5}}, 0, 3},
      {"other scripts fold", "Купить ХЛЕБ", "хлеб", "Купить ХЛЕБ", {{13, 21}}, 7, 11},
      {"accents are kept distinct", "café au lait", "cafe", "", {}},
      {"nor does an accent match its bare letter", "cafe", "café", "", {}},
      {"the row is the line holding the match, counted in code points of the whole text",
       "größe\nsoup\n- buy bread", "SOUP", "soup", {{0, 4}}, 6, 10},
      {"several matches in one row are all marked", "ab·ab ab", "AB", "ab·ab ab", {{0, 2}, {4, 6}, {7, 9}}, 0, 2},
      {"matches do not overlap", "aaaa", "aa", "aaaa", {{0, 2}, {2, 4}}, 0, 2},
      {"a capital that folds to fewer bytes keeps the marks on the original bytes", "İSTANBUL trip", "istanbul",
       "İSTANBUL trip", {{0, 9}}, 0, 8},
      {"a query never spans two lines", "to\nmorrow", "tomorrow", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DayIndex index;
    index.Put("2026-03-07", std::nullopt, {{"card_1", c.text}});
    const Found found = index.Find(c.query, 50);
    if (c.row.empty()) {
      EXPECT_TRUE(found.Hits.empty());
      continue;
    }
    // Guards the access to the first hit below; a failure here ends the whole test, so later cases
    // do not run.
    ASSERT_EQ(found.Hits.size(), 1u);
    const Hit& hit = found.Hits[0];
    EXPECT_EQ(hit.Day, "2026-03-07");
    EXPECT_EQ(hit.CardID, "card_1");
    EXPECT_EQ(hit.Row, c.row);
    EXPECT_EQ(hit.Marks, c.marks);
    EXPECT_EQ(hit.Begin, c.begin);
    EXPECT_EQ(hit.End, c.end);
  }
}

// The rows of one card are counted forward from one hit to the next, so places after text that
// folds to fewer bytes must still land on the original bytes and code points.
TEST(DayIndexFind, RowsOfOneCardKeepTheirPlacesAfterTextThatFoldsShorter) {
  DayIndex index;
  // Each İ is two bytes but one code point. In the first row "ab" therefore starts at byte 5 and
  // code point 3. The third row starts at code point 9, after 6 for the first line and 3 for "no",
  // each with its line break, which puts its first match at 9 + 3 = 12 and the last row at 18.
  index.Put("2026-03-07", std::nullopt, {{"card_1", "İİ ab\nno\nİ xab ab\nab"}});
  const Found found = index.Find("AB");
  ASSERT_EQ(found.Hits.size(), 3u);
  EXPECT_EQ(found.Hits[0].Marks, (std::vector<Mark>{{5, 7}}));
  EXPECT_EQ(found.Hits[0].Begin, 3);
  EXPECT_EQ(found.Hits[1].Row, "İ xab ab");
  EXPECT_EQ(found.Hits[1].Marks, (std::vector<Mark>{{4, 6}, {7, 9}}));
  EXPECT_EQ(found.Hits[1].Begin, 12);
  EXPECT_EQ(found.Hits[2].Begin, 18);
}

// A row holding the query tens of thousands of times is one hit with its first MaxMarks marked.
TEST(DayIndexFind, ARowOfCountlessMatchesMarksABoundedNumber) {
  std::string line;
  // One repeat is 17 code points but 18 bytes because of the Ü, and "plumber" lies at bytes 9 to
  // 16 of it. The marks below therefore step by 18 and the begins by 17.
  for (int i = 0; i < 40'000; ++i) line += "Ünd the plumber, ";
  DayIndex index;
  index.Put("2026-03-07", std::nullopt, {{"card_1", "top\n" + line + "\nplumber"}});
  const Found found = index.Find("PLUMBER");
  ASSERT_EQ(found.Hits.size(), 2u);
  ASSERT_EQ(found.Hits[0].Marks.size(), MaxMarks);
  EXPECT_EQ(found.Hits[0].Marks.back(), (Mark{(MaxMarks - 1) * 18 + 9, (MaxMarks - 1) * 18 + 16}));
  // "top" and its line break take 4 code points, and 8 more come before the first "plumber".
  EXPECT_EQ(found.Hits[0].Begin, 4 + 8);
  EXPECT_EQ(found.Hits[1].Row, "plumber");
  // The begin of the row after the long one must count all 40,000 repeats, including those past
  // the last mark.
  EXPECT_EQ(found.Hits[1].Begin, static_cast<int64_t>(4 + 40'000 * 17 + 1));
}

TEST(DayIndexFind, NewestDayFirstThenCardsAndRowsInOrder) {
  DayIndex index;
  // The days are put out of date order, so the newest-first result cannot come from insertion
  // order.
  index.Put("2025-12-31", std::nullopt, {{"a", "milk"}});
  index.Put("2026-01-02", std::nullopt, {{"a", "milk\nbread\nmore milk"}, {"b", "no"}, {"c", "Milk!"}});
  index.Put("2026-01-01", std::nullopt, {{"a", "oat milk"}});
  const Found found = index.Find("milk", 50);
  EXPECT_EQ(daysOf(found), (std::vector<std::string>{"2026-01-02", "2026-01-02", "2026-01-02", "2026-01-01", "2025-12-31"}));
  EXPECT_EQ(found.Hits[1].Row, "more milk");
  // "milk" and "bread" with their line breaks take 5 + 6 code points, and "more " adds 5.
  EXPECT_EQ(found.Hits[1].Begin, 16);
  EXPECT_EQ(found.Hits[2].CardID, "c");
  // The order is the card's place in its day, counted from zero, so card "b" takes a place even
  // though it has no match.
  EXPECT_EQ(found.Hits[2].CardOrder, 2u);
  EXPECT_FALSE(found.Truncated);

  // Five rows match, so a limit of 2 cuts the list and must be reported.
  const Found capped = index.Find("milk", 2);
  EXPECT_EQ(capped.Hits.size(), 2u);
  EXPECT_TRUE(capped.Truncated);
  EXPECT_TRUE(index.Find("", 50).Hits.empty());
  EXPECT_TRUE(index.Find("tea", 50).Hits.empty());
}

TEST(DayIndexFind, EachRowSaysHowItsCardShowsIt) {
  DayIndex index;
  index.Put("2026-03-07", std::nullopt, {{"card_1", "1. a milk\n  [x] milk\n2. b milk\n- milk\nmilk"}});
  const Found found = index.Find("milk", 50);
  struct Want {
    model::LineKind kind;
    int depth;
    int64_t number;
    size_t labelBegin;
  };
  using enum model::LineKind;
  // The label begins after the indent and marker: "  [x] " is six bytes, so 6. Rows without a
  // number of their own carry 0.
  const Want want[] = {{Numbered, 0, 1, 3}, {Ticked, 1, 0, 6}, {Numbered, 0, 2, 3}, {Bullet, 0, 0, 2}, {Plain, 0, 0, 0}};
  ASSERT_EQ(found.Hits.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(found.Hits[i].Row);
    EXPECT_EQ(found.Hits[i].Kind, want[i].kind);
    EXPECT_EQ(found.Hits[i].Depth, want[i].depth);
    EXPECT_EQ(found.Hits[i].Number, want[i].number);
    EXPECT_EQ(found.Hits[i].LabelBegin, want[i].labelBegin);
  }
}

TEST(DayIndexFind, ASavedDayIsFoundAtOnceAndReplacesWhatWasThere) {
  DayIndex index;
  index.Put("2026-03-07", std::nullopt, {{"card_1", "old plan"}});
  index.Put("2026-03-07", std::nullopt, {{"card_1", "new plan"}});
  const Found found = index.Find("plan", 50);
  ASSERT_EQ(found.Hits.size(), 1u);
  EXPECT_EQ(found.Hits[0].Row, "new plan");
  EXPECT_TRUE(index.Find("old", 50).Hits.empty());
}

// The last argument is the code point where the hit used to begin. A match still at that place
// wins over an earlier one, as with the "Tea" at 0 in the first check; otherwise the first match
// in the text is taken.
TEST(LocateInText, FindsAHitAgainInTheCardAsItIsNow) {
  using Span = std::pair<int64_t, int64_t>;
  EXPECT_EQ(LocateInText("Tea\ntea time", "TEA", 4), Span(4, 7)) << "still where it was";
  EXPECT_EQ(LocateInText("more text\ntea", "tea", 4), Span(10, 13)) << "moved: the first";
  EXPECT_EQ(LocateInText("Ünïcode", "ÜNÏ", 0), Span(0, 3));
  EXPECT_EQ(LocateInText("coffee", "tea", 0), std::nullopt);
}

class DayIndexRefresh : public ::testing::Test {
 protected:
  void save(int day, const std::string& text) {
    storage::WorkspaceState state;
    state.Scale = 1;
    storage::SorvData card;
    card.ID = "card_1";
    card.Content = text;
    state.Cards.push_back(std::move(card));
    // A fatal assertion returns only from this helper, so after a failed save the calling test
    // carries on.
    ASSERT_TRUE(storage::SaveWorkspace(dates::DateTime::Local(2026, 3, day), std::move(state)));
  }
  std::filesystem::path fileOf(int day) const {
    return config.Days() / (dates::DateTime::Local(2026, 3, day).DayText() + ".sorvel");
  }

  app::testing::TempConfig config;
  DayIndex index;
};

TEST_F(DayIndexRefresh, ReadsOnlyWhatChangedAndForgetsWhatWentAway) {
  save(1, "dentist at 9");
  save(2, "dentist bill");
  save(3, "nothing");
  auto first = index.Refresh();
  ASSERT_TRUE(first) << first.error().Message;
  EXPECT_EQ(first->Read, 3u);
  EXPECT_EQ(daysOf(index.Find("DENTIST", 50)), (std::vector<std::string>{"2026-03-02", "2026-03-01"}));

  auto again = index.Refresh();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Read, 0u) << "nothing changed, so nothing is read";

  save(3, "dentist again");
  std::filesystem::remove(fileOf(1));
  // The temporary stream closes at the end of the statement, so the broken content is on disk
  // before the next refresh.
  std::ofstream(fileOf(2), std::ios::trunc) << "{ not a day";
  auto changed = index.Refresh();
  ASSERT_TRUE(changed);
  // Days 2 and 3 were both rewritten. The unreadable day 2 counts as read as well, while day 1 is
  // only dropped.
  EXPECT_EQ(changed->Read, 2u);
  EXPECT_EQ(changed->Unreadable, 1u);
  EXPECT_EQ(changed->Dropped, 1u);
  EXPECT_EQ(daysOf(index.Find("dentist", 50)), (std::vector<std::string>{"2026-03-03"}));
  // Day 2 still counts as a day although its old text no longer turns up in a search.
  EXPECT_EQ(index.DayCount(), 2u);
}

TEST_F(DayIndexRefresh, ASaveMadeAfterTheLastReadIsKept) {
  save(1, "draft");
  ASSERT_TRUE(index.Refresh());
  save(1, "final");
  // What the day store reports after its save: the new text with the new file's stamp.
  const dates::DateTime day = dates::DateTime::Local(2026, 3, 1);
  // Passing the new file's stamp along with the text is what lets the next refresh skip this day;
  // the stamp must be taken after the save.
  index.Put(day.DayText(), storage::StampDayFiles(std::span(&day, 1))->front(), {{"card_1", "final"}});
  auto refreshed = index.Refresh();
  ASSERT_TRUE(refreshed);
  EXPECT_EQ(refreshed->Read, 0u) << "the saved day's stamp is known already";
  EXPECT_EQ(index.Find("final", 50).Hits.size(), 1u);
}

}  // namespace
}  // namespace sorvel::search
