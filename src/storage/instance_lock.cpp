/*
 * Takes the lock at the caller's path after first checking the storage folder for an older lock
 * file, whose holder also counts as a running copy.
 */
#include "storage/instance_lock.h"

#include "storage/storage.h"
#include "system/files.h"

namespace sorvel::storage {
namespace {

constexpr std::string_view kLockFailed = "failed to lock storage directory: ";
constexpr std::string_view kFolderLockName = "/.lock";

std::unexpected<InstanceLockError> failed(const system::LockError& error) {
  return std::unexpected(InstanceLockError{std::string(kLockFailed) + error.Cause, error.HeldByAnotherCopy});
}

}  // namespace

std::expected<InstanceLock, InstanceLockError> AcquireInstanceLock(const std::string& lockFile) {
  if (auto folder = FindStoragePath()) {
    const std::string old = *folder + std::string(kFolderLockName);
    if (system::Stat(old)) {
      // A copy of an earlier version still running on the folder holds this one.
      auto held = system::InstanceLock::Acquire(old);
      // Only a lock held elsewhere ends the attempt; any other failure here falls through to the
      // main lock.
      if (!held && held.error().HeldByAnotherCopy) return failed(held.error());
      // Removed while `held` is still in scope, before the main lock is tried.
      if (held) system::Remove(old);
    }
  }
  auto lock = system::InstanceLock::Acquire(lockFile);
  if (!lock) return failed(lock.error());
  return std::move(*lock);
}

}  // namespace sorvel::storage
