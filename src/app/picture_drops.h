// Image files dropped on the window become pictures of the shown day where they fell; a file that
// cannot be one is named in a notice and changes nothing.
#pragma once

#include <memory>

#include "app/days.h"
#include "toolkit/window.h"

namespace sorvel::app {

// How long a notice of a picture not added shows: long enough to read why.
inline constexpr toolkit::Duration RefusedPictureShownFor = std::chrono::seconds(8);
inline constexpr std::string_view RefusedPictureNotice = "picture-refused";

void setupPictureDrops(toolkit::Window& w, const std::shared_ptr<Days>& days);

}  // namespace sorvel::app
