/*
 * Moves an unfinished file between objects and cleans up an abandoned one.
 */
#include "system/output_file.h"

#include <utility>

#include "system/files.h"

namespace sorvel::system {

// Emptying the source's stream keeps its destructor from removing the temporary file.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      stream_(std::exchange(other.stream_, nullptr)) {}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (!stream_) return;
  std::fclose(std::exchange(stream_, nullptr));
  Remove(temporary_);
}

}  // namespace sorvel::system
