// A file written so that a reader never sees half of it, and placed under a name that replaces
// nothing when asked to.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "system/files.h"

namespace sorvel::system {

// Written under a temporary name of its own beside its final place, "<path>.tmp-<pid>-<random hex>",
// and given its final name only once complete and flushed to disk; until then whatever had that
// name stays as it was. Abandoned, the temporary file is removed. A new file gets 0666 less the
// umask; a replaced one keeps its mode.
class ReplacingFile {
 public:
  explicit ReplacingFile(std::string path) : path_(std::move(path)) {}
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // The temporary file is made with the first piece, so a file refused before any bytes leaves
  // nothing behind. After a failure every later call fails with the same cause.
  bool Write(std::string_view piece);

  // Renames the file over its path, or for a symlink over the end of its chain, so the link stays.
  // `beforeReplace` gets that target once the new file is safely on disk, while the old one is
  // still in place. The cause ("<step> <path>: <reason>") on failure.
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
  std::optional<File> file_;
  bool created_ = false;
  bool committed_ = false;
  size_t written_ = 0;
  size_t kicked_ = 0;
  std::string writeError_;
};

// Removes, in `folder`, the temporary files of replacing writes cut short whose names hold
// `nameMark` (a file name extension, say): those of this process and of processes that no longer
// run. How many it removed, or the cause.
std::expected<int, std::string> RemoveLeftoverTemporaries(const std::string& folder, std::string_view nameMark);

}  // namespace sorvel::system
