#include "cards/caret_moves.h"

#include <algorithm>

#include "unicode/utf8.h"

namespace sorvel::cards {

namespace {

enum class CharClass { Space, Word, Other };

// Beyond ASCII, a character is taken for a letter or digit unless it lies in a block of
// punctuation and symbols; exact enough for word moves without a property table.
bool isWordChar(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if (c <= 0xBF) return c == 0xAA || c == 0xB5 || c == 0xBA;  // ª µ º among Latin-1's signs
  struct Range {
    char32_t First, Last;
  };
  constexpr Range notWords[] = {
      {0xD7, 0xD7},       {0xF7, 0xF7},       {0x2000, 0x2BFF},   {0x3000, 0x303F},   {0xFE30, 0xFE4F},
      {0xFF01, 0xFF0F},   {0xFF1A, 0xFF20},   {0xFF3B, 0xFF40},   {0xFF5B, 0xFF65},   {0x1F000, 0x1FAFF},
  };
  return std::ranges::none_of(notWords, [c](const Range& r) { return c >= r.First && c <= r.Last; });
}

CharClass classOf(char32_t c) {
  if (unicode::IsSpace(c)) return CharClass::Space;
  return isWordChar(c) ? CharClass::Word : CharClass::Other;
}

int64_t clampPos(std::u32string_view text, int64_t pos) { return std::clamp<int64_t>(pos, 0, text.size()); }

}  // namespace

int64_t LineStart(std::u32string_view text, int64_t pos) {
  pos = clampPos(text, pos);
  while (pos > 0 && text[pos - 1] != U'\n') --pos;
  return pos;
}

int64_t LineEnd(std::u32string_view text, int64_t pos) {
  pos = clampPos(text, pos);
  while (pos < int64_t(text.size()) && text[pos] != U'\n') ++pos;
  return pos;
}

int64_t WordBefore(std::u32string_view text, int64_t pos) {
  pos = clampPos(text, pos);
  while (pos > 0 && classOf(text[pos - 1]) == CharClass::Space) --pos;
  if (pos == 0) return 0;
  const CharClass run = classOf(text[pos - 1]);
  while (pos > 0 && classOf(text[pos - 1]) == run) --pos;
  return pos;
}

int64_t WordAfter(std::u32string_view text, int64_t pos) {
  pos = clampPos(text, pos);
  const auto n = int64_t(text.size());
  while (pos < n && classOf(text[pos]) == CharClass::Space) ++pos;
  if (pos == n) return n;
  const CharClass run = classOf(text[pos]);
  while (pos < n && classOf(text[pos]) == run) ++pos;
  return pos;
}

std::pair<int64_t, int64_t> WordAround(std::u32string_view text, int64_t pos) {
  pos = clampPos(text, pos);
  const auto n = static_cast<int64_t>(text.size());
  int64_t at = pos < n && text[pos] != U'\n' ? pos : pos - 1;
  // Just past a word's end the click meant the word, not the space after it.
  if (at == pos && pos > 0 && classOf(text[pos]) != CharClass::Word && classOf(text[pos - 1]) == CharClass::Word) at = pos - 1;
  if (at < 0 || text[at] == U'\n') return {pos, pos};
  const CharClass kind = classOf(text[at]);
  const auto same = [&](int64_t i) { return text[i] != U'\n' && classOf(text[i]) == kind; };
  int64_t begin = at, end = at + 1;
  while (begin > 0 && same(begin - 1)) --begin;
  while (end < n && same(end)) ++end;
  return {begin, end};
}

}  // namespace sorvel::cards
