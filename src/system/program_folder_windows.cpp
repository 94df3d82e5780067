#include "system/program_folder.h"

#include "system/files.h"
#include "system/windows_calls.h"

namespace sorvel::system {

std::string ProgramFolder() {
  // The call cuts a path too long for the buffer short, so the buffer grows until it fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::string program = Narrow(path);
  const size_t name = NameStart(program);
  return name == 0 ? std::string() : program.substr(0, name - 1);
}

}  // namespace sorvel::system
