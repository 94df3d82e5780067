#include "another_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "child_process_windows.h"
#include "system/instance_lock.h"

namespace sorvel::system {
namespace {

constexpr char kLockVariable[] = "SORVEL_TEST_LOCK";

std::wstring widened(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  wide.resize(size_t(::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), int(wide.size())) - 1));
  return wide;
}

// The child's half. Its exit status tells, as the other platform's forked child's does.
TEST(InstanceLockChild, TakesTheLockTheEnvironmentNames) {
  const char* path = std::getenv(kLockVariable);
  if (path == nullptr) GTEST_SKIP() << "the child half of the one-copy lock's test";
  std::_Exit(InstanceLock::Acquire(path) ? 0 : 1);
}

}  // namespace

std::optional<DWORD> RunChildTest(const char* test, const std::wstring& arguments, const wchar_t* variable,
                                  const std::string& value) {
  wchar_t program[MAX_PATH];
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(program) + L"\" --gtest_filter=" + widened(test) + L" " + arguments;
  if (variable != nullptr) ::SetEnvironmentVariableW(variable, widened(value).c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  const bool started = ::CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &child);
  if (variable != nullptr) ::SetEnvironmentVariableW(variable, nullptr);
  if (!started) return std::nullopt;
  ::WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 1;
  ::GetExitCodeProcess(child.hProcess, &status);
  ::CloseHandle(child.hThread);
  ::CloseHandle(child.hProcess);
  return status;
}

bool AnotherProcessTakesLock(const std::string& path) {
  return RunChildTest("InstanceLockChild.TakesTheLockTheEnvironmentNames", L"", L"SORVEL_TEST_LOCK", path) == DWORD{0};
}

}  // namespace sorvel::system
