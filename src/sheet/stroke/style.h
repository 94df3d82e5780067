// How a stroke's ink looks: the one place that decides what its record's colour index and width
// are drawn as.
#pragma once

#include "model/records.h"
#include "theme/palette.h"
#include "toolkit/geometry.h"

namespace sorvel::sheet::stroke {

// Every stroke is drawn in the one ink for now, whatever colour index and width its file gives
// it (both are kept in the file unchanged), so all strokes go in one batch.
inline constexpr float LineWidth = model::DefaultStrokeWidth;
inline constexpr toolkit::Color InkColor = theme::InkGrey;

}  // namespace sorvel::sheet::stroke
