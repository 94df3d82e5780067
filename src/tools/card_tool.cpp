/*
 * Turns a drag, or a single point, into a new empty card aligned to the grid. Drag steps keep
 * recomputing one snapped world rectangle and show it as the ghost; the release hides the ghost
 * and uses the last rectangle. Both routes end in placeCard.
 */
#include "tools/card_tool.h"

#include <algorithm>
#include <string>

#include "system/wall_clock.h"
#include "tools/animation.h"

namespace sorvel::tools {
namespace {

void placeCard(Context& c, const geometry::Rect& area) {
  model::Day& day = c.Day();
  const model::ItemKey key =
      day.AddCard({day.NewCardID(), "", area, c.Style().CardColor, dates::DateTime::At(system::Now())});
  // Needs the card already in the day: the animation looks up its area by key.
  AnimateCardBounce(c, key);
  c.FocusCard(key);
}

}  // namespace

void MakeCardAt(Context& c, Point screen) {
  const Point at = c.ScreenToWorld(screen);
  // One unit rounded up gives a cell's side: on a 20-unit grid, 20, so the card is 160 by 60.
  const float cell = c.SnapUp(1);
  placeCard(c, {c.Snap(at.X), c.Snap(at.Y), PlacedCardColumns * cell, PlacedCardRows * cell});
}

void CardTool::OnTapped(Context&, const toolkit::PointEvent&) {}

void CardTool::OnDragged(Context& c, const toolkit::DragEvent& e) {
  if (!isDragging) {
    isDragging = true;
    Point anchor = c.ScreenToWorld({e.Position.X - e.DX, e.Position.Y - e.DY});
    startPos = {c.Snap(anchor.X), c.Snap(anchor.Y)};
  }
  const Point q = c.ScreenToWorld(e.Position);
  const float x1 = std::min(startPos.X, q.X), y1 = std::min(startPos.Y, q.Y);
  const float x2 = std::max(startPos.X, q.X), y2 = std::max(startPos.Y, q.Y);
  const float snapX1 = c.Snap(x1), snapY1 = c.Snap(y1);
  float snapX2 = c.SnapUp(x2), snapY2 = c.SnapUp(y2);
  // Keeps at least one cell when both edges snap to one line: on a 20-unit grid, 40 and 40 become
  // 40 and 60.
  if (snapX1 >= snapX2) snapX2 = c.SnapUp(snapX1 + 1);
  if (snapY1 >= snapY2) snapY2 = c.SnapUp(snapY1 + 1);

  rectPos = {snapX1, snapY1};
  rectSize = {snapX2 - snapX1, snapY2 - snapY1};
  c.ShowGhost(geometry::Rect{rectPos.X, rectPos.Y, rectSize.Width, rectSize.Height});
  c.Refresh();
}

void CardTool::OnDragEnd(Context& c) {
  // rectSize outlives a drag, so without this check a release with no drag would place the
  // previous card again.
  if (!isDragging) return;
  isDragging = false;
  c.ShowGhost(std::nullopt);
  if (rectSize.Width <= 1 || rectSize.Height <= 1) {
    c.Refresh();
    return;
  }

  placeCard(c, {c.Snap(rectPos.X), c.Snap(rectPos.Y), c.SnapUp(rectSize.Width), c.SnapUp(rectSize.Height)});
}

}  // namespace sorvel::tools
