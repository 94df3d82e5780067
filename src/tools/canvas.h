// Canvas: the day's canvas as the tools see it: the day model they change through its operations
// and query by area, the view that maps screen to world, and the little view state tools own (the
// ghost rectangle, the selection). The canvas module implements it; tools never include canvas
// headers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/view_transform.h"
#include "model/day.h"
#include "model/item_set.h"
#include "toolkit/app.h"
#include "toolkit/input.h"
#include "toolkit/shapes.h"

namespace sorvel::tools {

using toolkit::Point;

class Canvas {
 public:
  virtual ~Canvas() = default;

  // The day's content. Every change made through it is drawn and saved without further ado; a
  // gesture's changes go between the day's BeginStep and EndStep, so they are undone as one.
  virtual model::Day& Day() = 0;
  // Appends a segment to the stroke with this identifier, or starts that stroke; a fresh
  // identifier when it is not above 0.
  virtual void AddStroke(Point p1, Point p2, int64_t strokeID) = 0;
  virtual int64_t GenerateStrokeID() = 0;
  virtual std::vector<Point> SimplifyStroke(const std::vector<Point>& points, float epsilon) const = 0;
  virtual bool ValidateStrokeID(int64_t strokeID) const = 0;

  virtual const geometry::ViewTransform& View() const = 0;
  virtual void SetView(const geometry::ViewTransform& view) = 0;
  virtual Point ScreenToWorld(Point pos) const = 0;
  virtual Point WorldToScreen(Point pos) const = 0;
  virtual float Snap(float v) const = 0;
  virtual float SnapUp(float v) const = 0;

  // The selected card when the selection is that one card.
  virtual std::optional<model::ItemKey> GetSelectedCard() const = 0;
  // Selects the card (drawn with the selection border), or clears the selection.
  virtual void SetSelectedCard(std::optional<model::ItemKey> card) = 0;
  // The selected cards and strokes of the day shown; selected cards show the blue border and
  // selected strokes a highlight. Items that leave the day leave the selection.
  virtual const model::ItemKeys& Selection() const = 0;
  virtual void SetSelection(model::ItemKeys items) = 0;
  // The selection rectangle being drawn, world units, or none.
  virtual void ShowSelectionBand(std::optional<geometry::Rect> area) = 0;
  // The modifier keys held when the pointer's button went down for the current gesture.
  virtual toolkit::Modifiers PressModifiers() const = 0;
  // Where the pointer is over the sheet, screen units; none while it is elsewhere.
  virtual std::optional<Point> PointerPosition() const = 0;
  // Gives the card the keyboard focus, so that typing goes into it.
  virtual void FocusCard(model::ItemKey card) = 0;
  // The card tool's preview rectangle, screen units.
  virtual toolkit::RectShape& GhostRect() = 0;
  // Shows the card at another world area than its own, or again at its own.
  virtual void SetCardDisplayArea(model::ItemKey card, std::optional<geometry::Rect> area) = 0;
  // Keeps the card's animation running while the card is on the canvas; null ends it.
  virtual void HoldCardAnimation(model::ItemKey card, std::shared_ptr<toolkit::Timer> animation) = 0;
  // The canvas while it lives, for work that runs later (timers hold no plain canvas reference).
  virtual std::weak_ptr<Canvas> WeakCanvas() = 0;

  // Draws again what the tool shows beside the day (the ghost rectangle, the selection).
  virtual void Refresh() = 0;
};

}  // namespace sorvel::tools
