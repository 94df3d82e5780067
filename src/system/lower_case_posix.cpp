#include "system/lower_case.h"

#include <clocale>
#include <cwctype>

namespace sorvel::system {
namespace {

// The C.UTF-8 locale maps the whole of Unicode, unlike the one the program may be started in.
locale_t unicodeLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  return locale;
}

}  // namespace

char32_t LowerCase(char32_t c) {
  const locale_t locale = unicodeLocale();
  return locale ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale)) : c;
}

}  // namespace sorvel::system
