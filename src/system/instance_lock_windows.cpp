#include "system/instance_lock.h"

#include <windows.h>

#include <utility>

#include "system/files.h"
#include "system/windows_calls.h"

namespace sorvel::system {
namespace {

HANDLE handleOf(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (handle_ != -1) ::CloseHandle(handleOf(handle_));
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

// Closing the handle, as the system does for a process that ends however it ends, drops its locks.
InstanceLock::~InstanceLock() {
  if (handle_ != -1) ::CloseHandle(handleOf(handle_));
}

std::expected<InstanceLock, LockError> InstanceLock::Acquire(const std::string& path) {
  // Not inherited, so that a program this process starts does not keep the lock after it quits.
  const HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::unexpected(LockError{Describe("open", path, LastError()), false});
  InstanceLock lock(reinterpret_cast<intptr_t>(file));
  // A byte range locked through one handle is refused to every other handle, in this process too.
  OVERLAPPED whole{};
  if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
    const DWORD error = ::GetLastError();
    const bool held = error == ERROR_LOCK_VIOLATION;
    const std::string reason = held ? "held by another running copy" : ErrorOf(error).message();
    return std::unexpected(LockError{"lock " + ShownPath(path) + ": " + reason, held});
  }
  return lock;
}

}  // namespace sorvel::system
