// Writing files so that a reader never sees half of one, and placing files under names that never
// replace anything.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "storage/workspace_json.h"

namespace sorvel::storage {

// A file written under a temporary name of its own beside its final place,
// "<path>.tmp-<pid>-<random hex>", and given its final name only once complete and flushed to
// disk; until then whatever had that name stays as it was. Abandoned, the temporary file is
// removed. A new file gets 0666 less the umask; a replaced one keeps its mode.
class AtomicFile final : public DocumentSink {
 public:
  explicit AtomicFile(std::string path) : path_(std::move(path)) {}
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile() override;

  // The temporary file is created with the first piece, so a document refused before any output
  // leaves nothing behind.
  bool Write(std::string_view piece) override;

  // Renames the file over its path, or for a symlink over the end of its chain, so the link stays.
  // `beforeReplace` gets that target once the new file is safely on disk, while the old one is
  // still in place. The cause on failure.
  std::optional<std::string> Replace(const std::function<void(const std::string& target)>& beforeReplace = {});
  // Gives the file its path, or the path with "-2", "-3", ... before `extension` (which the path
  // ends with) when that is taken, never replacing anything; the name it got, or the cause.
  std::expected<std::string, std::string> PlaceUnderFreeName(std::string_view extension = "");

 private:
  bool open();
  std::optional<std::string> flush();

  std::string path_;
  std::string target_;
  std::string temp_;
  std::optional<unsigned> keptMode_;
  int fd_ = -1;
  bool created_ = false;
  bool committed_ = false;
  size_t written_ = 0;
  size_t kicked_ = 0;
  std::string writeError_;
};

// Renames `from` to `to` unless `to` exists; 0 or the errno. Where the file system cannot refuse
// atomically, a file is linked and unlinked and a folder checked for and then renamed.
int MoveWithoutReplacing(const std::string& from, const std::string& to);

// Tries "<base><extension>", "<base>-2<extension>", "<base>-3<extension>", ... with `place`, which
// returns 0 on success, EEXIST for a taken name or another errno; the name that worked, or
// "<op> <name>: <reason>" for the first other failure.
std::expected<std::string, std::string> PlaceUnderFreeName(const std::string& base, std::string_view extension,
                                                          std::string_view op,
                                                          const std::function<int(const std::string&)>& place);

// "<op> <path>: <reason>" for the current errno.
std::string SystemCause(std::string_view op, const std::string& path);

// Best effort: makes a rename into the file's folder durable.
void SyncDirectoryOf(const std::string& path);

// Removes the temporary files, in `folder`, of atomic writes cut short: those of this process and
// of processes that no longer run. How many it removed, or the cause.
std::expected<int, std::string> RemoveLeftoverTemporaries(const std::string& folder);

}  // namespace sorvel::storage
