#include "system/lower_case.h"

#include <windows.h>

namespace sorvel::system {

// The invariant locale maps every script and never the Turkish dotless i of a user's locale.
char32_t LowerCase(char32_t c) {
  wchar_t units[2];
  int length = 1;
  if (c >= 0x10000) {
    units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    length = 2;
  } else {
    units[0] = static_cast<wchar_t>(c);
  }
  wchar_t lower[2];
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, units, length, lower, 2, nullptr, nullptr, 0) != length)
    return c;
  if (length == 2) return 0x10000 + ((char32_t(lower[0]) - 0xD800) << 10) + (char32_t(lower[1]) - 0xDC00);
  return lower[0];
}

}  // namespace sorvel::system
