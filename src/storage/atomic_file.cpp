#include "storage/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace sorvel::storage {
namespace {

constexpr size_t kWritebackBytes = 1 << 20;
// As many as the kernel follows in one path lookup.
constexpr int kMaxSymlinkHops = 40;
// A clash of random names is next to impossible; a folder that refuses every name is not.
constexpr int kTemporaryNameAttempts = 8;
// Past this many taken names something other than a clash of times is wrong.
constexpr int kMaxFreeNameAttempts = 1000;
constexpr std::string_view kTemporaryMark = ".tmp-";

// The file a write of `path` replaces: the path itself, or for a symlink the end of its chain
// (which need not exist yet), so that the link stays and the rename stays within one folder.
std::expected<std::string, std::string> finalTarget(std::string path) {
  for (int hops = 0;; ++hops) {
    char link[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
    if (n < 0) {
      if (errno == EINVAL || errno == ENOENT) return path;  // not a link, or nothing there yet
      return std::unexpected(SystemCause("readlink", path));
    }
    if (hops == kMaxSymlinkHops || static_cast<size_t>(n) == sizeof link) {
      errno = hops == kMaxSymlinkHops ? ELOOP : ENAMETOOLONG;
      return std::unexpected(SystemCause("readlink", path));
    }
    const std::string_view target(link, static_cast<size_t>(n));
    path = target.starts_with('/') ? std::string(target)
                                   : path.substr(0, path.rfind('/') + 1) + std::string(target);
  }
}

// A name of its own for every write, so that two running copies saving the same day never write
// into one temporary file.
std::expected<std::string, std::string> temporaryName(const std::string& target) {
  uint64_t random = 0;
  if (::getentropy(&random, sizeof random) != 0) {
    return std::unexpected(std::string("getentropy: ") + std::strerror(errno));
  }
  char hex[16];
  char* end = std::to_chars(hex, hex + sizeof hex, random, 16).ptr;
  return target + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::string(hex, end);
}

// The writing process of a temporary file's name, "....tmp-<pid>-<hex>"; nullopt for any other name.
std::optional<pid_t> writerOf(std::string_view name) {
  const size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || name.find(".sorvel") == std::string_view::npos) return std::nullopt;
  const std::string_view rest = name.substr(mark + kTemporaryMark.size());
  pid_t pid = 0;
  const auto [pidEnd, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  if (error != std::errc() || pid <= 0 || pidEnd == rest.data() + rest.size() || *pidEnd != '-') return std::nullopt;
  const std::string_view hex(pidEnd + 1, rest.data() + rest.size());
  if (hex.empty() || hex.find_first_not_of("0123456789abcdef") != std::string_view::npos) return std::nullopt;
  return pid;
}

bool runs(pid_t pid) { return pid != ::getpid() && !(::kill(pid, 0) != 0 && errno == ESRCH); }

}  // namespace

std::string SystemCause(std::string_view op, const std::string& path) {
  return std::string(op) + " " + path + ": " + std::strerror(errno);
}

void SyncDirectoryOf(const std::string& path) {
  const std::string dir = path.substr(0, path.rfind('/'));
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (created_ && !committed_) ::unlink(temp_.c_str());
}

bool AtomicFile::Write(std::string_view piece) {
  if (!created_ && !open()) return false;
  while (!piece.empty()) {
    const ssize_t n = ::write(fd_, piece.data(), piece.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      writeError_ = SystemCause("write", temp_);
      return false;
    }
    piece.remove_prefix(static_cast<size_t>(n));
    written_ += static_cast<size_t>(n);
  }
#ifdef __linux__
  // Start writing back what is there, so the disk works while the rest is being encoded and the
  // flush at the end has less to wait for.
  if (written_ - kicked_ >= kWritebackBytes) {
    ::sync_file_range(fd_, static_cast<off_t>(kicked_), static_cast<off_t>(written_ - kicked_),
                      SYNC_FILE_RANGE_WRITE);
    kicked_ = written_;
  }
#endif
  return true;
}

std::optional<std::string> AtomicFile::flush() {
  if (!writeError_.empty()) return writeError_;
  if (!created_ && !open()) return writeError_;
  // The old mode was given at creation, where the umask may have narrowed it.
  if (keptMode_ && ::fchmod(fd_, *keptMode_) != 0) return SystemCause("chmod", temp_);
  if (::fsync(fd_) != 0) return SystemCause("sync", temp_);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return SystemCause("close", temp_);
  return std::nullopt;
}

std::optional<std::string> AtomicFile::Replace(const std::function<void(const std::string& target)>& beforeReplace) {
  if (auto cause = flush()) return cause;
  if (beforeReplace) beforeReplace(target_);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return SystemCause("rename " + temp_ + " to", target_);
  committed_ = true;
  SyncDirectoryOf(target_);
  return std::nullopt;
}

std::expected<std::string, std::string> AtomicFile::PlaceUnderFreeName(std::string_view extension) {
  if (auto cause = flush()) return std::unexpected(*cause);
  const std::string base = target_.substr(0, target_.size() - extension.size());
  auto placed = storage::PlaceUnderFreeName(base, extension, "rename " + temp_ + " to",
                                            [this](const std::string& name) { return MoveWithoutReplacing(temp_, name); });
  if (!placed) return placed;
  committed_ = true;
  SyncDirectoryOf(*placed);
  return placed;
}

bool AtomicFile::open() {
  auto target = finalTarget(path_);
  if (!target) {
    writeError_ = target.error();
    return false;
  }
  target_ = std::move(*target);
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0) keptMode_ = old.st_mode & 07777;
  // The old file's mode from the start, so a private day is never readable by others meanwhile.
  const mode_t createMode = keptMode_.value_or(0666);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    auto name = temporaryName(target_);
    if (!name) {
      writeError_ = name.error();
      return false;
    }
    temp_ = std::move(*name);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (fd_ >= 0) {
      created_ = true;
      return true;
    }
    if (errno != EEXIST) break;
  }
  writeError_ = SystemCause("open", temp_);
  return false;
}

int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) {
    // A folder cannot be linked: checking first is the best there is without the kernel's help.
    struct stat taken {};
    if (::lstat(to.c_str(), &taken) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }
  // A link never replaces an existing name; the old name is then dropped.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  if (::unlink(from.c_str()) != 0) {
    const int cause = errno;
    ::unlink(to.c_str());
    return cause;
  }
  return 0;
}

std::expected<std::string, std::string> PlaceUnderFreeName(const std::string& base, std::string_view extension,
                                                          std::string_view op,
                                                          const std::function<int(const std::string&)>& place) {
  for (int n = 1;; ++n) {
    const std::string name = (n == 1 ? base : base + "-" + std::to_string(n)) + std::string(extension);
    const int result = place(name);
    if (result == 0) return name;
    errno = result;
    if (result != EEXIST || n >= kMaxFreeNameAttempts) return std::unexpected(SystemCause(op, name));
  }
}

std::expected<int, std::string> RemoveLeftoverTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    if (errno == ENOENT) return 0;
    return std::unexpected(SystemCause("open", folder));
  }
  int removed = 0;
  std::string failure;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) failure = SystemCause("readdir", folder);
      break;
    }
    const auto writer = writerOf(entry->d_name);
    if (!writer || runs(*writer)) continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) {
      ++removed;
    } else if (errno != ENOENT && failure.empty()) {
      failure = SystemCause("unlink", folder + "/" + entry->d_name);
    }
  }
  ::closedir(dir);
  if (!failure.empty()) return std::unexpected(failure);
  return removed;
}

}  // namespace sorvel::storage
