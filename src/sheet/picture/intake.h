// Images from outside the program (a file dropped on the window, the clipboard's image) made
// pictures of a day: checked whole first, so a damaged, enormous or unsupported image changes
// nothing, then kept among the picture files and placed.
#pragma once

#include <expected>
#include <span>
#include <string>

#include "dates/date_time.h"
#include "model/day.h"

namespace sorvel::sheet::picture {

// The new picture's key, centred on `centre` (world units); else what the user is told, naming
// the image as `called` ("the dropped file photo.jpg", "the clipboard's image").
std::expected<model::ItemKey, std::string> PutImage(model::Day& day, std::span<const unsigned char> bytes,
                                                    const std::string& called, geometry::Point centre,
                                                    const dates::DateTime& now);
// The same for the image file at `path`.
std::expected<model::ItemKey, std::string> PutImageFile(model::Day& day, const std::string& path,
                                                        geometry::Point centre, const dates::DateTime& now);

}  // namespace sorvel::sheet::picture
