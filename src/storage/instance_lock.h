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

// Takes the storage folder's lock, the file `lockFile` (made with mode 0644 less the umask if
// missing), without waiting. The lock is this machine's alone, so it lives apart from the folder,
// which a sync tool may share: a lock file that earlier versions kept in the folder (".lock") is
// removed when no copy holds it, and counts as held by another copy when one does.
std::expected<InstanceLock, InstanceLockError> AcquireInstanceLock(const std::string& lockFile);

}  // namespace sorvel::storage
