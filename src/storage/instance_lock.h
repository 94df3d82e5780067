// One running copy per storage folder: two copies saving the same days would overwrite each other's
// edits, so a second start finds the folder locked and stops.
#pragma once

#include <expected>
#include <string>

namespace sorvel::storage {

// Why the lock was not taken: the failed step's fixed text and its cause, as with Error.
struct InstanceLockError {
  std::string Message;
  bool HeldByAnotherCopy = false;  // another running copy has it; the caller should not start
};

// Held for as long as this copy runs; destroying it (or the process ending, however it ends)
// releases the lock.
class InstanceLock {
 public:
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  ~InstanceLock();

 private:
  friend std::expected<InstanceLock, InstanceLockError> AcquireInstanceLock();
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_;
};

// Takes the lock on "<storage folder>/.lock" without waiting, creating the folder (as
// GetStoragePath does) and the file (mode 0644 less the umask) if missing.
std::expected<InstanceLock, InstanceLockError> AcquireInstanceLock();

}  // namespace sorvel::storage
