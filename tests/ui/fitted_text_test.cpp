// Text cut to a width: whole when it fits, else the longest start that fits with its ellipsis,
// cut between code points, and nothing when not even the ellipsis fits.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/text.h"
#include "ui/fitted_text.h"
#include "unicode/utf8.h"

namespace sorvel::ui {
namespace {

constexpr float Size = 12;

float widthOf(const std::string& text) { return toolkit::MeasureText(text, Size, {}).Width; }

bool wholeCodePoints(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const unicode::Decoded decoded = unicode::Decode(text, at);
    if (!decoded.Valid) return false;
    at += decoded.Length;
  }
  return true;
}

TEST(FittedText, KeepsTheLongestStartThatFitsWithItsEllipsis) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"Latin", "09:00 Standup with the whole team"},
      {"two-byte letters", "\u00e9t\u00e9 \u00e0 la f\u00eate de l'\u00e9cole"},
      {"four-byte emoji", "\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const float whole = widthOf(c.text);
    EXPECT_EQ(FittedWithEllipsis(c.text, whole, Size), c.text) << "a text that fits stays whole";

    const float width = whole / 2;
    const std::string cut = FittedWithEllipsis(c.text, width, Size);
    ASSERT_TRUE(cut.ends_with("\u2026")) << cut;
    const std::string kept = cut.substr(0, cut.size() - std::string("\u2026").size());
    ASSERT_TRUE(c.text.starts_with(kept)) << cut;
    EXPECT_TRUE(wholeCodePoints(kept)) << "cut between code points: " << cut;
    EXPECT_LE(widthOf(cut), width + 0.5f);
    // One code point more would not have fitted.
    const size_t next = kept.size() + unicode::Decode(c.text, kept.size()).Length;
    EXPECT_GT(widthOf(c.text.substr(0, next) + "\u2026"), width - 0.5f);
  }
  EXPECT_EQ(FittedWithEllipsis("09:00 Standup", widthOf("\u2026") / 2, Size), "") << "not even the ellipsis fits";
}

}  // namespace
}  // namespace sorvel::ui
