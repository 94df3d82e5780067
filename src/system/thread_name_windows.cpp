#include <windows.h>

#include "system/thread.h"
#include "system/windows_calls.h"

namespace sorvel::system {

// Windows 10 1607 and later have the call; it is looked up so the program still starts on older
// systems.
void NameCurrentThread(const char* name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto setDescription = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (setDescription != nullptr) setDescription(::GetCurrentThread(), Widen(name).c_str());
}

}  // namespace sorvel::system
