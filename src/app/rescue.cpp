/*
 * Puts a document under a free name in the first rescue folder that accepts it. WriteRescueFile
 * builds the name once and walks RescueFolders; for a folder, writeInto creates it, has
 * writeTemporary write and sync a dot-file there, and has linkUnderFreeName give that file its
 * lasting name. Errors travel upwards as text, and the text from one folder is overwritten by the
 * result of the next. The messages are built from errno, so nothing that may change it can stand
 * between the failing call and cause.
 */
#include "app/rescue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

namespace sorvel::app {
namespace {

namespace fs = std::filesystem;

std::string cause(std::string_view what, const fs::path& path) {
  return fmt::format("{} {}: {}", what, path.string(), std::strerror(errno));
}

// write may take fewer bytes than it was given, so the loop drops what was taken and offers the
// rest. An interrupted call is repeated; a return of 0 counts as failure, which keeps the loop
// from spinning. An empty document succeeds without a write.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The document flushed to a fresh temporary file in `folder`.
std::expected<fs::path, std::string> writeTemporary(const fs::path& folder, std::string_view document) {
  // Made in the target folder itself because a hard link cannot cross file systems. mkstemp
  // replaces the X's in place, so from then on `pattern` holds the real name.
  std::string pattern = (folder / ".rescue-XXXXXX").string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return std::unexpected(cause("create", pattern));
  const bool written = writeAll(fd, document) && ::fsync(fd) == 0;
  // close and unlink may both change errno; the value from the failed write or fsync is kept here
  // and put back before cause reads it.
  const int writeErrno = errno;
  ::close(fd);
  if (!written) {
    ::unlink(pattern.c_str());
    errno = writeErrno;
    return std::unexpected(cause("write", pattern));
  }
  return fs::path(pattern);
}

// A hard link is made whole in one step and, unlike a rename, refuses to replace a file.
std::expected<fs::path, std::string> linkUnderFreeName(const fs::path& temporary, const fs::path& folder,
                                                       const std::string& stem) {
  // With "<stem>.sorvel" and "<stem>-2.sorvel" taken, the third round links "<stem>-3.sorvel".
  // Only EEXIST leads to another round; any other error would meet the next name too, so it ends
  // the search.
  for (int n = 1;; ++n) {
    const fs::path target = folder / (n == 1 ? stem + ".sorvel" : fmt::format("{}-{}.sorvel", stem, n));
    if (::link(temporary.c_str(), target.c_str()) == 0) return target;
    if (errno != EEXIST) return std::unexpected(cause("link", target));
  }
}

std::expected<fs::path, std::string> writeInto(const fs::path& folder, const std::string& stem,
                                               std::string_view document) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return std::unexpected(fmt::format("create {}: {}", folder.string(), error.message()));
  auto temporary = writeTemporary(folder, document);
  if (!temporary) return temporary;
  // The temporary name is removed whether or not the link was made: after a success the content
  // lives on under the linked name, after a failure nothing is left behind.
  auto kept = linkUnderFreeName(*temporary, folder, stem);
  ::unlink(temporary->c_str());
  return kept;
}

}  // namespace

std::vector<fs::path> RescueFolders() {
  std::vector<fs::path> folders;
  const char* state = std::getenv("XDG_STATE_HOME");
  // An empty variable is treated like an unset one, since it would otherwise give a path relative
  // to the working directory.
  if (state && *state) folders.push_back(fs::path(state) / "sorvel" / "rescue");
  const char* home = std::getenv("HOME");
  if (home && *home) folders.push_back(fs::path(home) / ".local" / "state" / "sorvel" / "rescue");
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  if (!error) folders.push_back(temporary);
  return folders;
}

std::expected<fs::path, std::string> WriteRescueFile(const dates::DateTime& day, const dates::DateTime& now,
                                                    std::string_view document) {
  const std::string stem = fmt::format("{}-{:04}{:02}{:02}T{:02}{:02}{:02}", day.DayText(), now.Year(), now.Month(),
                                       now.Day(), now.Hour(), now.Minute(), now.Second());
  // Returned as it is when RescueFolders comes back empty.
  std::expected<fs::path, std::string> kept = std::unexpected(std::string("no folder to write to"));
  for (const fs::path& folder : RescueFolders()) {
    kept = writeInto(folder, stem, document);
    if (kept) break;
  }
  return kept;
}

}  // namespace sorvel::app
