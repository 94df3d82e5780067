#include "tools/erase_tool.h"

#include "sheet/card/hit_test.h"
#include "sheet/picture/hit_test.h"
#include "sheet/stroke/hit_test.h"

namespace sorvel::tools {
namespace {

// Cards go first: a point inside a card erases the card even where a stroke runs over it; a picture,
// under the ink, goes only where no stroke is near.
void eraseAt(Context& c, Point screenPos) {
  model::Day& day = c.Day();
  const Point p = c.ScreenToWorld(screenPos);
  if (auto card = sheet::card::CardAt(day, p)) {
    day.RemoveCard(*card);
  } else if (auto segment = sheet::stroke::SegmentNear(day, p, EraseTool::Reach / c.View().Scale)) {
    day.RemoveStroke(segment->Stroke);
  } else if (auto picture = sheet::picture::PictureAt(day, p)) {
    day.RemovePicture(*picture);
  }
}

}  // namespace

void EraseTool::OnTapped(Context& c, const toolkit::PointEvent& e) { eraseAt(c, e.Position); }

void EraseTool::OnDragged(Context& c, const toolkit::DragEvent& e) {
  if (!sweeping) {
    // Whatever one sweep erases comes back with one undo.
    c.Day().BeginStep();
    sweeping = true;
  }
  eraseAt(c, e.Position);
}

void EraseTool::OnDragEnd(Context& c) {
  if (!sweeping) return;
  sweeping = false;
  c.Day().EndStep();
}

}  // namespace sorvel::tools
