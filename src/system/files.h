// Files and folders as the platform keeps them: what a file is, reading it, naming and renaming it,
// and making changes to a folder last. Failures carry the platform's cause; callers word them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace sorvel::system {

// Whether `path` names its file from the top of the file system rather than the current folder.
bool IsAbsolutePath(std::string_view path);
// Where the last name of `path` begins: after its last separator, or 0.
size_t NameStart(std::string_view path);

// `path` as the user's system writes paths (on Windows with "\" between names), for messages.
std::string ShownPath(std::string_view path);

// "<step> <path>: <reason>", the form every file error of the program takes, the path as shown.
std::string Describe(std::string_view step, const std::string& path, std::error_code cause);

enum class FileKind { Regular, Folder, Link, NamedPipe, Socket, Device, Other };

// Identity, size and modification time: a file replaced by a rename gets another identity, so any
// change made through a save shows.
struct FileStamp {
  uint64_t Device = 0;  // on Windows the volume's serial number
  uint64_t Inode = 0;   // on Windows the file's index on its volume
  int64_t Size = 0;
  int64_t ModifiedNanos = 0;

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct FileInfo {
  FileKind Kind = FileKind::Other;
  unsigned Mode = 0;  // the permission bits; Windows has only read-only (0444, else 0666)
  FileStamp Stamp;
};

enum class Links { Follow, Keep };

std::expected<FileInfo, std::error_code> Stat(const std::string& path, Links links = Links::Follow);
// Where a symlink points, as written in it; an error for anything that is not a link.
std::expected<std::string, std::error_code> ReadLink(const std::string& path);

std::error_code Rename(const std::string& from, const std::string& to);
// Renames `from` to `to` unless `to` exists (then file_exists). Where the file system cannot refuse
// atomically, a file is linked and unlinked and a folder checked for and then renamed.
std::error_code RenameWithoutReplacing(const std::string& from, const std::string& to);
// A second name for the file at `from` (or, following links, for the file it leads to); never
// replaces anything.
std::error_code Link(const std::string& from, const std::string& to, Links links = Links::Keep);
std::error_code Remove(const std::string& path);
// One folder, `mode` less the umask (on Windows the access rules of the folder it is in);
// file_exists when something has the name.
std::error_code MakeFolder(const std::string& path, unsigned mode);
std::error_code SetMode(const std::string& path, unsigned mode);
// Best effort: makes a rename into the file's folder durable.
void SyncFolderOf(const std::string& path);

// Tries "<base><extension>", "<base>-2<extension>", "<base>-3<extension>", ... with `place`, which
// gives file_exists for a taken name; the name that worked, or "<step> <name>: <reason>" for the
// first other failure.
std::expected<std::string, std::string> PlaceUnderFreeName(const std::string& base, std::string_view extension,
                                                           std::string_view step,
                                                           const std::function<std::error_code(const std::string&)>& place);

struct FolderEntry {
  std::string Name;
  bool IsFolder = false;  // a link to a folder is no folder
};

// A failed step of a call made of several: "open", "readdir", ...
struct StepError {
  std::string_view Step;
  std::error_code Cause;
};

// The entries of a folder but "." and "..", in the platform's order.
std::expected<std::vector<FolderEntry>, StepError> ListFolder(const std::string& path);

// An open file, closed when it goes.
class File {
 public:
  // For reading, without waiting: a named pipe in the file's place is never waited on.
  static std::expected<File, std::error_code> OpenForReading(const std::string& path);
  // A new file that nothing had the name of, made with `mode` less the umask.
  static std::expected<File, std::error_code> CreateNew(const std::string& path, unsigned mode);
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  std::expected<FileInfo, std::error_code> Info() const;
  // All of `bytes`, or the cause.
  std::error_code Write(std::string_view bytes);
  // Up to `into.size()` bytes; 0 at the end.
  std::expected<size_t, std::error_code> Read(std::span<char> into);
  // The file's bytes as its size says now, into `buffer`; a file that shrank meanwhile gives what
  // was there.
  std::error_code ReadAll(std::string& buffer);
  // Starts writing `length` bytes from `offset` back to disk without waiting for them.
  void StartWriteBack(size_t offset, size_t length);
  std::error_code SetMode(unsigned mode);
  std::error_code Sync();
  std::error_code Close();

 private:
  // The platform's descriptor or handle; -1 is none on both.
  explicit File(intptr_t handle) : handle_(handle) {}
  intptr_t handle_ = -1;
};

// A file's bytes followed by a number of zero bytes that are not part of it.
struct FileBytes {
  std::unique_ptr<char[]> Data;
  size_t Size = 0;
};

// Why ReadRegularFile gave no bytes.
struct ReadError {
  enum class What { Step, NotRegular, TooLarge, OutOfMemory } Is = What::Step;
  StepError Failed;                    // for Step
  FileKind Kind = FileKind::Other;     // for NotRegular
};

// The whole regular file at `path`, refused past `maxBytes`, with `padding` zero bytes after it.
// A large buffer is filled once front to back, so it is asked for in 2 MB pages.
std::expected<FileBytes, ReadError> ReadRegularFile(const std::string& path, size_t maxBytes, size_t padding);

// This process, and whether another process of that number still runs.
int64_t ProcessId();
bool ProcessRuns(int64_t pid);
// Random bits from the system, for names nobody else picks.
std::expected<uint64_t, std::error_code> RandomBits();

}  // namespace sorvel::system
