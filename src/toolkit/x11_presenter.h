// Internal to the toolkit: presents frames with the X server's own requests, for a window made
// without a GL context: damaged rectangles go through a shared-memory image (MIT-SHM) where the
// server offers one for this client, else as plain XPutImage requests.
#pragma once

#include <memory>

#include "toolkit/presenter.h"

struct _XDisplay;

namespace sorvel::toolkit {

// Whether frames (Cairo's ARGB32) can be put on the display's default visual as they are: 24 or
// 32 bits deep, 32 bits a pixel, red, green and blue in the bytes Cairo keeps them in.
bool X11TakesFrames(_XDisplay* display);

// For the X window `window` of `display`; `sharedMemory` false never tries MIT-SHM.
std::unique_ptr<Presenter> NewX11Presenter(_XDisplay* display, unsigned long window, bool sharedMemory);

}  // namespace sorvel::toolkit
