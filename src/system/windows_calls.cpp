/*
 * Converts between the program's UTF-8 text and error codes and what Win32 uses. Widen and Narrow
 * translate text, and WidePath builds on Widen to make paths that may pass the old length limit.
 * ErrorOf turns Win32 error numbers into errno values, so callers can compare with std::errc as on
 * Linux.
 */
#include "system/windows_calls.h"

#include <cerrno>

namespace sorvel::system {

std::wstring Widen(std::string_view utf8) {
  // The call fails on a length of 0, so empty text is answered here.
  if (utf8.empty()) return {};
  // This call only measures. The length is passed explicitly, so no terminating null is counted,
  // and without flags malformed bytes become U+FFFD instead of failing the call.
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(size_t(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
  return wide;
}

std::wstring Widen(std::span<const uint32_t> codePoints) {
  std::wstring wide;
  for (const uint32_t c : codePoints) {
    // Beyond 16 bits a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, whose upper bits
    // give 0xD83D and lower ten 0xDE00.
    if (c >= 0x10000) {
      wide.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      wide.push_back(static_cast<wchar_t>(c));
    }
  }
  return wide;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(size_t(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

std::wstring WidePath(const std::string& path) {
  std::wstring wide = Widen(path);
  for (wchar_t& c : wide) {
    // Under the long-path prefix Windows no longer takes '/' for a separator, so it is replaced
    // first.
    if (c == L'/') c = L'\\';
  }
  // Short enough for every call (a folder's limit is the lower), or given its prefix already.
  if (wide.size() < 248 || wide.starts_with(LR"(\\?\)") || wide.starts_with(LR"(\\.\)")) return wide;
  // The prefix also turns off the resolving of "." and "..", so the full path is made first.
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  full.resize(::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr));
  // A share such as \\server\share\a swaps its two backslashes for the prefix, giving
  // \\?\UNC\server\share\a; C:\a becomes \\?\C:\a.
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}

std::error_code ErrorOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return {ENOENT, std::generic_category()};
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return {EEXIST, std::generic_category()};
    case ERROR_ACCESS_DENIED: return {EACCES, std::generic_category()};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return {ENOSPC, std::generic_category()};
    case ERROR_DIRECTORY: return {ENOTDIR, std::generic_category()};
    case ERROR_DIR_NOT_EMPTY: return {ENOTEMPTY, std::generic_category()};
    case ERROR_NOT_SAME_DEVICE: return {EXDEV, std::generic_category()};
    case ERROR_FILENAME_EXCED_RANGE: return {ENAMETOOLONG, std::generic_category()};
    // POSIX readlink reports EINVAL for a file that is not a link, and finalTarget in
    // replacing_file.cpp reads that value so.
    case ERROR_NOT_A_REPARSE_POINT:
    case ERROR_INVALID_PARAMETER: return {EINVAL, std::generic_category()};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return {ENOMEM, std::generic_category()};
    case ERROR_TOO_MANY_OPEN_FILES: return {EMFILE, std::generic_category()};
    // Other numbers keep their Windows value in the system category, so message() still gives the
    // system's text.
    default: return {int(error), std::system_category()};
  }
}

}  // namespace sorvel::system
