// The clipboard's images, which GLFW's clipboard (text only) cannot read.
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::system {

struct ClipboardImage {
  std::string MimeType;  // the first of those asked for that the clipboard offers
  std::vector<unsigned char> Bytes;
  // Windows' own bitmap (a BITMAPINFO and its pixels) standing for an image of MimeType, which the
  // caller makes of it; the bytes are then no file of that type.
  bool Bitmap = false;
};

// The clipboard's image in the first of `mimeTypes` it offers; the cause when the clipboard cannot
// be reached or read.
// - X11: the CLIPBOARD selection, asked for over a connection of its own so that its replies never
//   pass through GLFW's event handling. None when it has no owner, offers none of the types, or is
//   owned by a window whose identifier shares `ownWindow`'s client (this program never puts images
//   there, and its own loop waits on this call).
// - Windows: a format registered under a type's Windows name ("PNG", "JFIF") or the type itself;
//   else its bitmap (CF_DIBV5, CF_DIB) when PNG is asked for; else the first copied file (CF_HDROP)
//   whose bytes are of one of the types, refused by name when none is. `ownWindow` is not used.
std::expected<std::optional<ClipboardImage>, std::string> ReadClipboardImage(std::span<const std::string_view> mimeTypes,
                                                                             unsigned long ownWindow);

}  // namespace sorvel::system
