// This test program started again for one test alone, for what only another process can show.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace sorvel::system {

// Runs `test` ("Suite.Name") in a child with `arguments` after the filter and `variable` set to
// `value` in its environment; the child's exit status, or none when it could not start.
std::optional<DWORD> RunChildTest(const char* test, const std::wstring& arguments, const wchar_t* variable = nullptr,
                                  const std::string& value = {});

}  // namespace sorvel::system
