/*
 * Turns image bytes into a picture item in a fixed order: measure, decode once, keep the file, add
 * the item. The entry for a path only reads the file and builds its display name before handing
 * over, so both ways in meet the same checks.
 */
#include "sheet/picture/intake.h"

#include "sheet/picture/decode.h"
#include "sheet/picture/edits.h"
#include "storage/picture_files.h"

namespace sorvel::sheet::picture {
namespace {

std::unexpected<std::string> refusal(const std::string& called, const std::string& why) {
  return std::unexpected("Cannot add " + called + " as a picture: " + why);
}

}  // namespace

std::expected<model::ItemKey, std::string> PutImage(model::Day& day, std::span<const unsigned char> bytes,
                                                    const std::string& called, geometry::Point centre,
                                                    const dates::DateTime& now) {
  const auto size = ImageSize(bytes);
  if (!size) return refusal(called, "it is " + size.error());
  // Relies on ImageSize having succeeded above: the kind is dereferenced without a test of its
  // own.
  const ImageKind kind = *KindOf(bytes);
  // Read through once, so that damage past the header shows now rather than as a broken picture.
  if (auto decoded = DecodeImage(bytes, {1, 1}); !decoded) return refusal(called, "it is " + decoded.error());
  // The day is touched only after this succeeds, so a file that cannot be kept adds no item.
  const auto file = storage::KeepPictureFile(bytes, ExtensionOf(kind));
  if (!file) return refusal(called, file.error().Message);
  return day.AddPicture(PlacedPicture(day.NewPictureID(), *file, *size, centre, now));
}

std::expected<model::ItemKey, std::string> PutImageFile(model::Day& day, const std::string& path,
                                                        geometry::Point centre, const dates::DateTime& now) {
  // With no separator, npos + 1 wraps to 0 and the whole path serves as the name.
  const std::string called = "the dropped file " + path.substr(path.find_last_of("/\\") + 1);
  const auto bytes = storage::ReadImageFile(path);
  if (!bytes) return refusal(called, bytes.error().Message);
  return PutImage(day, *bytes, called, centre, now);
}

}  // namespace sorvel::sheet::picture
