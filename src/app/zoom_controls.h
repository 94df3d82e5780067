// The sheet's zoom as the user drives it from the keyboard, and the badge that shows each new
// level. Every zoom, wheel or key, is kept with the day shown and saved as a change is.
#pragma once

#include <memory>

#include "app/days.h"
#include "toolkit/window.h"
#include "ui/zoom_badge.h"

namespace sorvel::app {

// Control+= (also with Shift, and the keypad's +) zooms in and Control+- (the keypad's -) out, a
// step about the window's middle; Control+0 goes back to 100 %, Control+9 shows the whole day.
void addZoomKeys(toolkit::Window& w, const std::shared_ptr<Days>& days);

// The badge layer; from now on every zoom of the canvas shows on it and goes to `days`.
std::shared_ptr<ui::ZoomBadge> setupZoomBadge(const std::shared_ptr<Days>& days);

}  // namespace sorvel::app
