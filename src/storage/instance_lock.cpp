#include "storage/instance_lock.h"

#include "storage/storage.h"

namespace sorvel::storage {
namespace {

constexpr std::string_view kLockFailed = "failed to lock storage directory: ";
constexpr std::string_view kLockFileName = "/.lock";

}  // namespace

std::expected<InstanceLock, InstanceLockError> AcquireInstanceLock() {
  auto folder = GetStoragePath();
  if (!folder) return std::unexpected(InstanceLockError{folder.error().Message});
  auto lock = system::InstanceLock::Acquire(*folder + std::string(kLockFileName));
  if (!lock) return std::unexpected(InstanceLockError{std::string(kLockFailed) + lock.error().Cause, lock.error().HeldByAnotherCopy});
  return std::move(*lock);
}

}  // namespace sorvel::storage
