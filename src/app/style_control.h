// The style control: a toolbar button that shows the chosen card colour, ink and width and opens or
// closes a panel of swatches beside the toolbar's column, and keys that step through them. Every
// choice, tapped or keyed, becomes the look of new items and goes to the selection. The panel is
// the window's popover: Escape, a press elsewhere (which goes on to what it falls on) and another
// panel taking the keyboard focus close it, and it closes the month calendar as it opens.
#pragma once

#include <memory>

#include "app/days.h"
#include "canvas/canvas.h"
#include "toolkit/object_group.h"
#include "ui/frame.h"
#include "toolkit/widgets.h"
#include "toolkit/window.h"
#include "ui/style_panel.h"

namespace sorvel::app {

struct StyleControl {
  // The toolbar's cell: the preview under a low-importance button that takes the taps and shows
  // the tooltip.
  std::shared_ptr<toolkit::ObjectGroup> Cell;
  std::shared_ptr<toolkit::Button> Button;
  std::shared_ptr<ui::StylePreview> Preview;
  // The layer over the window that holds the panel, hidden until the button opens it.
  std::shared_ptr<toolkit::ObjectGroup> PanelLayer;
  std::shared_ptr<ui::StylePanel> Panel;
};

inline constexpr std::string_view StyleTooltip = "Colour and width  (C, I, W, H)";

// The control for the canvas; the preview and the panel follow the canvas's style however it
// changes.
StyleControl setupStyleControl(const std::shared_ptr<canvas::SorvelCanvas>& canvas,
                               std::weak_ptr<ui::MetaballBorder> frame = {});

// C, I and W step to the next card colour, ink and width, with Shift to the previous one; H
// switches between the pen and the highlighter. A card being edited takes the letters first.
void addStyleKeys(toolkit::Window& w, const std::shared_ptr<Days>& days);

}  // namespace sorvel::app
