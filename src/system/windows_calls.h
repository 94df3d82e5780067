// What the Win32 calls of this module share: UTF-8 text turned into UTF-16 at the call and back,
// paths in the form that reaches past MAX_PATH, and the thread's last error as an error_code.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace sorvel::system {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
// Code points (as decoded text hands them over) in UTF-16, those past U+FFFF as surrogate pairs.
std::wstring Widen(std::span<const uint32_t> codePoints);

// `path` for a Win32 call: separators made "\", and a path too long for MAX_PATH made full and
// given the "\\?\" prefix that lifts the limit.
std::wstring WidePath(const std::string& path);

// A Win32 error as the error_code callers compare with std::errc: the common file errors as their
// POSIX names and texts, as on every other system, any other one (a file another program holds
// open, say) with the system's own text.
std::error_code ErrorOf(DWORD error);
inline std::error_code LastError() { return ErrorOf(::GetLastError()); }

// Closes the handle when it goes.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  ~Handle() { close(); }
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

 private:
  void close() {
    if (*this) ::CloseHandle(handle_);
  }
  HANDLE handle_;
};

}  // namespace sorvel::system
