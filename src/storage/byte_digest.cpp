/*
 * Hashes a stream in 32-byte blocks across four lanes, holding an incomplete block back until
 * later bytes fill it. Add feeds the lanes; Value folds them, the length and the held bytes into
 * one number without changing any state, so adding may go on afterwards.
 */
#include "storage/byte_digest.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace sorvel::storage {
namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87u;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Fu;

uint64_t word(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

uint64_t mix(uint64_t lane, uint64_t w) { return std::rotl(lane + w * kPrime2, 31) * kPrime1; }

}  // namespace

void ByteDigest::addBlock(const char* block) {
  for (size_t i = 0; i < lanes_.size(); ++i) lanes_[i] = mix(lanes_[i], word(block + 8 * i));
}

void ByteDigest::Add(std::string_view bytes) {
  total_ += bytes.size();
  if (pendingBytes_ > 0) {
    const size_t taken = std::min(bytes.size(), kBlockBytes - pendingBytes_);
    std::memcpy(pending_.data() + pendingBytes_, bytes.data(), taken);
    pendingBytes_ += taken;
    bytes.remove_prefix(taken);
    // Still short of a block means the piece is used up; going on would reset pendingBytes_ to 0
    // and lose the held bytes.
    if (pendingBytes_ < kBlockBytes) return;
    addBlock(pending_.data());
    pendingBytes_ = 0;
  }
  for (; bytes.size() >= kBlockBytes; bytes.remove_prefix(kBlockBytes)) addBlock(bytes.data());
  std::memcpy(pending_.data(), bytes.data(), bytes.size());
  pendingBytes_ = bytes.size();
}

uint64_t ByteDigest::Value() const {
  // The length keeps apart inputs that differ only in trailing zero bytes, which the zero-padded
  // tail alone could not.
  uint64_t h = total_ * kPrime1;
  for (uint64_t lane : lanes_) h = mix(h ^ lane, lane);
  std::array<char, kBlockBytes> tail{};
  std::memcpy(tail.data(), pending_.data(), pendingBytes_);
  for (size_t i = 0; i < kBlockBytes; i += 8) h = mix(h, word(tail.data() + i));
  h ^= h >> 29;
  h *= kPrime2;
  return h ^ (h >> 32);
}

}  // namespace sorvel::storage
