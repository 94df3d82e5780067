/*
 * Builds the file helpers that need no platform call of their own: wording errors, trying numbered
 * names until one is free, and reading whole files through File's Info and Read. The size from
 * Info is only a first guess at the buffer, since a file can change while it is read; the end of
 * the data comes from Read giving 0.
 */
#include "system/files.h"

#include <cstring>
#include <new>

namespace sorvel::system {
namespace {

// Past this many taken names something other than a clash of times is wrong.
constexpr int kMaxFreeNameAttempts = 1000;

}  // namespace

std::string Describe(std::string_view step, const std::string& path, std::error_code cause) {
  return std::string(step) + " " + ShownPath(path) + ": " + cause.message();
}

std::expected<std::string, std::string> PlaceUnderFreeName(const std::string& base, std::string_view extension,
                                                           std::string_view step,
                                                           const std::function<std::error_code(const std::string&)>& place) {
  for (int n = 1;; ++n) {
    const std::string name = (n == 1 ? base : base + "-" + std::to_string(n)) + std::string(extension);
    const std::error_code cause = place(name);
    if (!cause) return name;
    // Only a taken name leads to the next number. The 1000th clash is reported like any other
    // failure, so the loop ends.
    if (cause != std::errc::file_exists || n >= kMaxFreeNameAttempts) return std::unexpected(Describe(step, name, cause));
  }
}

std::error_code File::ReadAll(std::string& buffer) {
  auto info = Info();
  if (!info) return info.error();
  buffer.resize(static_cast<size_t>(info->Stamp.Size));
  size_t done = 0;
  while (done < buffer.size()) {
    auto n = Read({buffer.data() + done, buffer.size() - done});
    if (!n || *n == 0) break;
    done += *n;
  }
  // Cuts off the zeros that resize put in when the file ended before its stated size.
  buffer.resize(done);
  return {};
}

std::expected<FileBytes, ReadError> ReadRegularFile(const std::string& path, size_t maxBytes, size_t padding) {
  // StepError keeps the step as a view without copying it, so it must outlive the error; the calls
  // below pass literals.
  const auto failed = [](std::string_view step, std::error_code cause) {
    return std::unexpected(ReadError{ReadError::What::Step, {step, cause}});
  };
  const auto tooLarge = std::unexpected(ReadError{ReadError::What::TooLarge, {}, {}});
  auto file = File::OpenForReading(path);
  if (!file) return failed("open", file.error());
  auto info = file->Info();
  if (!info) return failed("stat", info.error());
  // Checked on the open file: the name may have been given to something else since a caller looked.
  if (info->Kind != FileKind::Regular) return std::unexpected(ReadError{ReadError::What::NotRegular, {}, info->Kind});
  if (static_cast<uint64_t>(info->Stamp.Size) > maxBytes) return tooLarge;

  try {
    // The extra byte leaves room for the read that finds the end: an unchanged 4-byte file gets a
    // capacity of 5 and finishes without growing. If it grew meanwhile, the capacity goes to 10,
    // then 20.
    size_t capacity = static_cast<size_t>(info->Stamp.Size) + 1;
    FileBytes bytes{std::make_unique_for_overwrite<char[]>(capacity + padding), 0};
    for (;;) {
      if (bytes.Size == capacity) {  // the file grew since it was looked at
        if (capacity > maxBytes) return tooLarge;
        capacity *= 2;
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity + padding);
        std::memcpy(bigger.get(), bytes.Data.get(), bytes.Size);
        bytes.Data = std::move(bigger);
      }
      auto n = file->Read({bytes.Data.get() + bytes.Size, capacity - bytes.Size});
      if (!n) return failed("read", n.error());
      if (*n == 0) break;
      bytes.Size += *n;
    }
    // The buffer was allocated uninitialised, so the padding is zeroed here, right behind the last
    // byte read; every allocation kept room for it beyond the capacity.
    std::memset(bytes.Data.get() + bytes.Size, 0, padding);
    return bytes;
  } catch (const std::bad_alloc&) {
    return std::unexpected(ReadError{ReadError::What::OutOfMemory, {}, {}});
  }
}

}  // namespace sorvel::system
