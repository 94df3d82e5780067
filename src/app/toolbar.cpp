/*
 * Builds the column of tool, style and carry buttons and keeps the chosen tool's button marked. A
 * tap only sets the tool on the canvas; the canvas's callback then calls highlight, so a tool
 * chosen by key is marked in the same way. Both sides hold each other weakly, and the current tool
 * is marked once at the end of the set-up.
 */
#include "app/toolbar.h"

#include "app/messages.h"
#include "toolkit/app.h"
#include "toolkit/layout.h"
#include "toolkit/shapes.h"

namespace sorvel::app {
namespace {

// Side of a tool button's square cell.
constexpr float ToolButtonSize = 35;
// Room between the window's left edge and the column, besides the theme padding.
constexpr float ToolbarLeftMargin = 5;

// An invisible rectangle that keeps a fixed minimum size in a box layout.
class FixedRect : public toolkit::RectShape {
 public:
  explicit FixedRect(toolkit::Extent minSize) : RectShape(toolkit::Transparent), minSize_(minSize) {}
  toolkit::Extent MinSize() const override { return minSize_; }

 private:
  toolkit::Extent minSize_;
};

// The buttons, top to bottom.
struct ToolIcon {
  // The views point at string literals in the table below, which last as long as the program.
  std::string_view path;
  tools::ToolType tool;
  std::string_view tooltip;
};
constexpr ToolIcon toolIcons[] = {
    {"select.svg", tools::ToolSelect, "Select  (0)"},
    {"card.svg", tools::ToolCard, "Card  (1)"},
    {"draw.svg", tools::ToolDraw, "Draw  (2)"},
    {"eraser.svg", tools::ToolErase, "Erase  (3)"},
};
constexpr std::string_view CarryTooltip = "Carry unfinished items here  (Ctrl+Shift+C)";

// A low-importance icon button; without its icon (and with a log line) when it cannot be read.
std::shared_ptr<toolkit::Button> newIconButton(std::string_view iconPath, const IconLoader& loadIcon,
                                               std::function<void()> onTapped) {
  std::shared_ptr<const toolkit::NamedResource> icon;
  // `loaded` stays in scope in the else branch, where its error is read; `icon` is then still null
  // and the button is made without a picture.
  if (auto loaded = loadIcon(iconPath))
    icon = std::make_shared<const toolkit::NamedResource>(std::move(*loaded));
  else
    log({"Could not load icon:", iconPath, loaded.error()});
  auto button = std::make_shared<toolkit::Button>("", std::move(icon), std::move(onTapped));
  button->ButtonImportance = toolkit::Importance::Low;
  return button;
}

}  // namespace

Toolbar::Toolbar() : ObjectGroup(toolkit::NewVBoxLayout()) {}

std::shared_ptr<toolkit::Button> Toolbar::createToolButton(std::string_view iconPath, tools::ToolType tool,
                                                           const std::shared_ptr<canvas::SorvelCanvas>& canvas,
                                                           const IconLoader& loadIcon) {
  // Weak, so that a button does not keep the canvas alive.
  std::weak_ptr<canvas::SorvelCanvas> weakCanvas = canvas;
  auto button = newIconButton(iconPath, loadIcon, [weakCanvas, tool] {
    auto c = weakCanvas.lock();
    if (!c) return;
    c->SetTool(tool);
    print({"Selected Tool:", tools::String(tool)});
  });
  // The two lists grow together: highlight matches a button to its tool by index, so adding to one
  // alone would mark the wrong button.
  buttons_.push_back(button);
  buttonTools_.push_back(tool);
  return button;
}

std::shared_ptr<toolkit::Button> Toolbar::createCarryButton(std::function<void()> carry, const IconLoader& loadIcon) {
  // Kept out of the tool buttons' lists, so highlight never changes its importance.
  carryButton_ = newIconButton("carry.svg", loadIcon, std::move(carry));
  return carryButton_;
}

void Toolbar::highlight(tools::ToolType tool) {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    // Every tool button is set each time, which is how the one chosen before drops back to low. A
    // tool without a button leaves none marked.
    buttons_[i]->ButtonImportance = buttonTools_[i] == tool ? toolkit::Importance::High : toolkit::Importance::Low;
    buttons_[i]->Refresh();
  }
}

std::shared_ptr<Toolbar> setupToolbar(const std::shared_ptr<canvas::SorvelCanvas>& canvas, const IconLoader& loadIcon,
                                      std::function<void()> carry, std::shared_ptr<toolkit::SceneObject> styleCell) {
  auto toolbar = std::make_shared<Toolbar>();
  // One cell size serves the whole grid, so the style cell gets the same 35 by 35 as the icons.
  auto buttonGroup = std::make_shared<toolkit::ObjectGroup>(
      toolkit::NewGridWrapLayout({ToolButtonSize, ToolButtonSize}));
  for (const auto& [path, tool, tooltip] : toolIcons) {
    auto button = toolbar->createToolButton(path, tool, canvas, loadIcon);
    button->Tooltip = tooltip;
    buttonGroup->Add(std::move(button));
  }
  if (styleCell) buttonGroup->Add(std::move(styleCell));
  // An empty function leaves the button out altogether, instead of showing one that does nothing.
  if (carry) {
    toolbar->createCarryButton(std::move(carry), loadIcon)->Tooltip = CarryTooltip;
    buttonGroup->Add(toolbar->carryButton());
  }

  // Zero height, so that it widens the row by 5 units without making it taller.
  auto leftPadding = std::make_shared<FixedRect>(toolkit::Extent{ToolbarLeftMargin, 0});
  auto indentedColumn = std::make_shared<toolkit::ObjectGroup>(
      toolkit::NewHBoxLayout(),
      std::vector<std::shared_ptr<toolkit::SceneObject>>{leftPadding, buttonGroup, toolkit::NewSpacer()});
  // The spacers above and below share the spare height and centre the column; the one at the end
  // of the row takes the spare width and keeps the buttons at the left.
  toolbar->SetObjects({toolkit::NewSpacer(), indentedColumn, toolkit::NewSpacer()});
  // Weak, so that the canvas does not keep the toolbar alive.
  canvas->SetOnToolChosen([weakToolbar = std::weak_ptr(toolbar)](tools::ToolType tool) {
    if (auto toolbar = weakToolbar.lock()) toolbar->highlight(tool);
  });
  // The callback reports only later choices, so the tool already chosen is marked here.
  toolbar->highlight(canvas->CurrentTool);
  return toolbar;
}

}  // namespace sorvel::app
