// Context: what a tool is given to work with: the day shown and its view, the selection, the look
// new items take, and the few things a tool shows beside the day (the selection band, the outline
// of a card being drawn, a card animating at another area). The canvas implements it; tools never
// include canvas headers.
#pragma once

#include <functional>
#include <optional>

#include "geometry/view_transform.h"
#include "model/day.h"
#include "model/item_keys.h"
#include "toolkit/clock.h"
#include "toolkit/input.h"
#include "tools/style_choice.h"

namespace sorvel::tools {

using toolkit::Point;

class Context {
 public:
  virtual ~Context() = default;

  // The day's content. Every change made through it is drawn and saved without further ado; a
  // gesture's changes go between the day's BeginStep and EndStep, so they are undone as one.
  virtual model::Day& Day() = 0;

  // The shown day's view; SetView is the one way to move or scale it so that it is drawn.
  virtual const geometry::ViewTransform& View() const = 0;
  virtual void SetView(const geometry::ViewTransform& view) = 0;
  Point ScreenToWorld(Point pos) const { return View().ToWorld(pos); }
  Point WorldToScreen(Point pos) const { return View().ToScreen(pos); }
  // v rounded down / up to the sheet's grid, world units.
  virtual float Snap(float v) const = 0;
  virtual float SnapUp(float v) const = 0;

  // The selected cards and strokes of the day shown; selected cards show the blue border and
  // selected strokes a highlight. Items that leave the day leave the selection.
  virtual const model::ItemKeys& Selection() const = 0;
  virtual void SetSelection(model::ItemKeys items) = 0;
  // The selection rectangle being drawn, world units, or none.
  virtual void ShowSelectionBand(std::optional<geometry::Rect> area) = 0;
  // Shows the selection moved by `by` (world units) while it is dragged, the day left as it is;
  // none shows it where the day has it again.
  virtual void ShowSelectionMovedBy(std::optional<geometry::Point> by) = 0;
  // The outline of the card being drawn out, world units, or none.
  virtual void ShowGhost(std::optional<geometry::Rect> area) = 0;
  // Shows the card at another world area than its own, or again at its own.
  virtual void SetCardDisplayArea(model::ItemKey card, std::optional<geometry::Rect> area) = 0;
  // Calls `frame` at every frame of the sheet with the time since the start, the last time with a
  // time past `duration`. The animation is the card's: it ends early when the card leaves the sheet
  // or another animation of the card starts.
  virtual void AnimateCard(model::ItemKey card, toolkit::Duration duration,
                           std::function<void(toolkit::Duration elapsed)> frame) = 0;
  // Gives the card the keyboard focus, so that typing goes into it.
  virtual void FocusCard(model::ItemKey card) = 0;

  // The look new cards and strokes take; SetStyle changes it and tells whoever shows it.
  virtual const StyleChoice& Style() const = 0;
  virtual void SetStyle(const StyleChoice& style) = 0;

  // The modifier keys held when the pointer's button went down for the current gesture.
  virtual toolkit::Modifiers PressModifiers() const = 0;
  // Where the pointer's primary button went down for the current gesture, screen units.
  virtual Point PressPosition() const = 0;
  // Where the pointer is over the sheet, screen units; none while it is elsewhere.
  virtual std::optional<Point> PointerPosition() const = 0;

  // Draws again what the tool shows beside the day (the ghost, the selection).
  virtual void Refresh() = 0;
};

}  // namespace sorvel::tools
