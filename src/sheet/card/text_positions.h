// A card's text is edited by positions: code points, with each byte that starts no well-formed
// sequence counting as one, so any bytes a day file holds can be walked and kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "unicode/utf8.h"

namespace sorvel::sheet::card {

// The code point at byte i and how many bytes its position spans.
inline std::pair<char32_t, size_t> DecodeAt(std::string_view s, size_t i) {
  const unicode::Decoded d = unicode::Decode(s, i);
  return {d.CodePoint, d.Valid ? d.Length : 1};
}

inline int64_t PositionCount(std::string_view s) {
  int64_t n = 0;
  for (size_t i = 0; i < s.size(); i += DecodeAt(s, i).second) ++n;
  return n;
}

// Byte offset of position `pos`, clamped to the text's end.
inline size_t ByteOffset(std::string_view s, int64_t pos) {
  size_t i = 0;
  for (; pos > 0 && i < s.size(); --pos) i += DecodeAt(s, i).second;
  return i;
}

inline std::u32string CodePoints(std::string_view s) {
  std::u32string points;
  for (size_t i = 0; i < s.size();) {
    const auto [point, length] = DecodeAt(s, i);
    points.push_back(point);
    i += length;
  }
  return points;
}

}  // namespace sorvel::sheet::card
