// The key sheet in the main window: F1 and Ctrl+/ open and close it over everything.
#pragma once

#include <memory>

#include "toolkit/scene_object.h"
#include "toolkit/window.h"
#include "ui/key_sheet.h"

namespace sorvel::app {

struct WithKeySheet {
  // `content` with the key sheet over it, to be the window's content.
  std::shared_ptr<toolkit::SceneObject> Content;
  std::shared_ptr<ui::KeySheet> Sheet;
};

// Binds F1 and Ctrl+/ in `window` to the sheet, whatever has the focus.
WithKeySheet addKeySheet(toolkit::Window& window, std::shared_ptr<toolkit::SceneObject> content);

}  // namespace sorvel::app
