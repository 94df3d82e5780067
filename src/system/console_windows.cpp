#include "system/console.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace sorvel::system {
namespace {

bool Redirected(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

UINT parentCodePage = 0;

}  // namespace

void UseParentConsole() {
  const bool outRedirected = Redirected(STD_OUTPUT_HANDLE), errRedirected = Redirected(STD_ERROR_HANDLE);
  if (outRedirected && errRedirected) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  // Every text inside is UTF-8; the console is the parent's, so it gets its own code page back.
  parentCodePage = GetConsoleOutputCP();
  if (SetConsoleOutputCP(CP_UTF8)) std::atexit([] { SetConsoleOutputCP(parentCodePage); });
  // Unbuffered: the C runtime here buffers a line-buffered stream whole.
  if (!outRedirected && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (!errRedirected && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace sorvel::system
