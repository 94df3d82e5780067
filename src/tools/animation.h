// The pop-in of a new card and the easing curve it shares with the frame's calendar tab.
#pragma once

#include "tools/context.h"

namespace sorvel::tools {

// Scale factor at progress t: up to 1.2 at 0.4, down to 0.8 at 0.7, 1.0 at 1. Not clamped.
float BounceEasing(float t);

// Shows the card (already in the day) shrunk to a point at its centre, then grows it back over
// 400 ms, frame by frame, ending exactly at its own area.
void AnimateCardBounce(Context& c, model::ItemKey card);

}  // namespace sorvel::tools
