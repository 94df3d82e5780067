/*
 * Reads a time of day from the front of a label, left to right, with an offset that the small
 * readers move past what they accept. A 12-hour reading, where asked for, is tried first; when no
 * am or pm stands alone after the digits, the 24-hour reading decides.
 */
#include "model/due_time.h"

#include <atomic>

namespace sorvel::model {
namespace {

std::atomic<bool> twelveHourClock{false};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads one or two digits at `at`, moving past them.
std::optional<int> readNumber(std::string_view text, size_t& at, size_t maxDigits) {
  int value = 0;
  const size_t start = at;
  while (at < text.size() && at - start < maxDigits && isDigit(text[at])) value = value * 10 + (text[at++] - '0');
  if (at == start) return std::nullopt;
  return value;
}

bool standsAlone(std::string_view text, size_t at) { return at == text.size() || text[at] == ' ' || text[at] == '\t'; }

// "am" or "pm" in either case at `at`, moving past it; whether it is pm.
std::optional<bool> readMeridiem(std::string_view text, size_t& at) {
  if (at + 2 > text.size()) return std::nullopt;
  const char first = static_cast<char>(text[at] | 0x20), second = static_cast<char>(text[at + 1] | 0x20);
  if ((first != 'a' && first != 'p') || second != 'm') return std::nullopt;
  at += 2;
  return first == 'p';
}

}  // namespace

void UseTwelveHourClock(bool twelveHour) { twelveHourClock = twelveHour; }

bool TwelveHourClock() { return twelveHourClock; }

std::optional<int> DueTime(std::string_view label, bool twelveHour) {
  size_t at = 0;
  const auto hour = readNumber(label, at, 2);
  if (!hour) return std::nullopt;
  std::optional<int> minute;
  if (at < label.size() && label[at] == ':') {
    ++at;
    const size_t start = at;
    minute = readNumber(label, at, 2);
    if (!minute || at - start != 2 || *minute > 59) return std::nullopt;
  }
  if (twelveHour) {
    // Works on a copy of the offset, so "9:30 pizza" fails here and the 24-hour reading below
    // still starts right after the digits.
    size_t after = at;
    if (after < label.size() && label[after] == ' ') ++after;
    if (const auto pm = readMeridiem(label, after); pm && standsAlone(label, after)) {
      if (*hour < 1 || *hour > 12) return std::nullopt;
      // Hour 12 counts as hour 0 of its half: "12am" gives 0 and "12:30pm" gives 750.
      return (*hour % 12 + (*pm ? 12 : 0)) * 60 + minute.value_or(0);
    }
  }
  // Without am or pm the minutes are required, so a label like "9 eggs" has no time.
  if (!minute || *hour > 23 || !standsAlone(label, at)) return std::nullopt;
  return *hour * 60 + *minute;
}

}  // namespace sorvel::model
