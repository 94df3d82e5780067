// FramedPanel: what the panels over the sheet share: a rounded box in the frame's colour, shown
// only while open, holding the keyboard focus and closing when the focus goes elsewhere; and the
// layer that places such a panel in the window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "toolkit/input.h"
#include "toolkit/object_group.h"
#include "toolkit/shapes.h"
#include "toolkit/widget.h"

namespace sorvel::ui {

class FramedPanel : public toolkit::Widget, public toolkit::Focusable {
 public:
  static constexpr float CornerRadius = 8;

  void Close();
  bool IsOpen() const { return open_; }

  void FocusGained() override {}
  void FocusLost() override { Close(); }

 protected:
  // Hidden until it opens.
  explicit FramedPanel(toolkit::Color color);

  // Shows the panel; false when it was open already.
  bool show();
  void takeFocus();
  // What the panel lets go of as it closes, before it hides.
  virtual void closing() {}
  // The box the panel's view lays under the rest of it.
  std::shared_ptr<toolkit::RectShape> newBox() const;

 private:
  const toolkit::Color color_;
  bool open_ = false;
};

// A line of a panel's text.
std::shared_ptr<toolkit::TextShape> NewPanelText(std::string text, toolkit::Color color, float size, bool bold = false);

// Where a panel lies in a window of size `window`; `wanted` is the panel's minimum size.
using PanelPlace = std::function<toolkit::Rect(toolkit::Extent window, toolkit::Extent wanted)>;
// `width` wide and `height` high, centred across the window, `top` from its top edge.
toolkit::Rect CentredAtTop(toolkit::Extent window, float top, float width, float height);

// A layer the size of the window that holds the panel where `place` says; everywhere but the
// panel, input passes to the layers below.
std::shared_ptr<toolkit::ObjectGroup> NewPanelLayer(std::shared_ptr<toolkit::SceneObject> panel, PanelPlace place);

}  // namespace sorvel::ui
