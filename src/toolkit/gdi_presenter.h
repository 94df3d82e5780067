// Internal to the toolkit: presents frames on a Windows window with GDI, for a window made
// without a GL context: damaged rectangles are put straight from the frame's pixels, and a pan
// moves the pixels already in the window.
#pragma once

#include <memory>

#include "toolkit/presenter.h"

struct HWND__;

namespace sorvel::toolkit {

std::unique_ptr<Presenter> NewGdiPresenter(HWND__* window);

}  // namespace sorvel::toolkit
