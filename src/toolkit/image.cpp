/*
 * Stores premultiplied pixels in one block, row after row, and converts to and from straight
 * colours one pixel at a time. The block comes from the allocation functions here, which treat
 * large and small requests differently and so need the size again to free them. PNG output lends
 * the same pixels to Cairo, either for a file or for a growing byte vector.
 */
#include "toolkit/image.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include <cairo.h>

#include "system/memory.h"

namespace sorvel::toolkit {

namespace {
constexpr size_t HugePage = size_t(2) << 20;
}  // namespace

// Aligned through operator new: not every C runtime has aligned_alloc.
void* AllocatePixelMemory(size_t bytes) {
  if (bytes >= HugePage) {
    // Rounded up to whole 2 MiB pages: a 3 MiB request takes 4 MiB.
    const size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    void* memory = ::operator new(rounded, std::align_val_t(HugePage));
    // Only advice: where huge pages are off, the buffer simply gets small ones.
    system::AdviseHugePages(memory, rounded);
    return memory;
  }
  // malloc(0) may return null, which the check below would take for running out of memory.
  void* memory = std::malloc(std::max<size_t>(bytes, 1));
  if (!memory) throw std::bad_alloc();
  return memory;
}

void FreePixelMemory(void* memory, size_t bytes) {
  // The same threshold as in AllocatePixelMemory, since memory from operator new must not go to
  // free, nor the reverse.
  if (bytes >= HugePage) {
    ::operator delete(memory, std::align_val_t(HugePage));
  } else {
    std::free(memory);
  }
}

Image::Image(int width, int height) { Reset(width, height); }

void Image::Reset(int width, int height) {
  // Negative sizes become 0 here, before the cast to size_t could turn them into huge counts.
  width = std::max(width, 0);
  height = std::max(height, 0);
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * height, 0u);
}

Color Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Transparent;
  uint32_t p = pixels_[static_cast<size_t>(y) * width_ + x];
  auto a = static_cast<uint8_t>(p >> 24);
  // Fully transparent pixels have no colour to recover, and dividing by their alpha would be a
  // division by zero.
  if (a == 0) return Transparent;
  // Undo the premultiplication, rounding to the nearest straight value.
  auto un = [a](uint32_t c) { return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
  return {un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff), a};
}

void Image::Set(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Rounds to nearest: 128 at alpha 128 is stored as 64, which At turns back into 128. Low alphas
  // keep fewer distinct colours, so the round trip is not exact in general.
  auto pre = [a = c.A](uint8_t v) { return static_cast<uint32_t>((v * a + 127) / 255); };
  pixels_[static_cast<size_t>(y) * width_ + x] =
      (static_cast<uint32_t>(c.A) << 24) | (pre(c.R) << 16) | (pre(c.G) << 8) | pre(c.B);
}

namespace {

// Cairo's view of `image`'s pixels, for writing them; null for an empty image.
std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surfaceOver(const Image& image) {
  cairo_surface_t* surface = nullptr;
  if (image.Width() > 0 && image.Height() > 0) {
    // The surface borrows the pixels and does not copy them, so it must not outlive the image or a
    // Reset. The const_cast only satisfies Cairo's signature; the PNG writers read.
    surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.Data())), CAIRO_FORMAT_ARGB32, image.Width(),
        image.Height(), image.StrideBytes());
  }
  return {surface, &cairo_surface_destroy};
}

}  // namespace

bool Image::SavePng(const std::string& path) const {
  const auto surface = surfaceOver(*this);
  return surface && cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::vector<unsigned char> Image::PngBytes() const {
  std::vector<unsigned char> bytes;
  const auto surface = surfaceOver(*this);
  // Captures nothing, so that it converts to the plain function pointer Cairo takes; the vector
  // arrives through the closure argument instead.
  const auto append = [](void* into, const unsigned char* data, unsigned int length) {
    auto& out = *static_cast<std::vector<unsigned char>*>(into);
    out.insert(out.end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  // A failure midway drops the bytes already collected, so callers never get a partial PNG.
  if (!surface || cairo_surface_write_to_png_stream(surface.get(), append, &bytes) != CAIRO_STATUS_SUCCESS) return {};
  return bytes;
}

}  // namespace sorvel::toolkit
