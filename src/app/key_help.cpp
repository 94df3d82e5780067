/*
 * Lays a key sheet over the window's content and binds two shortcuts to one shared toggle.
 */
#include "app/key_help.h"

#include "toolkit/layout.h"
#include "toolkit/object_group.h"

namespace sorvel::app {

WithKeySheet addKeySheet(toolkit::Window& window, std::shared_ptr<toolkit::SceneObject> content) {
  auto sheet = ui::NewKeySheet();
  // Held weakly, so the shortcuts kept by the window do not keep the sheet alive; once it is gone
  // they do nothing.
  auto toggle = [&window, weak = std::weak_ptr(sheet)] {
    if (auto s = weak.lock()) s->Toggle(window);
  };
  window.AddShortcut({"F1", toolkit::ModNone}, toggle);
  window.AddShortcut({std::string(toolkit::keys::Slash), toolkit::ModControl}, toggle);
  auto layers = std::make_shared<toolkit::ObjectGroup>(
      toolkit::NewStackLayout(), std::vector<std::shared_ptr<toolkit::SceneObject>>{std::move(content), sheet});
  return {layers, sheet};
}

}  // namespace sorvel::app
