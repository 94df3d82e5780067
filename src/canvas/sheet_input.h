// sheetInput: the canvas's pointer input, apart from its painting. An invisible object below the
// canvas's scene and as large as the canvas, it takes what no card takes: presses, taps and drags
// go to the active tool, the secondary button pans, the wheel pans and Control+wheel zooms, and the
// cursor is the tool's.
#pragma once

#include <optional>

#include "toolkit/input.h"
#include "toolkit/scene_object.h"

namespace sorvel::canvas {

class SorvelCanvas;

class sheetInput : public toolkit::SceneObject,
                   public toolkit::Tappable,
                   public toolkit::Draggable,
                   public toolkit::MouseButtonHandler,
                   public toolkit::CursorProvider,
                   public toolkit::Scrollable,
                   public toolkit::Hoverable {
 public:
  explicit sheetInput(SorvelCanvas& canvas) : canvas_(canvas) {}

  // Ends the tool's drag under way, as its release would.
  void EndToolDrag();
  // Ends the tool's drag and any pan.
  void EndGesture();
  bool IsPanning() const { return isPanning_; }
  toolkit::Modifiers PressModifiers() const { return pressModifiers_; }
  toolkit::Point PressPosition() const { return pressPosition_; }
  std::optional<toolkit::Point> PointerPosition() const { return pointer_; }

  void Tapped(const toolkit::PointEvent& event) override;
  void Dragged(const toolkit::DragEvent& event) override;
  void DragEnd() override;
  void MouseDown(const toolkit::MouseEvent& event) override;
  void MouseUp(const toolkit::MouseEvent& event) override;
  toolkit::Cursor GetCursor() const override;
  // Control+wheel zooms about the pointer; the wheel pans, Shift+wheel across; a touchpad pans both ways.
  void Scrolled(const toolkit::ScrollEvent& event) override;
  void MouseIn(const toolkit::PointEvent& event) override { pointer_ = event.Position; }
  void MouseMoved(const toolkit::PointEvent& event) override { pointer_ = event.Position; }
  void MouseOut() override { pointer_.reset(); }

  void Paint(cairo_t*) const override {}
  toolkit::Rect PaintBounds() const override { return {}; }

 private:
  SorvelCanvas& canvas_;  // owns the input, so outlives it
  bool isPanning_ = false;
  // Pointer position at the previous pan step, screen units.
  toolkit::Point panStart_;
  // True between a drag step handed to the tool and its drag end.
  bool toolDragging_ = false;
  toolkit::Modifiers pressModifiers_ = toolkit::ModNone;
  toolkit::Point pressPosition_;
  std::optional<toolkit::Point> pointer_;
};

}  // namespace sorvel::canvas
