#include "system/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace sorvel::system {

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) ::close(int(handle_));
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

// Closing the only descriptor of the open file releases the flock.
InstanceLock::~InstanceLock() {
  if (handle_ >= 0) ::close(int(handle_));
}

std::expected<InstanceLock, LockError> InstanceLock::Acquire(const std::string& path) {
  // Close-on-exec, so that a program this process starts does not keep the lock after it quits.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return std::unexpected(LockError{"open " + path + ": " + std::strerror(errno), false});
  InstanceLock lock(fd);
  // flock rather than fcntl locks: those belong to the process, so a second lock taken by the
  // same process would succeed, and closing any descriptor of the file would drop them.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    const std::string reason = held ? "held by another running copy" : std::strerror(errno);
    return std::unexpected(LockError{"lock " + path + ": " + reason, held});
  }
  return lock;
}

}  // namespace sorvel::system
