/*
 * Folds text one code point at a time and converts between code point indexes and byte offsets.
 * Folding may change how many bytes a letter takes, so positions are carried between folded and
 * original text as code point counts.
 */
#include "search/case_fold.h"

#include "system/lower_case.h"
#include "unicode/utf8.h"

namespace sorvel::search {
namespace {

char32_t foldCodePoint(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  return system::LowerCase(c);
}

size_t codePointLength(std::string_view text, size_t at) {
  return static_cast<unsigned char>(text[at]) < 0x80 ? 1 : unicode::Decode(text, at).Length;
}

}  // namespace

std::string FoldCase(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      folded.push_back(static_cast<char>(foldCodePoint(byte)));
      ++at;
      continue;
    }
    const unicode::Decoded decoded = unicode::Decode(text, at);
    unicode::Append(folded, foldCodePoint(decoded.CodePoint));
    at += decoded.Length;
  }
  return folded;
}

size_t CountCodePoints(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); at += codePointLength(text, at)) ++count;
  return count;
}

// Walks from the start, so the cost grows with the index. In "aéb", index 2 passes one byte and
// then two, giving byte 3.
size_t ByteOfCodePoint(std::string_view text, size_t index) {
  size_t at = 0;
  for (; at < text.size() && index > 0; --index) at += codePointLength(text, at);
  return at;
}

}  // namespace sorvel::search
