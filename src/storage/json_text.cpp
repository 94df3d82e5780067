/*
 * Turns floats and strings into JSON text and reads such text back, keeping no state between
 * calls. The Write functions fill a buffer the caller has sized and return the end of the text,
 * with no terminator and no bounds check; FormatFloat32 and QuoteJsonString supply a buffer that
 * fits. ClassifyNumber checks JSON's number grammar, while ParseFloat32 and ParseInt64 only
 * convert and let forms such as 01 through, so a token is to be classified before it is converted.
 */
#include "storage/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "unicode/utf8.h"

namespace sorvel::storage {
namespace {

// Bytes below 0x80 that a string cannot carry as they are.
constexpr bool needsEscape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&';
}

char* writeLiteral(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits after "\u" at raw[i], or -1.
int32_t hex4(std::string_view raw, size_t i) {
  if (i + 4 > raw.size()) return -1;
  int32_t v = 0;
  for (size_t k = 0; k < 4; ++k) {
    const int h = hexValue(raw[i + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

char* WriteFloat32(char* out, float value) {
  // Both zeros compare equal to 0, so only the sign bit tells them apart. Infinity and NaN must
  // not come here: their text has no exponent to take apart below.
  if (value == 0) return writeLiteral(out, std::signbit(value) ? "-0" : "0");
  // The shortest digits come from the exponent form; the plain form is laid out from them, since
  // a plain to_chars would print a large whole float's exact digits (100000002004087734272
  // rather than 100000000000000000000).
  char sci[kMaxFloat32Text];
  char* const sciEnd = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
  const char* e = std::find(sci, sciEnd, 'e');
  int exponent = 0;
  // from_chars reads a minus but refuses a plus, so a plus is stepped over: 1.5e+21 gives 21,
  // 1e-07 gives -7.
  std::from_chars(e + 1 + (e[1] == '+'), sciEnd, exponent);

  const float magnitude = std::fabs(value);
  if (magnitude < 1e-6f || magnitude >= 1e21f) {
    // 1e-07 is written 1e-7.
    out = writeLiteral(out, std::string_view(sci, static_cast<size_t>(e - sci)));
    out = writeLiteral(out, exponent < 0 ? "e-" : "e+");
    // Writing the number afresh, without its sign, drops the padding zero. A float's exponent has
    // at most two digits, so four bytes are enough.
    return std::to_chars(out, out + 4, exponent < 0 ? -exponent : exponent).ptr;
  }

  const char* p = sci;
  if (*p == '-') *out++ = *p++;
  char digits[12];
  size_t count = 0;
  for (; p != e; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  if (exponent < 0) {
    out = writeLiteral(out, "0.");
    // One zero for each place between the point and the first digit: 1.5e-04 gets three and
    // becomes 0.00015.
    for (int i = -1; i > exponent; --i) *out++ = '0';
    return writeLiteral(out, std::string_view(digits, count));
  }
  const size_t whole = static_cast<size_t>(exponent) + 1;
  // Digits that end at or before the units place are filled up with zeros: 1e+20 has one digit and
  // 21 places, so 20 zeros follow.
  if (count <= whole) {
    out = writeLiteral(out, std::string_view(digits, count));
    for (size_t i = count; i < whole; ++i) *out++ = '0';
    return out;
  }
  // At least one digit is left for the fraction here: 1.2325e+02 has five digits, three of them
  // whole, and becomes 123.25.
  out = writeLiteral(out, std::string_view(digits, whole));
  *out++ = '.';
  return writeLiteral(out, std::string_view(digits + whole, count - whole));
}

std::string FormatFloat32(float value) {
  char buf[kMaxFloat32Text];
  return std::string(buf, WriteFloat32(buf, value));
}

char* WriteJsonString(char* out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  *out++ = '"';
  size_t i = 0;
  while (i < n) {
    size_t run = i;
    while (run < n && s[run] < 0x80 && !needsEscape(s[run])) ++run;
    if (run > i) {
      std::memcpy(out, s + i, run - i);
      out += run - i;
      i = run;
      if (i == n) break;
    }
    const unsigned char c = s[i];
    if (c < 0x80) {
      *out++ = '\\';
      switch (c) {
        case '"': *out++ = '"'; break;
        case '\\': *out++ = '\\'; break;
        case '\n': *out++ = 'n'; break;
        case '\r': *out++ = 'r'; break;
        case '\t': *out++ = 't'; break;
        case '\b': *out++ = 'b'; break;
        case '\f': *out++ = 'f'; break;
        default:
          out = writeLiteral(out, "u00");
          *out++ = kHex[c >> 4];
          *out++ = kHex[c & 0xF];
      }
      ++i;
      continue;
    }
    const unicode::Decoded d = unicode::Decode(text, i);
    const size_t len = d.Length;
    if (!d.Valid) {
      out = writeLiteral(out, "\\ufffd");
      // Only one byte is skipped, so a valid character right behind a bad byte is kept.
      ++i;
    } else if (len == 3 && c == 0xE2 && s[i + 1] == 0x80 && (s[i + 2] == 0xA8 || s[i + 2] == 0xA9)) {
      // U+2028 and U+2029 end lines in JavaScript.
      out = writeLiteral(out, s[i + 2] == 0xA8 ? "\\u2028" : "\\u2029");
      i += 3;
    } else {
      std::memcpy(out, s + i, len);
      out += len;
      i += len;
    }
  }
  *out++ = '"';
  return out;
}

std::string QuoteJsonString(std::string_view text) {
  std::string out;
  out.resize_and_overwrite(6 * text.size() + 2, [&](char* p, size_t) {
    return static_cast<size_t>(WriteJsonString(p, text) - p);
  });
  return out;
}

std::string RepairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unicode::Decoded d = unicode::Decode(text, i);
    if (!d.Valid) {
      out += kReplacement;
      ++i;
    } else {
      out.append(text.data() + i, d.Length);
      i += d.Length;
    }
  }
  return out;
}

bool UnescapeJsonString(std::string_view raw, std::string& out) {
  // raw must not view out's own bytes, which are given up here. After a false return out holds
  // what was decoded before the fault.
  out.clear();
  size_t i = 0;
  while (i < raw.size()) {
    size_t run = i;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and pass
    // for control characters.
    while (run < raw.size() && raw[run] != '\\' && static_cast<unsigned char>(raw[run]) >= 0x20) {
      ++run;
    }
    out.append(raw.data() + i, run - i);
    i = run;
    if (i == raw.size()) break;
    if (raw[i] != '\\') return false;  // a raw control character
    if (i + 1 >= raw.size()) return false;
    const char e = raw[i + 1];
    i += 2;
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        int32_t cp = hex4(raw, i);
        if (cp < 0) return false;
        i += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          // The second escape is only looked at here; unless it is a low surrogate, i stays before
          // it and the loop decodes or refuses it by itself.
          const int32_t low = i + 1 < raw.size() && raw[i] == '\\' && raw[i + 1] == 'u'
                                  ? hex4(raw, i + 2)
                                  : -1;
          if (low >= 0xDC00 && low <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
          } else {
            cp = 0xFFFD;  // a lone high surrogate; what follows is read on its own
          }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          cp = 0xFFFD;
        }
        unicode::Append(out, static_cast<char32_t>(cp));
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

NumberKind ClassifyNumber(std::string_view t) {
  size_t i = 0;
  const size_t n = t.size();
  if (i < n && t[i] == '-') ++i;
  if (i == n) return NumberKind::Invalid;
  // Nothing but a fraction or exponent may follow a leading zero; in 01 the 1 is left over and the
  // last line refuses it.
  if (t[i] == '0') {
    ++i;
  } else if (t[i] >= '1' && t[i] <= '9') {
    while (i < n && isDigit(t[i])) ++i;
  } else {
    return NumberKind::Invalid;
  }
  // The form decides, not the value: 1.0 and 1e2 are Real.
  NumberKind kind = NumberKind::Integer;
  if (i < n && t[i] == '.') {
    ++i;
    if (i == n || !isDigit(t[i])) return NumberKind::Invalid;
    while (i < n && isDigit(t[i])) ++i;
    kind = NumberKind::Real;
  }
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    if (i == n || !isDigit(t[i])) return NumberKind::Invalid;
    while (i < n && isDigit(t[i])) ++i;
    kind = NumberKind::Real;
  }
  return i == n ? kind : NumberKind::Invalid;
}

namespace {

// A plain decimal of at most 24 significant bits and 10 fraction digits, the form most coordinates
// take: its mantissa and the power of ten are both exact floats, so one correctly rounded division
// gives the nearest float, as a full conversion would.
std::optional<float> parseShortDecimal(std::string_view number) {
  static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  const bool negative = number.starts_with('-');
  uint32_t mantissa = 0;
  int wholeDigits = 0;
  int fractionDigits = -1;
  for (size_t i = negative ? 1 : 0; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.' && fractionDigits < 0 && wholeDigits > 0) {
      fractionDigits = 0;
      continue;
    }
    // Tested before multiplying, so the mantissa cannot overflow: from 1677721 it reaches 16777219
    // at most, which the check after the loop then refuses.
    if (!isDigit(c) || mantissa > (1u << 24) / 10) return std::nullopt;
    mantissa = mantissa * 10 + uint32_t(c - '0');
    if (fractionDigits < 0) ++wholeDigits;
    else if (++fractionDigits > 10) return std::nullopt;
  }
  // Nullopt means only that the full conversion must take the text.
  if (wholeDigits == 0 || fractionDigits == 0 || mantissa > (1u << 24)) return std::nullopt;
  const float magnitude = float(mantissa) / kPowersOfTen[std::max(fractionDigits, 0)];
  return negative ? -magnitude : magnitude;
}

}  // namespace

std::optional<float> ParseFloat32(std::string_view number) {
  if (auto value = parseShortDecimal(number)) return value;
  float value = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars also reads inf and nan, which are refused here.
  if (ec == std::errc{} && ptr == number.data() + number.size() && std::isfinite(value)) {
    return value;
  }
  if (ec != std::errc::result_out_of_range) return std::nullopt;
  // Out of range: decide between overflow (refused) and underflow (zero) by the decimal exponent
  // of the first non-zero digit.
  const bool negative = number.starts_with('-');
  if (negative) number.remove_prefix(1);
  const size_t ePos = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, ePos);
  int64_t exponent = 0;
  if (ePos != std::string_view::npos) {
    std::string_view e = number.substr(ePos + 1);
    const bool eNegative = e.starts_with('-');
    if (e.starts_with('-') || e.starts_with('+')) e.remove_prefix(1);
    for (char c : e) {
      // The cap keeps a very long exponent from overflowing and is still far beyond a float's
      // range.
      exponent = std::min<int64_t>(exponent * 10 + (c - '0'), int64_t{1} << 40);
    }
    if (eNegative) exponent = -exponent;
  }
  const size_t point = mantissa.find('.');
  const size_t intDigits = point == std::string_view::npos ? mantissa.size() : point;
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return negative ? -0.0f : 0.0f;
  // Position of the leading digit relative to the units place.
  const int64_t lead = first < intDigits ? static_cast<int64_t>(intDigits - first - 1)
                                         : -static_cast<int64_t>(first - intDigits);
  // A number out of range is far from 1 in either direction, so the sign of its decimal place
  // tells which: 1e50 gives 0 + 50 and is refused, 0.001e-60 gives -3 - 60 and becomes zero.
  if (lead + exponent > 0) return std::nullopt;
  return negative ? -0.0f : 0.0f;
}

std::optional<int64_t> ParseInt64(std::string_view number) {
  int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The whole text must be used up, so 12.0 and 1e3 are refused.
  if (ec != std::errc{} || ptr != number.data() + number.size()) return std::nullopt;
  return value;
}

}  // namespace sorvel::storage
