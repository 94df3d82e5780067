#include <stdlib.h>

#include <filesystem>

#include "environment.h"

namespace sorvel::test_support {
namespace {

// UTF-8 to UTF-16 and back without the system's headers: std::filesystem::path converts for us.
std::wstring widen(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

std::string narrow(const std::wstring& utf16) {
  const std::u8string utf8 = std::filesystem::path(utf16).u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace

std::optional<std::string> GetVariable(const char* name) {
  if (const wchar_t* value = ::_wgetenv(widen(name).c_str())) return narrow(value);
  return std::nullopt;
}

// _wputenv_s keeps the C runtime's copy and the system's in step; an empty value removes the name.
void SetVariable(const char* name, const std::optional<std::string>& value) {
  ::_wputenv_s(widen(name).c_str(), value ? widen(*value).c_str() : L"");
}

const char* VariableOf(system::UserFolder folder) {
  return folder == system::UserFolder::Configuration ? "APPDATA" : "LOCALAPPDATA";
}

}  // namespace sorvel::test_support
