// Markdown that reads as the app shows the day: only the app's markers make list items, text that
// looks like Markdown stays text, every row keeps its line, and cards stand apart.
#include "app/export_markdown.h"

#include <gtest/gtest.h>

namespace sorvel::app {
namespace {

// Pins down the Markdown made by MarkdownLiteral, which escapes one row, and DayMarkdown, which
// writes a whole day. The first is checked row by row from a table. The other tests build a day in
// memory and compare the complete output, so every blank line and space of indent counts.
TEST(ExportMarkdown, TextThatLooksLikeMarkdownStaysLiteral) {
  struct Case {
    std::string row, markdown;
  };
  // A dot is escaped when it ends a leading number, as in "1. numbered", but not in "2026 was.
  // fine". One backslash is enough for "---", since the row is then no longer a rule. Leading
  // spaces become &nbsp; because four plain ones would start a code block.
  const Case cases[] = {
      {"* star", "\\* star"},
      {"+ plus", "\\+ plus"},
      {"1. numbered", "1\\. numbered"},
      {"12) numbered", "12\\) numbered"},
      {"2026 was. fine", "2026 was. fine"},
      {"# not a heading", "\\# not a heading"},
      {"> not a quote", "\\> not a quote"},
      {"---", "\\---"},
      {"===", "\\==="},
      {"```", "\\`\\`\\`"},
      {"**bold** _it_ ~~gone~~", "\\*\\*bold\\*\\* \\_it\\_ \\~\\~gone\\~\\~"},
      {"[link](x) <b>&amp; a|b", "\\[link\\](x) \\<b\\>\\&amp; a\\|b"},
      {"back\\slash", "back\\\\slash"},
      {"    four spaces", "&nbsp;&nbsp;&nbsp;&nbsp;four spaces"},
      {"caf\u00e9 \u2192 ok", "caf\u00e9 \u2192 ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkdownLiteral(c.row), c.markdown) << c.row;
}

TEST(ExportMarkdown, EveryMarkerRowsAndCardsReadAsTheAppShowsThem) {
  model::Day day;
  // Added before card_1 but lying lower (y 300 against 0), so the expected order must come from
  // position, not insertion.
  day.AddCard({"card_2", "second card", {0, 300, 90, 60}, 0, {}});
  day.AddCard({"card_1",
               "Shopping:\n"
               "* not a bullet\n"
               "[] milk\n"
               "[ ] bread\n"
               "[x] eggs\n"
               "  [>] call Ann  \n"
               "- note with *stars*\n"
               "a plain row after a bullet\n"
               "\n"
               "1. last row",
               {0, 0, 90, 60},
               0,
               {}});
  day.AddCard({"card_3", " \n\t", {0, 600, 90, 60}, 0, {}});  // nothing to read
  // The backslash after "Shopping:" is a hard break that keeps the next row on its own line. The
  // blank line after the list keeps the plain row from being read as part of the last item.
  EXPECT_EQ(DayMarkdown(day, "2026-12-16"),
            "# 2026-12-16\n"
            "\n"
            "Shopping:\\\n"
            "\\* not a bullet\n"
            "\n"
            "- [ ] milk\n"
            "- [ ] bread\n"
            "- [x] eggs\n"
            "      - \u2192 call Ann\n"  // indented, it nests
            "- note with \\*stars\\*\n"
            "\n"
            "a plain row after a bullet\n"
            "\n"
            "1. last row\n"
            "\n"
            "---\n"
            "\n"
            "second card\n");
}

TEST(ExportMarkdown, NumberedItemsAreAnOrderedListAndNestedLinesNest) {
  model::Day day;
  // Typed numbers 1, 1, 10 come out as 1, 2, 3, so "under ten" is indented by the three columns of
  // "3. ", not the four of "10. ". "first" sits at seven: three for "1. ", two for "- ", two for
  // the arrow and its space.
  day.AddCard({"card_1",
               "1. plan\n"
               "  - rooms\n"
               "    [x] hall\n"
               "  [>] call Ann\n"
               "    1. first\n"
               "    1. second\n"
               "1. pack\n"
               "10. ten\n"
               "  - under ten",
               {0, 0, 90, 60},
               0,
               {}});
  // Each nested item starts at its parent's text, so any Markdown reader nests it.
  EXPECT_EQ(DayMarkdown(day, "2026-12-16"),
            "# 2026-12-16\n"
            "\n"
            "1. plan\n"
            "   - rooms\n"
            "     - [x] hall\n"
            "   - \u2192 call Ann\n"
            "       1. first\n"
            "       2. second\n"
            "2. pack\n"
            "3. ten\n"
            "   - under ten\n");
}

}  // namespace
}  // namespace sorvel::app
