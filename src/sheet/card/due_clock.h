// The small clock a checklist item shows at the end of its first row when its label starts with
// a time (model/due_time.h): it will remind then.
#pragma once

#include <cairo.h>

#include "sheet/card/text_layout.h"

namespace sorvel::sheet::card {

// Whether the line, whose first row is `row`, is an unticked item due at a time.
bool ShowsDueClock(const LaidLine& line, const VisualRow& row);

// The clock at the right end of a row `rowHeight` high at `rowTop`, within `width`.
void PaintDueClock(cairo_t* cr, float width, float rowTop, float rowHeight);

}  // namespace sorvel::sheet::card
