// ViewTransform: how the sheet's world units land on the screen, offset and scale in one value, so
// every world↔screen mapping (canvas, grid, strokes, cards, tools, export) agrees.
#pragma once

#include "geometry/geometry.h"

namespace sorvel::geometry {

struct ViewTransform {
  // Screen position of the world origin.
  Point Offset;
  // Screen units per world unit.
  float Scale = 1;

  Point ToScreen(Point world) const { return {world.X * Scale + Offset.X, world.Y * Scale + Offset.Y}; }
  Point ToWorld(Point screen) const { return {(screen.X - Offset.X) / Scale, (screen.Y - Offset.Y) / Scale}; }
  Rect AreaToScreen(const Rect& world) const {
    const Point at = ToScreen(Point{world.X, world.Y});
    return {at.X, at.Y, world.Width * Scale, world.Height * Scale};
  }
  Rect AreaToWorld(const Rect& screen) const {
    const Point at = ToWorld(Point{screen.X, screen.Y});
    return {at.X, at.Y, screen.Width / Scale, screen.Height / Scale};
  }

  // The same view at another scale, the world point under `screenAnchor` staying there.
  ViewTransform ScaledAbout(Point screenAnchor, float scale) const {
    const Point world = ToWorld(screenAnchor);
    return {{screenAnchor.X - world.X * scale, screenAnchor.Y - world.Y * scale}, scale};
  }

  friend bool operator==(const ViewTransform&, const ViewTransform&) = default;
};

}  // namespace sorvel::geometry
