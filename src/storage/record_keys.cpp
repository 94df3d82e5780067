/*
 * Finds which of a record's member names a key read from a file means, exact spelling before
 * letter case.
 */
#include "storage/record_keys.h"

namespace sorvel::storage {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    // Only ASCII letters are folded.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

size_t MatchField(std::span<const std::string_view> keys, std::string_view key, size_t hint) {
  // A hint past the last field is allowed and simply skipped.
  if (hint < keys.size() && keys[hint] == key) return hint;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) return i;
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    if (equalsIgnoringCase(keys[i], key)) return i;
  }
  return kNoField;
}

}  // namespace sorvel::storage
