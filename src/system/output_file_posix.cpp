/*
 * Writes through a temporary file in the target's own folder, so that the final rename stays on
 * one file system and replaces the target in one step. Commit flushes, syncs and closes the stream
 * before renaming, and a failure on the way removes the temporary file. Commit can succeed once,
 * since it gives up the stream it needs.
 */
#include "system/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "system/files.h"

namespace sorvel::system {
namespace {

// Reads errno, so it must run before any cleanup call that could change it.
std::string systemCause(std::string_view op, const std::string& path) {
  return Describe(op, path, {errno, std::system_category()});
}

// A file replaced keeps its mode; a new one gets 0666 less the umask, as a plain create would.
mode_t modeFor(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // A mask of 022 gives 0644.
  return 0666 & ~mask;
}

}  // namespace

std::expected<OutputFile, std::string> OutputFile::Create(const std::string& path) {
  // "/out/a.csv" splits into "/out/" and "a.csv" and is shown as "/out"; "a.csv" alone is shown as
  // being in ".", and "/a.csv" in "/".
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string shownFolder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (name.empty()) return std::unexpected("no file name in " + path);
  std::string temporary = folder + "." + name + ".tmp-XXXXXX";
  // mkstemp creates the name exclusively, so nothing already there is followed or opened.
  const int fd = ::mkstemp(temporary.data());
  // The folder is the user's to make: an export never creates one.
  if (fd < 0 && errno == ENOENT) return std::unexpected("the folder " + shownFolder + " does not exist");
  if (fd < 0) return std::unexpected(systemCause("create", shownFolder));
  FILE* stream = ::fdopen(fd, "wb");
  // mkstemp makes the file with mode 0600, so the mode is set explicitly.
  if (!stream || ::fchmod(fd, modeFor(path)) != 0) {
    const std::string cause = systemCause("open", temporary);
    if (stream) std::fclose(stream);
    else ::close(fd);
    ::unlink(temporary.c_str());
    return std::unexpected(cause);
  }
  return OutputFile(path, std::move(temporary), stream);
}

std::expected<void, std::string> OutputFile::Commit() {
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) {
    const std::string cause = systemCause("write", temporary_);
    Discard();
    return std::unexpected(cause);
  }
  if (::fdatasync(::fileno(stream_)) != 0) {
    const std::string cause = systemCause("sync", temporary_);
    Discard();
    return std::unexpected(cause);
  }
  // Taken out of the object first, because fclose ends the stream even when it fails and the
  // destructor must not close it again.
  FILE* stream = std::exchange(stream_, nullptr);
  const bool closed = std::fclose(stream) == 0;
  if (!closed || ::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const std::string cause = systemCause(closed ? "rename to" : "close", closed ? path_ : temporary_);
    ::unlink(temporary_.c_str());
    return std::unexpected(cause);
  }
  return {};
}

}  // namespace sorvel::system
