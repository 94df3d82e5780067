// A CPU image in Cairo's ARGB32 layout (premultiplied, native-endian 32-bit pixels): raster contents,
// decoded icons and rendered frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/geometry.h"

namespace sorvel::toolkit {

// Memory for pixels: large buffers go on huge pages where the system offers them, so a
// window-sized image costs a handful of page faults instead of thousands, which on some machines
// is most of a first frame. Throws std::bad_alloc when out of memory. Freeing takes the size the
// memory was asked for.
void* AllocatePixelMemory(size_t bytes);
void FreePixelMemory(void* memory, size_t bytes);

template <class T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <class U>
  PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(AllocatePixelMemory(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { FreePixelMemory(p, n * sizeof(T)); }
  friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

class Image {
 public:
  Image() = default;
  Image(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Resizes and clears to transparent; keeps the allocation when the size is unchanged.
  void Reset(int width, int height);

  // Straight (not premultiplied) colour at a pixel.
  Color At(int x, int y) const;
  void Set(int x, int y, Color c);

  uint32_t* Data() { return pixels_.data(); }
  const uint32_t* Data() const { return pixels_.data(); }
  int StrideBytes() const { return width_ * 4; }

  // Writes a PNG file; returns false with no exception on failure.
  bool SavePng(const std::string& path) const;
  // The PNG file's bytes; empty on failure.
  std::vector<unsigned char> PngBytes() const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t, PixelAllocator<uint32_t>> pixels_;
};

}  // namespace sorvel::toolkit
