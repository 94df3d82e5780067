/*
 * Reads an image from the Windows clipboard, keeping "no image" (an empty optional) apart from a
 * failure (its cause); data not marked as a bitmap passes through unchanged, while a bitmap is
 * decoded and encoded again as PNG.
 */
#include "toolkit/glfw_platform_windows_clipboard.h"

#include "system/clipboard_images.h"
#include "toolkit/dib_image.h"

namespace sorvel::toolkit {

std::expected<std::optional<ImageBytes>, std::string> ReadWindowsClipboardImage(std::span<const std::string_view> mimeTypes) {
  auto read = system::ReadClipboardImage(mimeTypes, 0);
  if (!read) return std::unexpected(read.error());
  if (!*read) return std::nullopt;
  system::ClipboardImage& found = **read;
  if (!found.Bitmap) return ImageBytes{std::move(found.MimeType), std::move(found.Bytes)};
  auto image = DecodeDib(found.Bytes);
  if (!image) return std::unexpected(image.error());
  std::vector<unsigned char> png = image->PngBytes();
  if (png.empty()) return std::unexpected("the bitmap cannot be made a PNG");
  return ImageBytes{std::move(found.MimeType), std::move(png)};
}

}  // namespace sorvel::toolkit
