/*
 * Paints a scene at scale 1 with the whole requested rectangle as the area to draw, between a save
 * and restore of the caller's Cairo state.
 */
#include "toolkit/paint_scene.h"

#include "toolkit/scene_painter.h"

namespace sorvel::toolkit {

void PaintScene(cairo_t* cr, const SceneObject& root, Extent area) {
  PaintTarget target;
  target.cr = cr;
  target.areas = {{0, 0, area.Width, area.Height}};
  target.bounds = target.areas.front();
  cairo_save(cr);
  ScenePainter(area, 1, true, false).PaintNode(target, root, {});
  cairo_restore(cr);
}

}  // namespace sorvel::toolkit
