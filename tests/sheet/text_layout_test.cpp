// A card's text laid out in rows: wrapped at words, long words broken, items indented under their
// label, and every position on some row.
#include "sheet/card/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/card/measures.h"
#include "theme/theme.h"
#include "toolkit/text.h"

namespace sorvel::sheet::card {
namespace {

TEST(CardTextLayout, WrapsAtWordsBreaksLongWordsAndIndentsUnderTheLabel) {
  auto theme = theme::NewSorvelTheme();
  const float space = toolkit::MeasureText(" ", RowTextSize, {}, *theme).Width;
  const float word = toolkit::MeasureText("abcd", RowTextSize, {}, *theme).Width;
  struct Case {
    std::string text;
    float width;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"abcd abcd abcd", 2 * word + space + 1, {"abcd abcd ", "abcd"}},
      {"abcd abcd abcd", 3 * word + 2 * space + 1, {"abcd abcd abcd"}},
      // Spaces hang past the edge rather than start a row.
      {"abcd   abcd", word + 1, {"abcd   ", "abcd"}},
      {"abcdabcdabcd", word + 1, {"abcd", "abcd", "abcd"}},
      {"[] abcd abcd", CheckLabelX + word + 1, {"abcd ", "abcd"}},
      {"a\nabcd abcd", word + 1, {"a", "abcd ", "abcd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CardTextLayout layout = LayOutCardText(c.text, c.width, *theme);
    std::vector<std::string> got;
    for (const VisualRow& row : layout.Rows) got.push_back(row.Text);
    EXPECT_EQ(got, c.want);
    for (const VisualRow& row : layout.Rows) {
      EXPECT_EQ(row.Stops.size(), size_t(row.End - row.Begin + 1));
      EXPECT_EQ(row.X, layout.Lines[row.Line].Kind == model::LineKind::Plain ? 0 : CheckLabelX);
    }
    // Every position is shown on some row, in order.
    for (size_t i = 1; i < layout.Rows.size(); ++i) EXPECT_GE(layout.Rows[i].Begin, layout.Rows[i - 1].End);
  }
}

}  // namespace
}  // namespace sorvel::sheet::card
