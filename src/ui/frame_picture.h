// The frame's picture: a band along the window's edges around a rounded hole, with a side tab and a
// bottom tab melted into it, computed per pixel from signed distances into a premultiplied image.
#pragma once

#include "toolkit/geometry.h"
#include "toolkit/image.h"

namespace sorvel::ui {

// Everything a picture depends on: equal inputs give an equal picture, so a caller can skip the work.
// Lengths are widget units; `scale` turns them into picture pixels.
struct FramePictureInputs {
  int width = 0;   // picture pixels
  int height = 0;  // picture pixels
  float scale = 1;
  // Widget units a picture row advances, in horizontal pixels: 1 unless the picture was squeezed
  // unevenly (a reduced raster clamped on one axis), so the stretched picture keeps its shape.
  float rowStep = 1;
  float thickness = 0;
  float sideTabWidth = 0;  // the side tab's half width is this over 1.4
  float sideTabHeight = 0;
  float bottomTabWidth = 0;
  float bottomTabHeight = 0;  // measured up from the hole's bottom edge
  toolkit::Color color;
  toolkit::Color edgeColor;  // of the ring just outside the picture's shapes
  friend bool operator==(const FramePictureInputs&, const FramePictureInputs&) = default;
};

// Rows at or above this many pixels are painted by two threads.
inline constexpr int ParallelPictureMinPixels = 256 * 1024;

// Sizes `image` to the inputs (keeping its allocation when the size is unchanged) and writes every
// pixel: the band colour with a one-pixel anti-aliased edge, transparent inside.
void PaintFramePicture(toolkit::Image& image, const FramePictureInputs& inputs);

// Sizes `edge` likewise and writes the ring one pixel wide just outside the band and tabs, in the
// edge colour (anti-aliased, premultiplied), transparent elsewhere. Drawn over what lies below the
// frame so that only the lighter channels win, it sets the frame apart from navy cards and leaves
// the lighter sheet as it is.
void PaintFrameEdge(toolkit::Image& edge, const FramePictureInputs& inputs);

}  // namespace sorvel::ui
