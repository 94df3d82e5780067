// Painting a scene into a Cairo context of the caller's, such as a PDF page: everything is drawn
// afresh and straight into the target, so lines and text stay vector wherever the target keeps them.
#pragma once

#include <cairo.h>

#include "toolkit/geometry.h"
#include "toolkit/scene_object.h"

namespace sorvel::toolkit {

// Paints `root` and its subtree with `cr` in window units (its top-left at the origin), limited
// to `area` from the origin. Raster shapes are generated at the pixel size `cr` maps them to.
void PaintScene(cairo_t* cr, const SceneObject& root, Extent area);

}  // namespace sorvel::toolkit
