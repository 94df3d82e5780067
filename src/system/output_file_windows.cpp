/*
 * Creates a randomly named temporary file beside the target and wraps its handle in a C stream;
 * Commit flushes, syncs and closes that stream, then renames the file over the target. Failures in
 * Commit remove the temporary file. Errors come from two places: C runtime calls leave theirs in
 * errno, Windows calls in the last error, and each is read before cleanup can overwrite it.
 */
#include "system/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <charconv>
#include <utility>

#include "system/files.h"
#include "system/windows_calls.h"

namespace sorvel::system {
namespace {

constexpr int kTemporaryNameAttempts = 8;

// 64 random bits take at most 16 hex digits, so the buffer always suffices.
std::string temporaryName(const std::string& folder, const std::string& name, uint64_t random) {
  char hex[16];
  char* end = std::to_chars(hex, hex + sizeof hex, random, 16).ptr;
  return folder + "." + name + ".tmp-" + std::string(hex, end);
}

}  // namespace

std::expected<OutputFile, std::string> OutputFile::Create(const std::string& path) {
  const size_t nameStart = NameStart(path);
  const std::string folder = path.substr(0, nameStart);
  const std::string name = path.substr(nameStart);
  // With the name starting at 4, as in "out/a.csv", the folder is shown as "out"; a start of 1
  // leaves only the separator, which is kept.
  const std::string shownFolder = nameStart == 0 ? "." : nameStart == 1 ? folder : path.substr(0, nameStart - 1);
  if (name.empty()) return std::unexpected("no file name in " + ShownPath(path));
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    auto random = RandomBits();
    if (!random) return std::unexpected(Describe("create", shownFolder, random.error()));
    std::string temporary = temporaryName(folder, name, *random);
    // CREATE_NEW makes the name exclusively, so nothing already there is followed or opened.
    const HANDLE file = ::CreateFileW(WidePath(temporary).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const std::error_code cause = LastError();
      // The name is taken, so another is drawn; other errors end the attempts at once.
      if (cause == std::errc::file_exists) continue;
      // The folder is the user's to make: an export never creates one.
      if (cause == std::errc::no_such_file_or_directory) return std::unexpected("the folder " + shownFolder + " does not exist");
      return std::unexpected(Describe("create", shownFolder, cause));
    }
    // On success the descriptor owns the handle, and _fdopen in turn hands the descriptor to the
    // stream, so closing the last owner closes them all.
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY);
    FILE* stream = descriptor >= 0 ? ::_fdopen(descriptor, "wb") : nullptr;
    if (stream == nullptr) {
      const std::string cause = Describe("open", temporary, std::error_code(errno, std::generic_category()));
      // Only the current owner is closed: closing the handle as well would close it twice.
      if (descriptor >= 0) ::_close(descriptor);
      else ::CloseHandle(file);
      Remove(temporary);
      return std::unexpected(cause);
    }
    return OutputFile(path, std::move(temporary), stream);
  }
  // Reached only when all eight names were taken.
  return std::unexpected(Describe("create", shownFolder, std::make_error_code(std::errc::file_exists)));
}

std::expected<void, std::string> OutputFile::Commit() {
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) {
    const std::string cause = Describe("write", temporary_, std::error_code(errno, std::generic_category()));
    Discard();
    return std::unexpected(cause);
  }
  // fflush only passes the C buffer to the system; this call has the system write it to disk.
  if (!::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream_))))) {
    const std::string cause = Describe("sync", temporary_, LastError());
    Discard();
    return std::unexpected(cause);
  }
  // Out of the object before closing, so the destructor finds nothing left to discard, whatever
  // happens next.
  FILE* stream = std::exchange(stream_, nullptr);
  // A failed close stops here, with the target still untouched.
  if (std::fclose(stream) != 0) {
    const std::string cause = Describe("close", temporary_, std::error_code(errno, std::generic_category()));
    Remove(temporary_);
    return std::unexpected(cause);
  }
  // An error code tests true only when it holds an error.
  if (const std::error_code cause = Rename(temporary_, path_)) {
    Remove(temporary_);
    return std::unexpected(Describe("rename to", path_, cause));
  }
  return {};
}

}  // namespace sorvel::system
