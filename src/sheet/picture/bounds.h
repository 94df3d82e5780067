// The world box a picture covers.
#pragma once

#include <optional>

#include "model/records.h"

namespace sorvel::sheet::picture {

// Never none: the same shape as a stroke's, whose segments may be none.
inline std::optional<geometry::Rect> Bounds(const model::Picture& picture) { return picture.Area; }

}  // namespace sorvel::sheet::picture
