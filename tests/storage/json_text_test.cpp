// Protects the scalar texts of the day file: the exact float text, the escapes written into
// strings, and the decoding of escapes and numbers when reading.
#include "storage/json_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace sorvel::storage {
namespace {

// Checks the scalar layer under the day file's JSON in both directions. FormatFloat32 and
// QuoteJsonString are compared with exact texts; UnescapeJsonString, ClassifyNumber, ParseFloat32
// and ParseInt64 with exact values and refusals. Floats are compared by their bits where they are
// parsed, and a seeded random run holds ParseFloat32 against std::from_chars.
TEST(JsonText, Float32IsShortestWithPlainAndExponentRanges) {
  struct Case {
    float value;
    const char* text;
  };
  // The text is the shortest that reads back as the same float: 123456789 is stored as 123456792,
  // and 123456790 is enough to find it again. Exponents start at 1e21 going up and below 1e-6
  // going down.
  const Case cases[] = {
      {30.0f, "30"},
      {-12.5f, "-12.5"},
      {0.1f, "0.1"},
      {0.3f, "0.3"},
      {1e-7f, "1e-7"},
      {1e-10f, "1e-10"},
      {1.5e21f, "1.5e+21"},
      {1e21f, "1e+21"},
      {1e20f, "100000000000000000000"},
      {1e-6f, "0.000001"},
      {-1.5e-6f, "-0.0000015"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {16777216.0f, "16777216"},
      {123456789.0f, "123456790"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {-std::numeric_limits<float>::min(), "-1.1754944e-38"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat32(c.value), c.text) << c.text;
}

TEST(JsonText, StringEscapes) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"plain text /", R"("plain text /")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"<b> & </b>", R"("\u003cb\u003e \u0026 \u003c/b\u003e")"},
      {"\u2028|\u2029", R"("\u2028|\u2029")"},
      {"é€😀\u2027", "\"é€😀\u2027\""},
      {"a\xff" "b", R"("a\ufffdb")"},
      {"a\xe2\x82" "b", R"("a\ufffd\ufffdb")"},          // truncated sequence
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},        // an encoded surrogate
      {"\xc0\xaf", R"("\ufffd\ufffd")"},                  // overlong
      {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // beyond U+10FFFF
      {"\xe2\x80", R"("\ufffd\ufffd")"},                  // cut at the end
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteJsonString(c.in), c.out) << c.out;
}

TEST(JsonText, UnescapesStrings) {
  struct Case {
    std::string raw;
    std::string text;
  };
  const Case cases[] = {
      {R"(a\"b\\c\/d)", "a\"b\\c/d"},
      {R"(\n\r\t\b\f)", "\n\r\t\b\f"},
      {R"(\u00e9\u20AC\ud83d\ude00)", "é€😀"},
      {R"(\u003c\u2028)", "<\u2028"},
      {R"(x\ud800y)", "x\uFFFDy"},              // lone high surrogate
      {R"(\udc00)", "\uFFFD"},                 // lone low surrogate
      {R"(\ud800\u0041)", "\uFFFDA"},          // high surrogate followed by no low one
      {R"(\ud800\ud800\udc00)", "\uFFFD\U00010000"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The old content shows that the result replaces the string and is not appended, also when the
    // raw text is empty.
    std::string out = "stale";
    EXPECT_TRUE(UnescapeJsonString(c.raw, out)) << c.raw;
    EXPECT_EQ(out, c.text) << c.raw;
  }
  std::string out;
  // Among these are a raw tab, which JSON allows only in escaped form, and a lone backslash with
  // nothing after it.
  for (const std::string bad : {R"(\q)", R"(\u12)", R"(\u12g4)", "a\tb", "\\", R"(\x41)"}) {
    EXPECT_FALSE(UnescapeJsonString(bad, out)) << bad;
  }
}

TEST(JsonText, ClassifiesNumbers) {
  // The kind follows from the spelling alone: 9223372036854775808 is one past the int64 range and
  // still an Integer. ParseInt64 is what refuses it.
  for (const char* text : {"0", "-0", "7", "-123", "9223372036854775808"}) {
    EXPECT_EQ(ClassifyNumber(text), NumberKind::Integer) << text;
  }
  for (const char* text : {"0.5", "-1.0", "1e3", "1E+3", "2.5e-3"}) {
    EXPECT_EQ(ClassifyNumber(text), NumberKind::Real) << text;
  }
  for (const char* text : {"", "-", "01", "+1", ".5", "1.", "1e", "1e+", "0x10", "NaN", "Infinity",
                           "1 ", "--1", "1.5.2"}) {
    EXPECT_EQ(ClassifyNumber(text), NumberKind::Invalid) << text;
  }
}

TEST(JsonText, Float32ParsingRoundsOnceToNearest) {
  const float onePlusUlp = std::nextafter(1.0f, 2.0f);
  struct Case {
    const char* text;
    float value;
  };
  const Case cases[] = {
      {"0.1", 0.1f},
      {"16777217", 16777216.0f},  // a tie goes to even
      {"16777219", 16777220.0f},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      {"1e-45", std::numeric_limits<float>::denorm_min()},
      // Just above the midpoint of 1 and the next float. Rounding through a double first would
      // land exactly on the midpoint and go down to 1.
      {"1.00000005960464477539062500001", onePlusUlp},
      {"1e-50", 0.0f},
      {"0e999999999999", 0.0f},
  };
  for (const Case& c : cases) {
    const auto value = ParseFloat32(c.text);
    ASSERT_TRUE(value) << c.text;
    // Comparing bits tells 0 from -0, which == would treat as equal.
    EXPECT_EQ(std::bit_cast<uint32_t>(*value), std::bit_cast<uint32_t>(c.value)) << c.text;
  }
  const auto negativeTiny = ParseFloat32("-1e-50");
  ASSERT_TRUE(negativeTiny);
  EXPECT_TRUE(*negativeTiny == 0 && std::signbit(*negativeTiny));

  // The value decides, not the exponent: 0.0001e43 is 1e39 and too large, while 0e999999999999
  // above is plain zero.
  for (const char* text : {"3.5e38", "-3.5e38", "1e39", "0.0001e43", "1e99999999999999999999"}) {
    EXPECT_FALSE(ParseFloat32(text)) << text;
  }
}

// Short plain decimals take a quicker way than other numbers; it must land on the same float.
TEST(JsonText, Float32ParsingOfShortDecimalsMatchesTheFullConversion) {
  std::mt19937 rng(11);
  for (int i = 0; i < 200'000; ++i) {
    // Even rounds reach up to 16777217, one past 2^24, where floats stop holding every integer;
    // odd rounds stay below 100000 for short numbers.
    const uint32_t mantissa = rng() % (i % 2 == 0 ? (1u << 24) + 2 : 100'000);
    const int fraction = int(rng() % 12);
    std::string digits = std::to_string(mantissa);
    if (fraction > 0) {
      // Pads with zeros so that a digit stays before the point: 7 with three decimals becomes
      // 0007, then 0.007.
      digits.insert(0, size_t(std::max(0, fraction + 1 - int(digits.size()))), '0');
      digits.insert(digits.size() - size_t(fraction), ".");
    }
    const std::string text = (rng() % 2 == 0 ? "-" : "") + digits;
    float expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto value = ParseFloat32(text);
    ASSERT_TRUE(value) << text;
    ASSERT_EQ(std::bit_cast<uint32_t>(*value), std::bit_cast<uint32_t>(expected)) << text;
  }
}

TEST(JsonText, Int64ParsingKeepsTheFullRange) {
  EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(ParseInt64("-0"), 0);
  EXPECT_FALSE(ParseInt64("9223372036854775808"));
  EXPECT_FALSE(ParseInt64("-9223372036854775809"));
}

}  // namespace
}  // namespace sorvel::storage
