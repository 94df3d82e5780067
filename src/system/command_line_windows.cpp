/*
 * Splits the process's UTF-16 command line and narrows each argument to UTF-8, falling back to
 * main's own arguments, unconverted, when the split fails and returns null.
 */
#include "system/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "system/windows_calls.h"

namespace sorvel::system {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> arguments;
  arguments.reserve(size_t(count));
  for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace sorvel::system
