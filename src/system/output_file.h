// OutputFile: a file the user named, written whole or not at all. The bytes go to a temporary file
// of its own beside the target; Commit renames it over the target, and an uncommitted one is
// removed, so a failed or interrupted export never leaves a partly written file.
#pragma once

#include <cstdio>
#include <expected>
#include <string>

namespace sorvel::system {

class OutputFile {
 public:
  // Creates the temporary file; the message names the cause.
  static std::expected<OutputFile, std::string> Create(const std::string& path);
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  ~OutputFile();

  // Buffered stream into the temporary file.
  FILE* Stream() const { return stream_; }
  // Flushes the bytes to disk and renames the file over the target.
  std::expected<void, std::string> Commit();

 private:
  OutputFile(std::string path, std::string temporary, FILE* stream)
      : path_(std::move(path)), temporary_(std::move(temporary)), stream_(stream) {}
  void Discard();

  std::string path_;
  std::string temporary_;
  FILE* stream_ = nullptr;
};

}  // namespace sorvel::system
