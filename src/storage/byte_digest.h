// A quick digest of a file's bytes, taken in pieces as they are written or all at once as they are
// read: the same bytes give the same digest however they are cut. It tells whether a file says
// anything new, not who wrote it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sorvel::storage {

class ByteDigest {
 public:
  void Add(std::string_view bytes);
  uint64_t Value() const;

  static uint64_t Of(std::string_view bytes) {
    ByteDigest digest;
    digest.Add(bytes);
    return digest.Value();
  }

 private:
  static constexpr size_t kBlockBytes = 32;
  void addBlock(const char* block);

  // Four lanes, so consecutive words do not wait on each other's multiplication.
  std::array<uint64_t, 4> lanes_{0x243F6A8885A308D3u, 0x13198A2E03707344u, 0xA4093822299F31D0u, 0x082EFA98EC4E6C89u};
  uint64_t total_ = 0;
  std::array<char, kBlockBytes> pending_{};
  size_t pendingBytes_ = 0;
};

}  // namespace sorvel::storage
