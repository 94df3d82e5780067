#include "storage/storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include <fmt/format.h>

#include "storage/workspace_json.h"

namespace sorvel::storage {
namespace {

constexpr std::string_view kFolderName = "Sorvel";
constexpr std::string_view kExtension = ".sorvel";
constexpr std::string_view kWriteFailed = "failed to write workspace file: ";
constexpr std::string_view kReadFailed = "failed to read workspace file: ";
constexpr std::string_view kUnmarshalFailed = "failed to unmarshal workspace state: ";
constexpr std::string_view kSetAsideFailed = "failed to set aside workspace file: ";
constexpr size_t kWritebackBytes = 1 << 20;
// As many as the kernel follows in one path lookup.
constexpr int kMaxSymlinkHops = 40;
// A clash of random names is next to impossible; a folder that refuses every name is not.
constexpr int kTemporaryNameAttempts = 8;

std::unexpected<Error> failure(std::string_view step, const std::string& cause) {
  return std::unexpected(Error{std::string(step) + cause});
}

// "<op> <path>: <reason>" for the current errno.
std::string systemCause(std::string_view op, const std::string& path) {
  return std::string(op) + " " + path + ": " + std::strerror(errno);
}

std::expected<std::string, std::string> configDirectory() {
  auto env = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
  };
#if defined(_WIN32)
  std::string dir = env("AppData");
  if (dir.empty()) return std::unexpected("%AppData% is not defined");
  return dir;
#elif defined(__APPLE__)
  std::string home = env("HOME");
  if (home.empty()) return std::unexpected("$HOME is not defined");
  return home + "/Library/Application Support";
#else
  // A relative $XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
  std::string xdg = env("XDG_CONFIG_HOME");
  if (xdg.starts_with('/')) return xdg;
  std::string home = env("HOME");
  if (home.empty()) return std::unexpected("neither $XDG_CONFIG_HOME nor $HOME is defined");
  return home + "/.config";
#endif
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p; folders it creates get exactly 0755, whatever the umask.
std::optional<std::string> makeDirectories(const std::string& path) {
  if (isDirectory(path)) return std::nullopt;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    const std::string prefix = path.substr(0, pos);
    if (prefix.empty()) continue;
    if (::mkdir(prefix.c_str(), 0755) == 0) {
      if (::chmod(prefix.c_str(), 0755) != 0) return systemCause("chmod", prefix);
    } else if (errno != EEXIST) {
      return systemCause("mkdir", prefix);
    } else if (!isDirectory(prefix)) {
      errno = ENOTDIR;
      return systemCause("mkdir", prefix);
    }
  }
  return std::nullopt;
}

// Reads find the folder, saves make it.
std::expected<std::string, Error> workspaceFilePath(const dates::DateTime& date,
                                                    std::expected<std::string, Error> folder) {
  if (!folder) return std::unexpected(folder.error());
  return *folder + "/" + date.DayText() + std::string(kExtension);
}

// Best effort: makes the rename itself durable. Some file systems cannot sync a folder.
void syncDirectoryOf(const std::string& path) {
  const std::string dir = path.substr(0, path.rfind('/'));
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The file a save of `path` replaces: the path itself, or for a symlink the end of its chain (which
// need not exist yet), so that the link stays and the rename stays within one folder.
std::expected<std::string, std::string> finalTarget(std::string path) {
  for (int hops = 0;; ++hops) {
    char link[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
    if (n < 0) {
      if (errno == EINVAL || errno == ENOENT) return path;  // not a link, or nothing there yet
      return std::unexpected(systemCause("readlink", path));
    }
    if (hops == kMaxSymlinkHops || static_cast<size_t>(n) == sizeof link) {
      errno = hops == kMaxSymlinkHops ? ELOOP : ENAMETOOLONG;
      return std::unexpected(systemCause("readlink", path));
    }
    const std::string_view target(link, static_cast<size_t>(n));
    path = target.starts_with('/') ? std::string(target)
                                   : path.substr(0, path.rfind('/') + 1) + std::string(target);
  }
}

// A name of its own for every save, so that two running copies saving the same day never write
// into one temporary file.
std::expected<std::string, std::string> temporaryName(const std::string& target) {
  uint64_t random = 0;
  if (::getentropy(&random, sizeof random) != 0) {
    return std::unexpected(std::string("getentropy: ") + std::strerror(errno));
  }
  char hex[16];
  char* end = std::to_chars(hex, hex + sizeof hex, random, 16).ptr;
  return target + ".tmp-" + std::to_string(::getpid()) + "-" + std::string(hex, end);
}

// A file written under a temporary name beside its final place and renamed over it only once
// complete and flushed to disk; until then the old file stays as it was. Abandoned, the temporary
// file is removed. A new file gets 0666 less the umask; a replaced one keeps its mode.
class AtomicFile final : public DocumentSink {
 public:
  explicit AtomicFile(std::string path) : path_(std::move(path)) {}
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (created_ && !committed_) ::unlink(temp_.c_str());
  }

  // The temporary file is created with the first piece, so a state refused before any output
  // leaves nothing behind.
  bool Write(std::string_view piece) override {
    if (!created_ && !open()) return false;
    while (!piece.empty()) {
      const ssize_t n = ::write(fd_, piece.data(), piece.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        writeError_ = systemCause("write", temp_);
        return false;
      }
      piece.remove_prefix(static_cast<size_t>(n));
      written_ += static_cast<size_t>(n);
    }
#ifdef __linux__
    // Start writing back what is there, so the disk works while the rest is being encoded and
    // the flush at the end has less to wait for.
    if (written_ - kicked_ >= kWritebackBytes) {
      ::sync_file_range(fd_, static_cast<off_t>(kicked_), static_cast<off_t>(written_ - kicked_),
                        SYNC_FILE_RANGE_WRITE);
      kicked_ = written_;
    }
#endif
    return true;
  }

  std::optional<std::string> commit() {
    if (!writeError_.empty()) return writeError_;
    if (!created_ && !open()) return writeError_;
    // The old mode was given at creation, where the umask may have narrowed it.
    if (keptMode_ && ::fchmod(fd_, *keptMode_) != 0) return systemCause("chmod", temp_);
    if (::fsync(fd_) != 0) return systemCause("sync", temp_);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return systemCause("close", temp_);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
      return systemCause("rename " + temp_ + " to", target_);
    }
    committed_ = true;
    syncDirectoryOf(target_);
    return std::nullopt;
  }

 private:
  bool open() {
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
    writeError_ = systemCause("open", temp_);
    return false;
  }

  std::string path_;
  std::string target_;
  std::string temp_;
  std::optional<mode_t> keptMode_;
  int fd_ = -1;
  bool created_ = false;
  bool committed_ = false;
  size_t written_ = 0;
  size_t kicked_ = 0;
  std::string writeError_;
};

// The whole file, followed by kJsonPadding zero bytes that are not part of it.
struct FileBytes {
  std::unique_ptr<char[]> data;
  size_t size = 0;
};

std::unexpected<Error> tooLarge(const std::string& path) {
  return failure(kUnmarshalFailed, path + " is larger than a day file can be (" +
                                       std::to_string(kMaxDocumentBytes >> 20) + " MiB)");
}

std::string_view kindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "an unknown kind of file";
}

std::unexpected<Error> notRegular(const std::string& path, mode_t mode) {
  return failure(kReadFailed, "read " + path + ": " + std::string(kindOfFile(mode)) +
                                  ", not a regular file");
}

std::expected<FileBytes, Error> readFile(const std::string& path) {
  // Non-blocking, so that a named pipe in the file's place is refused instead of waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return failure(kReadFailed, systemCause("open", path));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failure(kReadFailed, systemCause("stat", path));
  // Checked again: the name may have been given to something else since LoadWorkspace looked.
  if (!S_ISREG(st.st_mode)) return notRegular(path, st.st_mode);
  if (static_cast<uint64_t>(st.st_size) > kMaxDocumentBytes) return tooLarge(path);

  try {
    size_t capacity = static_cast<size_t>(st.st_size) + 1;
    FileBytes file{std::make_unique_for_overwrite<char[]>(capacity + kJsonPadding), 0};
    for (;;) {
      if (file.size == capacity) {  // the file grew since fstat
        if (capacity > kMaxDocumentBytes) return tooLarge(path);
        capacity *= 2;
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity + kJsonPadding);
        std::memcpy(bigger.get(), file.data.get(), file.size);
        file.data = std::move(bigger);
      }
      const ssize_t n = ::read(fd, file.data.get() + file.size, capacity - file.size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return failure(kReadFailed, systemCause("read", path));
      }
      if (n == 0) break;
      file.size += static_cast<size_t>(n);
    }
    std::memset(file.data.get() + file.size, 0, kJsonPadding);
    return file;
  } catch (const std::bad_alloc&) {
    return failure(kReadFailed, "out of memory reading " + path);
  }
}

WorkspaceState defaultState(const dates::DateTime& date) {
  WorkspaceState state;
  state.Scale = 1;
  state.Date = date.DayText();
  return state;
}

}  // namespace

std::expected<std::string, Error> FindStoragePath() {
  auto config = configDirectory();
  if (!config) return failure("failed to get config directory: ", config.error());
  std::string path = *config;
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  path += "/";
  path += kFolderName;
  return path;
}

std::expected<std::string, Error> GetStoragePath() {
  auto path = FindStoragePath();
  if (!path) return path;
  if (auto cause = makeDirectories(*path)) return failure("failed to create storage directory: ", *cause);
  return path;
}

std::expected<void, Error> SaveWorkspace(const dates::DateTime& date, WorkspaceState state) {
  state.Date = date.DayText();
  auto path = workspaceFilePath(date, GetStoragePath());
  if (!path) return std::unexpected(path.error());
  AtomicFile file(*path);
  // The document streams into the file; a state that cannot be written is refused before the
  // first byte.
  if (auto error = EncodeWorkspace(state, file)) return std::unexpected(*error);
  if (auto cause = file.commit()) return failure(kWriteFailed, *cause);
  return {};
}

std::expected<std::optional<WorkspaceState>, Error> ReadDayFile(const dates::DateTime& date) {
  auto path = workspaceFilePath(date, FindStoragePath());
  if (!path) return std::unexpected(path.error());
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
  } else if (!S_ISREG(st.st_mode)) {
    // Refused unopened: opening a device can have effects of its own.
    return notRegular(*path, st.st_mode);
  }
  auto file = readFile(*path);
  if (!file) return std::unexpected(file.error());
  WorkspaceState state;
  if (auto error = DecodeWorkspacePadded({file->data.get(), file->size}, state)) {
    return std::unexpected(*error);
  }
  return state;
}

std::expected<WorkspaceState, Error> LoadWorkspace(const dates::DateTime& date) {
  auto state = ReadDayFile(date);
  if (!state) return std::unexpected(state.error());
  return *state ? std::move(**state) : defaultState(date);
}

std::expected<std::string, Error> SetAsideDayFile(const dates::DateTime& date, const dates::DateTime& now) {
  auto path = workspaceFilePath(date, FindStoragePath());
  if (!path) return std::unexpected(path.error());
  struct stat st {};
  if (::lstat(path->c_str(), &st) != 0) {
    if (errno == ENOENT) return std::string();
    return failure(kSetAsideFailed, systemCause("stat", *path));
  }
  const dates::DateTime t = now.ToLocal();
  const std::string base = fmt::format("{}.unreadable-{:04}{:02}{:02}T{:02}{:02}{:02}", *path, t.Year(), t.Month(),
                                       t.Day(), t.Hour(), t.Minute(), t.Second());
  for (int n = 1;; ++n) {
    const std::string aside = n == 1 ? base : fmt::format("{}-{}", base, n);
    // A hard link never replaces an existing name, so nothing is ever overwritten; the day's
    // name is then dropped.
    if (::link(path->c_str(), aside.c_str()) == 0) {
      if (::unlink(path->c_str()) != 0) {
        const std::string cause = systemCause("unlink", *path);
        ::unlink(aside.c_str());
        return failure(kSetAsideFailed, cause);
      }
      syncDirectoryOf(aside);
      return aside;
    }
    if (errno != EEXIST || n >= 1000) return failure(kSetAsideFailed, systemCause("link", aside));
  }
}

std::expected<std::vector<dates::DateTime>, Error> ListSavedDates() {
  auto folder = FindStoragePath();
  if (!folder) return std::unexpected(folder.error());
  DIR* dir = ::opendir(folder->c_str());
  if (dir == nullptr && errno == ENOENT) return std::vector<dates::DateTime>();
  if (dir == nullptr) return failure("failed to read storage directory: ", systemCause("open", *folder));

  std::vector<dates::DateTime> dates;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) {
        std::string cause = systemCause("readdir", *folder);
        ::closedir(dir);
        return failure("failed to read storage directory: ", cause);
      }
      break;
    }
    const std::string_view name = entry->d_name;
    if (!name.ends_with(kExtension)) continue;
    bool folderEntry = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      folderEntry = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISDIR(st.st_mode);
    }
    if (folderEntry) continue;
    if (auto day = dates::DateTime::ParseDay(name.substr(0, name.size() - kExtension.size()))) {
      dates.push_back(*day);
    }
  }
  ::closedir(dir);
  std::sort(dates.begin(), dates.end(),
            [](const dates::DateTime& a, const dates::DateTime& b) { return a.After(b); });
  return dates;
}

}  // namespace sorvel::storage
