/*
 * Reads and decodes a file on the first ask, on the calling thread and whatever size is asked for,
 * then answers from decoded_, failures included. Nothing is let go before the destructor, so
 * surfaces handed out last as long as the source.
 */
#include "sheet/picture/folder_images.h"

#include "sheet/picture/decode.h"
#include "storage/picture_files.h"

namespace sorvel::sheet::picture {

FolderImages::~FolderImages() {
  for (auto& [file, decoded] : decoded_) {
    if (decoded.Surface) cairo_surface_destroy(decoded.Surface);
  }
}

ShownImage FolderImages::ImageFor(const std::string& file, int, int) {
  auto [it, fresh] = decoded_.try_emplace(file);
  Decoded& decoded = it->second;
  if (fresh) {
    const auto bytes = storage::ReadPictureFile(file);
    if (bytes) {
      auto image = DecodeImage(*bytes);
      decoded.What = image ? ShownImage::State::Ready : ShownImage::State::Unreadable;
      if (image) {
        // Moved into the map's entry before the surface is made, since the surface borrows this
        // memory and map entries stay where they are.
        decoded.Pixels = std::move(*image);
        decoded.Surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(decoded.Pixels.Data()),
                                                              CAIRO_FORMAT_ARGB32, decoded.Pixels.Width(),
                                                              decoded.Pixels.Height(), decoded.Pixels.StrideBytes());
      }
    }
  }
  return {decoded.What, decoded.Surface};
}

}  // namespace sorvel::sheet::picture
