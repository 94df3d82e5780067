// The pop-in of a new card and the easing curve it shares with the frame's calendar tab.
#pragma once

#include <memory>

#include "tools/canvas.h"

namespace sorvel::cards {
class SorvWidget;
}

namespace sorvel::tools {

// Scale factor at progress t: up to 1.2 at 0.4, down to 0.8 at 0.7, 1.0 at 1. Not clamped.
float BounceEasing(float t);

// Shrinks the card (already on the canvas) to a point at its centre, then grows it back over
// 400 ms, one frame every 16 ms on the loop, ending exactly at the geometry it had. Returns at once.
// Needs the app's loop; the canvas must outlive the 400 ms.
void AnimateCardBounce(Canvas& c, std::shared_ptr<cards::SorvWidget> card);

}  // namespace sorvel::tools
