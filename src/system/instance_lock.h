// A lock on a file that one process at a time holds, for as long as it runs: however the process
// ends, the lock goes with it.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace sorvel::system {

struct LockError {
  std::string Cause;               // "<step> <path>: <reason>"
  bool HeldByAnotherCopy = false;  // another running process has it
};

class InstanceLock {
 public:
  // Takes the lock on `path` without waiting, making the file (mode 0644 less the umask) if
  // missing. A second lock of the same file in the same process is refused too.
  static std::expected<InstanceLock, LockError> Acquire(const std::string& path);
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  ~InstanceLock();

 private:
  // The platform's descriptor or handle of the lock file; -1 is none on both.
  explicit InstanceLock(intptr_t handle) : handle_(handle) {}
  intptr_t handle_;
};

}  // namespace sorvel::system
