/*
 * Implements the file, folder and process calls on Linux system calls, turning errno into error
 * codes that callers can word. File owns one descriptor, with -1 for none, and its moves, Close
 * and destructor together see that it is closed once. Reads and writes retry when a signal
 * interrupts them. Renaming without replacing asks the kernel first and falls back to slower steps
 * where that is not supported.
 */
#include "system/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <limits>
#include <utility>


namespace sorvel::system {
namespace {

// Call this before anything else that may set errno, cleanup included, or the cause is lost.
std::error_code lastError() { return {errno, std::system_category()}; }
std::error_code unlessFailed(int result) { return result == 0 ? std::error_code() : lastError(); }

FileKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Folder;
  if (S_ISLNK(mode)) return FileKind::Link;
  if (S_ISFIFO(mode)) return FileKind::NamedPipe;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
  return FileKind::Other;
}

FileInfo infoOf(const struct stat& st) {
  // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
  // Seconds and nanoseconds become one count: 2 s and 5 ns give 2,000,000,005.
  return {kindOf(st.st_mode), static_cast<unsigned>(st.st_mode & 07777),
          {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
           static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec}};
}

}  // namespace

bool IsAbsolutePath(std::string_view path) { return path.starts_with('/'); }

// Without a separator rfind gives npos, the largest size_t, and adding 1 wraps it to 0, so the
// whole path is the name. For "/a/b" the result is 3.
size_t NameStart(std::string_view path) { return path.rfind('/') + 1; }

std::string ShownPath(std::string_view path) { return std::string(path); }

std::expected<FileInfo, std::error_code> Stat(const std::string& path, Links links) {
  struct stat st {};
  const int result = links == Links::Follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (result != 0) return std::unexpected(lastError());
  return infoOf(st);
}

std::expected<std::string, std::error_code> ReadLink(const std::string& path) {
  char link[PATH_MAX];
  const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
  if (n < 0) return std::unexpected(lastError());
  // readlink cuts a long target short without an error, so a completely filled buffer may hold
  // only part of it and is refused. It adds no terminating zero either, hence the explicit length
  // below.
  if (static_cast<size_t>(n) == sizeof link) return std::unexpected(std::make_error_code(std::errc::filename_too_long));
  return std::string(link, static_cast<size_t>(n));
}

std::error_code Rename(const std::string& from, const std::string& to) {
  return unlessFailed(::rename(from.c_str(), to.c_str()));
}

std::error_code RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  // These two mean that the file system or the kernel does not know the request, so the steps
  // below take over. Other errors, such as a taken name, are the real answer.
  if (errno != EINVAL && errno != ENOSYS) return lastError();
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return lastError();
  if (S_ISDIR(st.st_mode)) {
    // A folder cannot be linked: checking first is the best there is without the kernel's help.
    struct stat taken {};
    if (::lstat(to.c_str(), &taken) == 0) return std::make_error_code(std::errc::file_exists);
    if (errno != ENOENT) return lastError();
    return Rename(from, to);
  }
  // A link never replaces an existing name; the old name is then dropped.
  if (::link(from.c_str(), to.c_str()) != 0) return lastError();
  if (::unlink(from.c_str()) != 0) {
    // Saved before the next unlink can overwrite errno. That unlink takes the new name back, so
    // that a failed rename does not leave the file under both names.
    const std::error_code cause = lastError();
    ::unlink(to.c_str());
    return cause;
  }
  return {};
}

std::error_code Link(const std::string& from, const std::string& to, Links links) {
  // Without the flag linkat links a symlink itself, not the file it leads to.
  const int flags = links == Links::Follow ? AT_SYMLINK_FOLLOW : 0;
  return unlessFailed(::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags));
}

std::error_code Remove(const std::string& path) { return unlessFailed(::unlink(path.c_str())); }

std::error_code MakeFolder(const std::string& path, unsigned mode) {
  return unlessFailed(::mkdir(path.c_str(), static_cast<mode_t>(mode)));
}

std::error_code SetMode(const std::string& path, unsigned mode) {
  return unlessFailed(::chmod(path.c_str(), static_cast<mode_t>(mode)));
}

void SyncFolderOf(const std::string& path) {
  const std::string dir = path.substr(0, NameStart(path) - 1);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::expected<std::vector<FolderEntry>, StepError> ListFolder(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return std::unexpected(StepError{"open", lastError()});
  std::vector<FolderEntry> entries;
  for (;;) {
    // readdir gives null both at the end and on failure; only errno tells them apart, so it is
    // cleared before each call, as the fstatat below may have set it.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    // Some file systems do not fill in the type, so the entry itself is asked. Not following links
    // keeps a link to a folder from counting as a folder; an entry that cannot be looked at counts
    // as none either.
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      isFolder = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({std::string(name), isFolder});
  }
  // Taken before closedir, which may change errno.
  const std::error_code readError = errno != 0 ? lastError() : std::error_code();
  ::closedir(dir);
  if (readError) return std::unexpected(StepError{"readdir", readError});
  return entries;
}

std::expected<File, std::error_code> File::OpenForReading(const std::string& path) {
  // O_NONBLOCK lets the open of a named pipe return without a writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::unexpected(lastError());
  return File(fd);
}

std::expected<File, std::error_code> File::CreateNew(const std::string& path, unsigned mode) {
  // O_EXCL makes the check and the creation one step: a name already taken, even by a dangling
  // symlink, fails with file_exists.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return std::unexpected(lastError());
  return File(fd);
}

// The source is left with -1, so its destructor closes nothing.
File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first, or it would leak; the check above keeps a
    // self-move from closing the file it should keep.
    if (handle_ >= 0) ::close(int(handle_));
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

File::~File() {
  if (handle_ >= 0) ::close(int(handle_));
}

std::expected<FileInfo, std::error_code> File::Info() const {
  struct stat st {};
  if (::fstat(int(handle_), &st) != 0) return std::unexpected(lastError());
  return infoOf(st);
}

std::error_code File::Write(std::string_view bytes) {
  // One write may take fewer bytes than asked, so what it took is dropped from the front and the
  // rest is tried again. On an error the bytes already written stay in the file.
  while (!bytes.empty()) {
    const ssize_t n = ::write(int(handle_), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

std::expected<size_t, std::error_code> File::Read(std::span<char> into) {
  for (;;) {
    const ssize_t n = ::read(int(handle_), into.data(), into.size());
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return std::unexpected(lastError());
  }
}

void File::StartWriteBack(size_t offset, size_t length) {
  ::sync_file_range(int(handle_), static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
}

std::error_code File::SetMode(unsigned mode) { return unlessFailed(::fchmod(int(handle_), static_cast<mode_t>(mode))); }

std::error_code File::Sync() { return unlessFailed(::fsync(int(handle_))); }

// The handle becomes -1 before the close is made, so the destructor does not close the number
// again, even when close reports an error; by then another file may have it.
std::error_code File::Close() { return unlessFailed(::close(int(std::exchange(handle_, -1)))); }

int64_t ProcessId() { return ::getpid(); }

bool ProcessRuns(int64_t pid) {
  // A number no process can have, which kill would read as another one (0 is the process group).
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  // Signal 0 sends nothing and only checks for the process. Only ESRCH means there is none: being
  // refused permission still proves that it exists, so that counts as running.
  return pid == ::getpid() || !(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

std::expected<uint64_t, std::error_code> RandomBits() {
  uint64_t random = 0;
  if (::getentropy(&random, sizeof random) != 0) return std::unexpected(lastError());
  return random;
}

}  // namespace sorvel::system
