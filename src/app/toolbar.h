// The main window's top layer: a column of tool buttons at the left edge, vertically centred,
// that chooses the canvas's tool and highlights the button of the canvas's current tool, and below
// them the button that carries unfinished items into the day shown. Everywhere else pointer input
// passes through to the layers below.
#pragma once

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
  Toolbar();

  // The buttons in creation order (select, card, draw, erase); filled once, never shrinks.
  const std::vector<std::shared_ptr<toolkit::Button>>& toolButtons() const { return buttons_; }

  // A low-importance button with the icon at `iconPath` (none, with a log line, when it cannot be
  // read) whose tap chooses `tool` on the canvas. Appended to toolButtons; placing it is the caller's.
  std::shared_ptr<toolkit::Button> createToolButton(std::string_view iconPath, tools::ToolType tool,
                                                    const std::shared_ptr<canvas::SorvelCanvas>& canvas,
                                                    const IconLoader& loadIcon = assets::loadEmbeddedResource);

  // Fills the button of `tool` with the primary colour and no other.
  void highlight(tools::ToolType tool);

  // A low-importance button whose tap runs `carry`, the action that carries unfinished items into
  // the day shown; kept as carryButton, placing it is the caller's.
  std::shared_ptr<toolkit::Button> createCarryButton(std::function<void()> carry,
                                                     const IconLoader& loadIcon = assets::loadEmbeddedResource);
  const std::shared_ptr<toolkit::Button>& carryButton() const { return carryButton_; }

 private:
  std::vector<std::shared_ptr<toolkit::Button>> buttons_;
  // The tool of each button in buttons_.
  std::vector<tools::ToolType> buttonTools_;
  std::shared_ptr<toolkit::Button> carryButton_;
};

// The toolbar for the canvas: select, card, draw and erase buttons in one column, the current
// tool's highlighted however it was chosen, below them `styleCell` (the style control's button)
// and a button for `carry`, each when one is given.
std::shared_ptr<Toolbar> setupToolbar(const std::shared_ptr<canvas::SorvelCanvas>& canvas,
                                      const IconLoader& loadIcon = assets::loadEmbeddedResource,
                                      std::function<void()> carry = {},
                                      std::shared_ptr<toolkit::SceneObject> styleCell = nullptr);

}  // namespace sorvel::app
