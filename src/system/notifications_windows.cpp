#include "system/notifications.h"

#include <windows.h>

#include <string_view>

namespace sorvel::system {

std::expected<std::unique_ptr<Notifier>, std::string> NewDesktopNotifier() {
  // Windows shows them through its notification centre, for a program registered with it; until
  // Sorvel is, reminders show in its window.
  return std::unexpected("desktop notifications are not made on Windows yet");
}

bool UsesTwelveHourClock() {
  wchar_t format[80];
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIMEFORMAT, format, 80) == 0) return false;
  // "h" is the hour of a 12-hour clock ("H" of a 24-hour one), "t" its AM or PM.
  const std::wstring_view time(format);
  return time.find(L'h') != std::wstring_view::npos || time.find(L't') != std::wstring_view::npos;
}

}  // namespace sorvel::system
