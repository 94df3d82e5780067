// Strict UTF-8 decoding and encoding. Header-only so the day-file writer's inner loop inlines it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvel::unicode {

inline constexpr char32_t kReplacement = U'\uFFFD';

struct Decoded {
  char32_t CodePoint;  // kReplacement when not Valid
  size_t Length;       // bytes of the sequence, or of the maximal subpart when not Valid (>= 1)
  bool Valid;
};

// The code point at s[at] (at < s.size()). Only well-formed sequences are valid: no overlongs,
// no surrogates, nothing past U+10FFFF. An ill-formed one reports the length of its maximal
// subpart (the longest prefix that could still begin a well-formed sequence); callers choose
// between one U+FFFD per subpart (skip Length) and one per byte (skip 1).
constexpr Decoded Decode(std::string_view s, size_t at = 0) {
  const unsigned b = static_cast<unsigned char>(s[at]);
  if (b < 0x80) return {b, 1, true};
  size_t length;
  unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  char32_t cp;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2, cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, cp = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;  // overlong
    if (b == 0xED) hi = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, cp = b & 0x07;
    if (b == 0xF0) lo = 0x90;  // overlong
    if (b == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    return {kReplacement, 1, false};
  }
  const size_t available = s.size() - at;
  for (size_t k = 1; k < length; ++k) {
    if (k == available) return {kReplacement, k, false};
    const unsigned c = static_cast<unsigned char>(s[at + k]);
    if (c < lo || c > hi) return {kReplacement, k, false};
    cp = (cp << 6) | (c & 0x3F);
    lo = 0x80, hi = 0xBF;
  }
  return {cp, length, true};
}

// Writes cp as UTF-8 (1 to 4 bytes) and returns the end. A surrogate or a value past U+10FFFF is
// written as U+FFFD, so the output always decodes.
constexpr char* Encode(char32_t cp, char* out) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

inline std::string Encode(char32_t cp) {
  char buf[4];
  return std::string(buf, Encode(cp, buf));
}

inline void Append(std::string& out, char32_t cp) {
  char buf[4];
  out.append(buf, Encode(cp, buf));
}

// Unicode white space (the White_Space property), which card lines are trimmed of.
inline bool IsSpace(char32_t c) {
  switch (c) {
    case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return (c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A);
  }
}

}  // namespace sorvel::unicode
