// A canvas shown alone in a headless 600 × 500 window, as the program shows it.
#pragma once

#include <memory>

#include "canvas/canvas.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/window.h"

namespace sorvel::canvas::testing {

struct CanvasWindow {
  explicit CanvasWindow(float deviceScale = 1, toolkit::Extent size = {600, 500})
      : app("org.sorvel.test", std::make_unique<toolkit::HeadlessDriver>(deviceScale)) {
    window = app.NewWindow("Sorvel");
    window->Resize(size);
    window->SetPadded(false);
    canvas = NewSorvelCanvas();
    window->SetContent(canvas);
    window->Show();
  }

  toolkit::App app;
  std::shared_ptr<toolkit::Window> window;
  std::shared_ptr<SorvelCanvas> canvas;
};

}  // namespace sorvel::canvas::testing
