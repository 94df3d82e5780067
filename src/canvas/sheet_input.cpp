/*
 * Turns pointer events into pans, zooms and calls on the canvas's active tool. A secondary press
 * starts a pan, and while isPanning_ holds, Dragged moves the view; otherwise it passes the drag
 * to the tool and sets toolDragging_. That flag marks a tool gesture still owed its OnDragEnd,
 * which DragEnd, EndToolDrag or EndGesture delivers.
 */
#include "canvas/sheet_input.h"

#include "canvas/canvas.h"
#include "canvas/zoom.h"
#include "tools/sheet_edits.h"

namespace sorvel::canvas {

void sheetInput::EndToolDrag() {
  if (toolDragging_) canvas_.ActiveTool->OnDragEnd(canvas_);
  toolDragging_ = false;
}

void sheetInput::EndGesture() {
  EndToolDrag();
  isPanning_ = false;
}

toolkit::Cursor sheetInput::GetCursor() const {
  switch (canvas_.CurrentTool) {
    case tools::ToolCard: return toolkit::Cursor::Crosshair;
    case tools::ToolDraw: return toolkit::Cursor::IBeam;
    case tools::ToolErase: return toolkit::Cursor::HResize;
    default: return toolkit::Cursor::Arrow;
  }
}

void sheetInput::Tapped(const toolkit::PointEvent& event) { canvas_.ActiveTool->OnTapped(canvas_, event); }

void sheetInput::MouseDown(const toolkit::MouseEvent& event) {
  // What a press acts on shows as it is.
  canvas_.EndZoomGesture();
  if (event.Button == toolkit::MouseButton::Primary) {
    pressModifiers_ = event.Mods;
    pressPosition_ = event.Position;
  }
  if (event.Button == toolkit::MouseButton::Tertiary) tools::PastePrimarySelection(canvas_, event.Position);
  if (event.Button != toolkit::MouseButton::Secondary) return;
  isPanning_ = true;
  panStart_ = event.Position;
}

void sheetInput::MouseUp(const toolkit::MouseEvent& event) {
  if (event.Button == toolkit::MouseButton::Secondary) isPanning_ = false;
  if (event.Button == toolkit::MouseButton::Primary) canvas_.ActiveTool->OnReleased(canvas_, event);
}

void sheetInput::Dragged(const toolkit::DragEvent& event) {
  if (isPanning_) {
    const geometry::ViewTransform& view = canvas_.View();
    canvas_.SetView({view.Offset + (event.Position - panStart_), view.Scale});
    // Each step counts from the last position: a pointer going 100, 130, 135 shifts the view by
    // 30, then 5. Kept at 100, the second step would add 35.
    panStart_ = event.Position;
    return;
  }
  toolDragging_ = true;
  canvas_.ActiveTool->OnDragged(canvas_, event);
}

void sheetInput::DragEnd() {
  isPanning_ = false;
  // A pan started during the tool's drag must not leave the tool's gesture open.
  if (!toolDragging_) return;
  // Cleared before the call, so an EndToolDrag reached from within OnDragEnd finds no gesture left
  // to end.
  toolDragging_ = false;
  canvas_.ActiveTool->OnDragEnd(canvas_);
}

void sheetInput::Scrolled(const toolkit::ScrollEvent& event) {
  const geometry::ViewTransform& view = canvas_.View();
  if (event.Mods & toolkit::ModControl) {
    canvas_.ZoomStep(ScaleAfterNotches(view.Scale, event.Notches), event.Position);
    return;
  }
  // A mouse wheel turns only up and down; with Shift that moves the sheet sideways.
  const bool across = (event.Mods & toolkit::ModShift) && event.DX == 0;
  // With Shift, a DY of 10 becomes a shift of 10, 0; input that brings its own DX keeps both
  // parts.
  const Point by = across ? Point{event.DY, 0} : Point{event.DX, event.DY};
  canvas_.SetView({view.Offset + by, view.Scale});
}

}  // namespace sorvel::canvas
