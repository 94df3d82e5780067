// How far and by what steps the canvas zooms, and the view that shows a day's whole content.
#pragma once

#include "geometry/view_transform.h"

namespace sorvel::canvas {

inline constexpr float MinZoom = 0.1f;
inline constexpr float MaxZoom = 8.0f;
// The factor of one wheel notch and of one Ctrl+= or Ctrl+-.
inline constexpr float ZoomStep = 1.1f;
// Screen units of room a fit leaves around the day, and between the day and what covers an edge.
inline constexpr float FitMargin = 40;
inline constexpr float FitClearance = 12;

float ClampZoom(float scale);
// `scale` after `notches` wheel notches (fractions from touchpads; positive zooms in). Neither this
// nor NextScaleStep clamps: the canvas's ZoomTo keeps every zoom within the limits, once.
float ScaleAfterNotches(float scale, float notches);
// The next scale up (steps 1) or down (-1) on the ladder of ZoomStep's powers, so that stepping in
// and out again lands on 100 % exactly.
float NextScaleStep(float scale, int steps);

// Screen units at each edge of the canvas that something drawn over it covers.
struct EdgeCover {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The view that shows `content` whole and centred in what a window of `size` leaves free: at each
// edge FitMargin screen units, or more where `cover` needs it to keep the content clear of it; at a
// scale within the limits (a day larger than MinZoom shows is centred).
geometry::ViewTransform FitView(const geometry::Rect& content, geometry::Extent size, EdgeCover cover = {});

}  // namespace sorvel::canvas
