/*
 * Keeps each day's workspace in a file of its own, named for the day, in one folder under the
 * user's configuration directory. Saves make the folder, stream the encoded state into an
 * AtomicFile and give it its name last; reads only look the folder up, take the whole file into a
 * padded buffer and decode from there. Failures travel as Error values, a fixed text for the step
 * followed by the cause. Nothing is remembered between calls, so the environment and the folder
 * are looked at afresh each time.
 */
#include "storage/storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "storage/atomic_file.h"
#include "storage/versions.h"
#include "storage/workspace_json.h"

namespace sorvel::storage {
namespace {

constexpr std::string_view kFolderName = "Sorvel";
constexpr std::string_view kExtension = ".sorvel";
constexpr std::string_view kWriteFailed = "failed to write workspace file: ";
constexpr std::string_view kReadFailed = "failed to read workspace file: ";
constexpr std::string_view kUnmarshalFailed = "failed to unmarshal workspace state: ";
constexpr std::string_view kSetAsideFailed = "failed to set aside workspace file: ";
constexpr std::string_view kKeepBesideFailed = "failed to keep workspace file beside: ";

std::unexpected<Error> failure(std::string_view step, const std::string& cause) {
  return std::unexpected(Error{std::string(step) + cause});
}

std::expected<std::string, std::string> configDirectory() {
  auto env = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    // An unset variable and an empty one look the same to the checks below.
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
    // The prefix grows slash by slash: for /a/b it is /a, then /a/b. At the last part find gives
    // npos, which makes substr return the whole path and ends the loop.
    pos = path.find('/', pos + 1);
    const std::string prefix = path.substr(0, pos);
    if (prefix.empty()) continue;
    if (::mkdir(prefix.c_str(), 0755) == 0) {
      if (::chmod(prefix.c_str(), 0755) != 0) return SystemCause("chmod", prefix);
    } else if (errno != EEXIST) {
      return SystemCause("mkdir", prefix);
    } else if (!isDirectory(prefix)) {
      // SystemCause reports the current errno, which would otherwise still say that the name
      // exists rather than that a non-folder is in the way.
      errno = ENOTDIR;
      return SystemCause("mkdir", prefix);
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

// The whole file, followed by kJsonPadding zero bytes that are not part of it.
struct FileBytes {
  std::unique_ptr<char[]> data;
  size_t size = 0;
};

std::unexpected<Error> tooLarge(const std::string& path) {
  return failure(kUnmarshalFailed, path + " is larger than a day file can be (" +
                                       std::to_string(kMaxDocumentBytes >> 20) + " MiB)");
}

// Symlinks need no case: the modes passed in come from stat and fstat, which describe the file a
// link leads to.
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

// A large buffer is about to be filled once, front to back: in 2 MB pages where the system has
// them, that costs one fault per 2 MB instead of one per 4 KB.
void preferHugePages(void* data, size_t size) {
  // The start is rounded up and the end down, so that only whole 2 MB pages inside the buffer are
  // advised: one spanning 3 MB to 9 MB gives 4 MB to 8 MB. A buffer without a whole one is left
  // alone. The result is ignored because the read works either way.
  constexpr uintptr_t huge = 2u << 20;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + huge - 1) & ~(huge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + size) & ~(huge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

std::expected<FileBytes, Error> readFile(const std::string& path) {
  // Non-blocking, so that a named pipe in the file's place is refused instead of waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return failure(kReadFailed, SystemCause("open", path));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failure(kReadFailed, SystemCause("stat", path));
  // Checked again: the name may have been given to something else since LoadWorkspace looked.
  if (!S_ISREG(st.st_mode)) return notRegular(path, st.st_mode);
  if (static_cast<uint64_t>(st.st_size) > kMaxDocumentBytes) return tooLarge(path);

  try {
    // The extra byte leaves room after the last read of a file that kept its size, so the next
    // read can return 0 and end the loop without the buffer being doubled first.
    size_t capacity = static_cast<size_t>(st.st_size) + 1;
    FileBytes file{std::make_unique_for_overwrite<char[]>(capacity + kJsonPadding), 0};
    preferHugePages(file.data.get(), capacity + kJsonPadding);
    for (;;) {
      if (file.size == capacity) {  // the file grew since fstat
        // A full buffer above the limit means that more than the limit has already been read,
        // however small fstat said the file was.
        if (capacity > kMaxDocumentBytes) return tooLarge(path);
        capacity *= 2;
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity + kJsonPadding);
        std::memcpy(bigger.get(), file.data.get(), file.size);
        file.data = std::move(bigger);
      }
      const ssize_t n = ::read(fd, file.data.get() + file.size, capacity - file.size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return failure(kReadFailed, SystemCause("read", path));
      }
      if (n == 0) break;
      file.size += static_cast<size_t>(n);
    }
    // The padding starts at the real end of the data, not at capacity. It fits because size never
    // exceeds capacity and the buffer is kJsonPadding longer than that.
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
  // Trailing slashes go, so that /cfg// and /cfg give the same path.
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
  return SaveWorkspace(date, std::move(state), dates::DateTime::Now());
}

std::expected<void, Error> SaveWorkspace(const dates::DateTime& date, WorkspaceState state, const dates::DateTime& now) {
  // The day the file is named for wins over the date the state came with, so name and content
  // agree. The state is a by-value parameter, so the caller's object keeps its own date.
  state.Date = date.DayText();
  auto folder = GetStoragePath();
  // The folder is passed as a copy because keepVersion reads it later. A path exists only if the
  // folder did, so checking path covers both.
  auto path = workspaceFilePath(date, folder);
  if (!path) return std::unexpected(path.error());
  // Until Replace succeeds the day's file stays as it was; an early return leaves it to this
  // object's destructor to remove the temporary file.
  AtomicFile file(*path);
  // The document streams into the file; a state that cannot be written is refused before the
  // first byte.
  if (auto error = EncodeWorkspace(state, file)) return std::unexpected(*error);
  // The old file is still whole when its version is kept, and a link of it costs nothing.
  const auto keepVersion = [&](const std::string& target) { KeepVersion(*folder, target, date, now, KeepWhen::Due); };
  if (auto cause = file.Replace(keepVersion)) return failure(kWriteFailed, *cause);
  return {};
}

std::expected<std::string, Error> SaveWorkspaceBeside(const dates::DateTime& date, WorkspaceState state,
                                                      const dates::DateTime& now) {
  state.Date = date.DayText();
  auto path = workspaceFilePath(date, GetStoragePath());
  if (!path) return std::unexpected(path.error());
  // The suffix comes after .sorvel, so the copy does not have the ending ListSavedDates looks for.
  // Two copies with the same time stamp do not collide either: the second gets -2 at its end.
  AtomicFile file(*path + ".kept-" + TimeStamp(now));
  if (auto error = EncodeWorkspace(state, file)) return std::unexpected(*error);
  auto placed = file.PlaceUnderFreeName();
  if (!placed) return failure(kKeepBesideFailed, placed.error());
  return *placed;
}

std::expected<WorkspaceState, Error> ReadWorkspaceFile(const std::string& path) {
  auto file = readFile(path);
  if (!file) return std::unexpected(file.error());
  WorkspaceState state;
  if (auto error = DecodeWorkspacePadded({file->data.get(), file->size}, state)) {
    return std::unexpected(*error);
  }
  return state;
}

std::expected<std::optional<WorkspaceState>, Error> ReadDayFile(const dates::DateTime& date) {
  auto path = workspaceFilePath(date, FindStoragePath());
  if (!path) return std::unexpected(path.error());
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0) {
    // Only ENOENT, which a symlink leading nowhere gives too, means a day without a file. Other
    // stat failures go on to the read below, whose open reports the cause.
    if (errno == ENOENT) return std::nullopt;
  } else if (!S_ISREG(st.st_mode)) {
    // Refused unopened: opening a device can have effects of its own.
    return notRegular(*path, st.st_mode);
  }
  return ReadWorkspaceFile(*path);
}

std::expected<WorkspaceState, Error> LoadWorkspace(const dates::DateTime& date) {
  auto state = ReadDayFile(date);
  if (!state) return std::unexpected(state.error());
  // Only a missing file becomes an empty day. A failed read has already returned as an error;
  // shown as an empty day, it could be saved over the file that was not read.
  return *state ? std::move(**state) : defaultState(date);
}

std::expected<std::string, Error> SetAsideDayFile(const dates::DateTime& date, const dates::DateTime& now,
                                                  AsideReason reason) {
  auto path = workspaceFilePath(date, FindStoragePath());
  if (!path) return std::unexpected(path.error());
  struct stat st {};
  // lstat looks at the name itself, which is what the rename moves, so a symlink is set aside as a
  // link, even one that leads nowhere. An empty result means there was nothing to move.
  if (::lstat(path->c_str(), &st) != 0) {
    if (errno == ENOENT) return std::string();
    return failure(kSetAsideFailed, SystemCause("stat", *path));
  }
  // A rename moves a folder or another user's file as well; a link could do neither.
  const char* kind = reason == AsideReason::Conflict ? ".conflict-" : ".unreadable-";
  // MoveWithoutReplacing returns EEXIST for a taken name, which makes PlaceUnderFreeName try the
  // next: the bare stamp first, then the stamp with -2, -3 and so on.
  auto aside = PlaceUnderFreeName(*path + kind + TimeStamp(now), "", "rename " + *path + " to",
                                  [&](const std::string& name) { return MoveWithoutReplacing(*path, name); });
  if (!aside) return failure(kSetAsideFailed, aside.error());
  SyncDirectoryOf(*aside);
  return *aside;
}

std::expected<int, Error> RemoveLeftoverSaves() {
  auto folder = FindStoragePath();
  if (!folder) return std::unexpected(folder.error());
  auto removed = RemoveLeftoverTemporaries(*folder);
  if (!removed) return failure("failed to remove leftover saves: ", removed.error());
  return *removed;
}

std::expected<std::vector<dates::DateTime>, Error> ListSavedDates() {
  auto folder = FindStoragePath();
  if (!folder) return std::unexpected(folder.error());
  DIR* dir = ::opendir(folder->c_str());
  if (dir == nullptr && errno == ENOENT) return std::vector<dates::DateTime>();
  if (dir == nullptr) return failure("failed to read storage directory: ", SystemCause("open", *folder));

  std::vector<dates::DateTime> dates;
  for (;;) {
    // readdir returns null both at the end and on failure; only an errno cleared beforehand tells
    // the two apart.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) {
        // The cause is taken before closedir, which may change errno.
        std::string cause = SystemCause("readdir", *folder);
        ::closedir(dir);
        return failure("failed to read storage directory: ", cause);
      }
      break;
    }
    const std::string_view name = entry->d_name;
    if (!name.ends_with(kExtension)) continue;
    bool folderEntry = entry->d_type == DT_DIR;
    // Some file systems leave the type unknown, so it is looked up. Not following links matches
    // d_type, which describes the link itself, and an entry whose lookup fails is kept as a
    // non-folder.
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      folderEntry = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISDIR(st.st_mode);
    }
    if (folderEntry) continue;
    // A name whose stem is not a day, such as notes.sorvel, is passed over without an error.
    if (auto day = dates::DateTime::ParseDay(name.substr(0, name.size() - kExtension.size()))) {
      dates.push_back(*day);
    }
  }
  ::closedir(dir);
  // readdir gives no useful order; using After as the comparison puts the newest day first.
  std::sort(dates.begin(), dates.end(),
            [](const dates::DateTime& a, const dates::DateTime& b) { return a.After(b); });
  return dates;
}

}  // namespace sorvel::storage
