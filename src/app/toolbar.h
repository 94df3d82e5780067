// The main window's top layer: a column of tool buttons at the left edge, vertically centred,
// that chooses the canvas's tool and highlights the chosen button. Everywhere else pointer input
// passes through to the layers below.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/assets.h"
#include "canvas/canvas.h"
#include "toolkit/object_group.h"
#include "toolkit/resource.h"
#include "toolkit/widgets.h"
#include "tools/tool_type.h"

namespace sorvel::app {

// Reads an icon by bare file name; the embedded asset set in the program, a stand-in in tests.
using IconLoader = std::function<std::expected<toolkit::NamedResource, std::string>(std::string_view)>;

// The layer itself, which also keeps its buttons. Made by setupToolbar.
class Toolbar : public toolkit::ObjectGroup {
 public:
  // Must be owned by a shared_ptr before createToolButton: the buttons reach it through one.
  Toolbar();

  // The buttons in creation order (select, card, draw, erase); filled once, never shrinks.
  const std::vector<std::shared_ptr<toolkit::Button>>& toolButtons() const { return buttons_; }

  // A low-importance button with the icon at `iconPath` (none, with a log line, when it cannot be
  // read) whose tap chooses `tool` on the canvas and highlights this button alone. Appended to
  // toolButtons; placing it is the caller's.
  std::shared_ptr<toolkit::Button> createToolButton(std::string_view iconPath, tools::ToolType tool,
                                                    const std::shared_ptr<canvas::SorvelCanvas>& canvas,
                                                    const IconLoader& loadIcon = assets::loadEmbeddedResource);

 private:
  // Fills the button at `chosen` in toolButtons with the primary colour and no other.
  void highlight(size_t chosen);

  std::vector<std::shared_ptr<toolkit::Button>> buttons_;
};

// The toolbar for the canvas: select, card, draw and erase buttons in one column.
std::shared_ptr<Toolbar> setupToolbar(const std::shared_ptr<canvas::SorvelCanvas>& canvas,
                                      const IconLoader& loadIcon = assets::loadEmbeddedResource);

}  // namespace sorvel::app
