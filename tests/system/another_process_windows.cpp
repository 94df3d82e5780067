#include "another_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "system/instance_lock.h"

namespace sorvel::system {
namespace {

constexpr wchar_t kLockVariable[] = L"SORVEL_TEST_LOCK";
constexpr char kChildTest[] = "InstanceLockChild.TakesTheLockTheEnvironmentNames";

std::wstring widened(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  wide.resize(size_t(::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), int(wide.size())) - 1));
  return wide;
}

// What the child runs: this test program started again for this test alone. Its exit status
// tells, as the other platform's forked child's does.
TEST(InstanceLockChild, TakesTheLockTheEnvironmentNames) {
  const char* path = std::getenv("SORVEL_TEST_LOCK");
  if (path == nullptr) GTEST_SKIP() << "the child half of the one-copy lock's test";
  std::_Exit(InstanceLock::Acquire(path) ? 0 : 1);
}

}  // namespace

// The test program itself, started for the child's test: its exit status says.
bool AnotherProcessTakesLock(const std::string& path) {
  wchar_t program[MAX_PATH];
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(program) + L"\" --gtest_filter=" + widened(kChildTest);
  ::SetEnvironmentVariableW(kLockVariable, widened(path).c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  const bool started = ::CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &child);
  ::SetEnvironmentVariableW(kLockVariable, nullptr);
  if (!started) return false;
  ::WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 1;
  ::GetExitCodeProcess(child.hProcess, &status);
  ::CloseHandle(child.hThread);
  ::CloseHandle(child.hProcess);
  return status == 0;
}

}  // namespace sorvel::system
