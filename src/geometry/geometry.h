// Plain value types for positions, sizes and rectangles, shared by the day model and the toolkit.
#pragma once

#include <algorithm>

namespace sorvel::geometry {

// A position in device-independent units.
struct Point {
  float X = 0;
  float Y = 0;

  friend Point operator+(Point a, Point b) { return {a.X + b.X, a.Y + b.Y}; }
  friend Point operator-(Point a, Point b) { return {a.X - b.X, a.Y - b.Y}; }
  Point& operator+=(Point o) { X += o.X; Y += o.Y; return *this; }
  friend bool operator==(Point, Point) = default;
};

// A size in device-independent units.
struct Extent {
  float Width = 0;
  float Height = 0;
  friend bool operator==(Extent, Extent) = default;
};

// An axis-aligned rectangle; empty when either side is zero or negative.
struct Rect {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;

  bool Empty() const { return Width <= 0 || Height <= 0; }
  float Right() const { return X + Width; }
  float Bottom() const { return Y + Height; }
  bool Contains(Point p) const { return p.X >= X && p.X <= Right() && p.Y >= Y && p.Y <= Bottom(); }
  bool Intersects(const Rect& o) const {
    return !Empty() && !o.Empty() && X < o.Right() && o.X < Right() && Y < o.Bottom() && o.Y < Bottom();
  }
  Rect United(const Rect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    float x = std::min(X, o.X), y = std::min(Y, o.Y);
    return {x, y, std::max(Right(), o.Right()) - x, std::max(Bottom(), o.Bottom()) - y};
  }
  Rect Intersected(const Rect& o) const {
    float x = std::max(X, o.X), y = std::max(Y, o.Y);
    float r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
    if (r <= x || b <= y) return {};
    return {x, y, r - x, b - y};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace sorvel::geometry
