// The card-text reader: how each line reads (kind and label), where lines start, and the rewrite
// that ticks or clears one line.
#include "model/card_text.h"

#include <gtest/gtest.h>

namespace sorvel::model {
namespace {

TEST(CardText, EachLineReadsAsACardShowsIt) {
  struct Case {
    std::string line;
    LineKind kind;
    std::string label;
  };
  using enum LineKind;
  const Case cases[] = {
      {"[] buy milk", Unticked, "buy milk"},
      {"[ ] call", Unticked, "call"},
      {"[x] done", Ticked, "done"},
      {"[X] done", Ticked, "done"},
      {"  - item \t", Bullet, "item"},
      {"\u3000[x] wide\u00a0", Ticked, "wide"},  // white space beyond ASCII trims too
      {"[] [ ] x", Unticked, "x"},
      {"[x] [X] y", Ticked, "y"},
      {"- [] a bullet", Bullet, "[] a bullet"},
      {" [>] carried on ", Carried, "carried on"},
      {"[>] ", Carried, ""},
      {"[>]x", Plain, "[>]x"},
      {"[] ", Unticked, ""},  // an empty item: its marker's space is the trailing white space
      {"[x] \t", Ticked, ""},
      // The space belongs to the marker.
      {"[]", Plain, "[]"},
      {"[]item", Plain, "[]item"},
      {"[x]task", Plain, "[x]task"},
      {"-item", Plain, "-item"},
      {"- ", Bullet, ""},  // an empty bullet, as an empty item
      {"-", Plain, "-"},
      {"  indented \t", Plain, "indented"},
      {"1. one", Numbered, "one"},
      {"  12. twelve", Numbered, "twelve"},
      {"3. ", Numbered, ""},
      {"1.x", Plain, "1.x"},
      {"1) x", Plain, "1) x"},
      {"1234567890. x", Plain, "1234567890. x"},  // too long to be a number
      {" \t\r", Plain, ""},
      {"\xff[] x", Plain, "\xff[] x"},  // a stray byte is no white space
      {"[] x\xff ", Unticked, "x\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    const CardLine read = ReadCardLine(c.line, 3);
    EXPECT_EQ(read.Kind, c.kind);
    EXPECT_EQ(read.Label, c.label);
    EXPECT_EQ(read.Text, c.line);
    EXPECT_EQ(read.Offset, 3u);
  }
}

TEST(CardText, NestingAndNumbersReadAsTheCardShowsThem) {
  // A run's first number is the one typed; its next items at the same depth count on, across
  // nested lines; another kind of line at its depth, or a blank line, ends it.
  const std::string text =
      "3. a\n"
      "  - nested\n"
      "\t1. deeper\n"
      "\t7. deeper\n"
      "1. b\n"
      "    note\n"
      "9. c\n"
      "[] item\n"
      "1. d\n"
      "\n"
      "5. e";
  struct Want {
    LineKind kind;
    int depth;
    int64_t number;
  };
  using enum LineKind;
  const std::vector<Want> want = {{Numbered, 0, 3}, {Bullet, 1, 0},   {Numbered, 1, 1}, {Numbered, 1, 2},
                                  {Numbered, 0, 4}, {Plain, 2, 0},    {Numbered, 0, 5}, {Unticked, 0, 0},
                                  {Numbered, 0, 1}, {Plain, 0, 0},    {Numbered, 0, 5}};
  const std::vector<CardLine> lines = ReadCardLines(text);
  ASSERT_EQ(lines.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("line " + std::string(lines[i].Text));
    EXPECT_EQ(lines[i].Kind, want[i].kind);
    EXPECT_EQ(lines[i].Depth, want[i].depth);
    EXPECT_EQ(lines[i].Number, want[i].number);
  }
}

TEST(CardText, ReturnContinuesAListWithItsIndentAndNextMarker) {
  const std::pair<std::string, std::string> cases[] = {
      {"[x] done", "[] "},   {"  [>] on", "  [] "}, {"\t- b", "\t- "},
      {"1. a\n2. b", "3. "}, {"plain", ""},         {"  9. ", "  10. "},
  };
  for (const auto& [text, want] : cases) {
    EXPECT_EQ(ContinuedMarker(ReadCardLines(text).back()), want) << text;
  }
}

TEST(CardText, LinesSplitAtEveryLineFeed) {
  struct Case {
    std::string text;
    std::vector<std::pair<size_t, std::string>> lines;  // offset, bytes
  };
  const Case cases[] = {
      {"", {{0, ""}}},
      {"a\n", {{0, "a"}, {2, ""}}},
      {"[] one\r\n\n- two", {{0, "[] one\r"}, {8, ""}, {9, "- two"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    std::vector<std::pair<size_t, std::string>> got;
    for (const CardLine& line : ReadCardLines(c.text)) got.emplace_back(line.Offset, line.Text);
    EXPECT_EQ(got, c.lines);
  }
  EXPECT_EQ(ReadCardLines("[] one\r\nx")[0].Kind, LineKind::Unticked) << "a carriage return is trailing white space";
}

TEST(CardText, TickingRewritesOnlyItsLineMarker) {
  struct Case {
    std::string text;
    int64_t line;
    bool ticked;
    std::string want;
  };
  const Case cases[] = {
      {"first\n    [ ] call mom  \n  last ", 1, true, "first\n    [x] call mom\n  last "},  // its nesting stays
      {"[X] call", 0, false, "[] call"},
      {"[] [x] both", 0, true, "[x] [x] both"},  // only the first marker goes
      {"[] ", 0, true, "[x] "},
      {"[x] ", 0, false, "[] "},
      {"  [>] carried ", 0, false, "  [] carried"},  // a carried item ticked or cleared by hand keeps its text
      {"[x]task", 0, false, "[] task"},
      {"[]task", 0, true, "[x] task"},
      {"plain", 0, true, "[x] "},  // a line without a marker keeps nothing
      {"a\n", 1, true, "a\n[x] "},
      {"a\nb", 2, true, "a\nb"},
      {"a\nb", -1, true, "a\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\" line " + std::to_string(c.line));
    EXPECT_EQ(WithLineTicked(c.text, c.line, c.ticked), c.want);
  }
}

TEST(CardText, ACarriedItemKeepsItsLabel) {
  for (const std::string line : {"[] call Ann", "  [ ] call Ann \t"}) {
    const std::string text = CarriedLine(ReadCardLine(line));  // the line read views it
    const CardLine carried = ReadCardLine(text);
    EXPECT_EQ(carried.Kind, LineKind::Carried) << line;
    EXPECT_EQ(carried.Text, "[>] call Ann") << line;
  }
}

}  // namespace
}  // namespace sorvel::model
