// The scalar texts of the day file: 32-bit floats, JSON strings and numbers, written and read
// exactly as the file format fixes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvel::storage {

// Longest text WriteFloat32 produces ("-1.1754944e-38" and the like), rounded up.
inline constexpr size_t kMaxFloat32Text = 24;

// The shortest decimal text that reads back to the same finite 32-bit float: plain notation for
// magnitudes from 1e-6 up to 1e21 (no decimal point for whole values), exponent notation outside
// (1e-7, 1.5e+21), "-0" for negative zero. Returns the end of the text.
char* WriteFloat32(char* out, float value);
std::string FormatFloat32(float value);

// `text` as a JSON string literal, quotes included: the escapes JSON requires (\n \r \t \b \f in
// short form, other control characters as \u00xx), < > & as \u003c \u003e \u0026, U+2028 and
// U+2029 escaped, and each byte that is not valid UTF-8 as \ufffd. Writes at most
// 6 * text.size() + 2 bytes.
char* WriteJsonString(char* out, std::string_view text);
std::string QuoteJsonString(std::string_view text);

// Each byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string RepairUtf8(std::string_view text);

// Decodes the inside of a JSON string literal (between the quotes; valid UTF-8) into `out`.
// Escaped lone surrogates become U+FFFD. False on a bad escape or a raw control character.
bool UnescapeJsonString(std::string_view raw, std::string& out);

enum class NumberKind { Invalid, Integer, Real };
// Whether `text` is exactly one JSON number, and whether it is an integer literal (no fraction,
// no exponent).
NumberKind ClassifyNumber(std::string_view text);

// A JSON number rounded to the nearest 32-bit float; numbers too small for a float round to
// (signed) zero, numbers too large for one are refused.
std::optional<float> ParseFloat32(std::string_view number);
// A JSON integer literal within the signed 64-bit range.
std::optional<int64_t> ParseInt64(std::string_view number);

}  // namespace sorvel::storage
