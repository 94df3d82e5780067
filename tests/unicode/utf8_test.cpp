// The strict decoder's verdict at the boundaries of each sequence length, and the encoder's.
#include "unicode/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvel::unicode {
namespace {

// For malformed input, length is the number of bytes to skip before decoding resumes, and
// codePoint is the replacement character.
struct DecodeCase {
  std::string bytes;
  char32_t codePoint;
  size_t length;
  bool valid;
};

TEST(Utf8, DecodeAcceptsWellFormedAndMeasuresMaximalSubparts) {
  constexpr char32_t R = kReplacement;
  // The zero byte needs the counting constructor, because a plain literal would end at it and give
  // an empty string. The split literal before "b" stops the hex escape from swallowing that letter
  // as another digit.
  const DecodeCase cases[] = {
      {std::string(1, '\0'), 0, 1, true},
      {"\x7f", 0x7F, 1, true},
      {"\xc2\x80", 0x80, 2, true},
      {"\xdf\xbf", 0x7FF, 2, true},
      {"\xe0\xa0\x80", 0x800, 3, true},
      {"\xed\x9f\xbf", 0xD7FF, 3, true},
      {"\xee\x80\x80", 0xE000, 3, true},
      {"\xef\xbf\xbf", 0xFFFF, 3, true},
      {"\xf0\x90\x80\x80", 0x10000, 4, true},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4, true},
      {"\xe2\x82\xac" "x", 0x20AC, 3, true},  // stops at the sequence's end
      {"\x80", R, 1, false},                  // lone continuation
      {"\xc0\xaf", R, 1, false},              // overlong lead bytes
      {"\xc1\xbf", R, 1, false},
      {"\xe0\x9f\xbf", R, 1, false},          // overlong three-byte form
      {"\xf0\x8f\xbf\xbf", R, 1, false},      // overlong four-byte form
      {"\xed\xa0\x80", R, 1, false},          // surrogate
      {"\xf4\x90\x80\x80", R, 1, false},      // past U+10FFFF
      {"\xf5\x80\x80\x80", R, 1, false},
      {"\xff", R, 1, false},
      {"\xe2\x82", R, 2, false},              // cut at the end
      {"\xf0\x9f\x98", R, 3, false},
      {"\xe2\x82" "b", R, 2, false},          // broken by an ASCII byte
      {"\xf0\x9f\xe2\x82\xac", R, 2, false},  // broken by the next lead byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    // A bad sequence is as long as the part that could still begin a valid one. F0 9F followed by
    // E2 gives 2, while E0 9F gives 1, since E0 must be followed by A0 to BF.
    const Decoded d = Decode(c.bytes);
    EXPECT_EQ(d.CodePoint, c.codePoint);
    EXPECT_EQ(d.Length, c.length);
    EXPECT_EQ(d.Valid, c.valid);
  }
}

TEST(Utf8, DecodeReadsAtAnOffsetWithoutLookingPastTheEnd) {
  // The two-byte character starts at index 1: C3 A9 carries the bits 3 << 6 | 0x29, which is 0xE9.
  // Index 3 holds a three-byte lead with nothing after it, so it is invalid with length 1.
  const std::string s = "a\xc3\xa9\xe2";
  EXPECT_EQ(Decode(s, 1).CodePoint, U'\u00e9');
  EXPECT_EQ(Decode(s, 1).Length, 2u);
  EXPECT_FALSE(Decode(s, 3).Valid);
  EXPECT_EQ(Decode(s, 3).Length, 1u);
}

TEST(Utf8, EncodeWritesScalarValuesAndReplacesTheRest) {
  // Both ends of each encoded length are covered. The surrogate limits and the first value past
  // 0x10FFFF must come out as EF BF BD, the encoding of U+FFFD.
  const struct {
    char32_t codePoint;
    std::string bytes;
  } cases[] = {
      {U'A', "A"},
      {0x80, "\xc2\x80"},
      {0x7FF, "\xdf\xbf"},
      {0x800, "\xe0\xa0\x80"},
      {0xD7FF, "\xed\x9f\xbf"},
      {0xE000, "\xee\x80\x80"},
      {0xFFFF, "\xef\xbf\xbf"},
      {0x10000, "\xf0\x90\x80\x80"},
      {0x10FFFF, "\xf4\x8f\xbf\xbf"},
      {0xD800, "\xef\xbf\xbd"},
      {0xDFFF, "\xef\xbf\xbd"},
      {0x110000, "\xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.codePoint));
    EXPECT_EQ(Encode(c.codePoint), c.bytes);
    // Starting from a string that is not empty shows that Append keeps what is already there.
    std::string appended = "x";
    Append(appended, c.codePoint);
    EXPECT_EQ(appended, "x" + c.bytes);
  }
}

}  // namespace
}  // namespace sorvel::unicode
