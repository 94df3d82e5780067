// One running copy per storage folder: two copies saving the same days would overwrite each other's
// edits, so a second start finds the folder locked and stops.
#pragma once

#include <expected>
#include <string>

#include "system/instance_lock.h"

namespace sorvel::storage {

// Why the lock was not taken: the failed step's fixed text and its cause, as with Error.
struct InstanceLockError {
  std::string Message;
  bool HeldByAnotherCopy = false;  // another running copy has it; the caller should not start
};

// Held for as long as this copy runs; destroying it (or the process ending, however it ends)
// releases the lock.
using InstanceLock = system::InstanceLock;

// Takes the lock on "<storage folder>/.lock" without waiting, creating the folder (as
// GetStoragePath does) and the file (mode 0644 less the umask) if missing.
std::expected<InstanceLock, InstanceLockError> AcquireInstanceLock();

}  // namespace sorvel::storage
