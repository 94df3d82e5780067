// What a writer of C streams put in its stream, for writers that take a FILE*: the stream is a file
// in a folder of the test's own, read back once the writer is done.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "temp_folder.h"

namespace sorvel::test_support {

// Calls `write` with an open stream and returns what it wrote, along with what `write` returned.
template <class Write>
auto StreamBytes(Write write) {
  const TempFolder folder("sorvel-stream-");
  const auto path = folder / "bytes";
  std::FILE* stream = std::fopen(path.string().c_str(), "wb");
  struct Written {
    decltype(write(stream)) Result;
    std::vector<uint8_t> Bytes;
  } written{write(stream), {}};
  std::fclose(stream);
  std::ifstream in(path, std::ios::binary);
  written.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return written;
}

}  // namespace sorvel::test_support
