// A picture drawn straight into a Cairo context: its image scaled over its area, or a placeholder
// naming its file while the image is not there, and its sketch for far zooms. The canvas and pictures
// of a day (exports) draw with it, so a picture looks the same on screen and on paper.
#pragma once

#include <cairo.h>

#include "geometry/view_transform.h"
#include "model/records.h"
#include "sheet/picture/images.h"
#include "toolkit/theme.h"

namespace sorvel::sheet::picture {

// Paints the picture where `view` shows it, its image from `images` at the device pixels it covers.
void PaintPicture(cairo_t* cr, const model::Picture& picture, const geometry::ViewTransform& view,
                  ImageSource& images, const toolkit::Theme& theme);

// Sketches the picture at `scale` screen units per world unit, the world origin at the context's: a
// flat face in its frame, whatever the image holds.
void PaintSketch(cairo_t* cr, const model::Picture& picture, float scale);

}  // namespace sorvel::sheet::picture
