/*
 * Turns files dropped on the window into pictures on the sheet and gathers the refusals of one
 * drop into a single passing notice.
 */
#include "app/picture_drops.h"

#include <string>

#include "system/wall_clock.h"
#include "tools/sheet_edits.h"

namespace sorvel::app {

void setupPictureDrops(toolkit::Window& w, const std::shared_ptr<Days>& days) {
  // The handler holds the days weakly: it does not keep them alive and does nothing once they are
  // gone.
  w.SetOnFilesDropped([weak = std::weak_ptr<Days>(days)](toolkit::Point at, const std::vector<std::string>& paths) {
    auto d = weak.lock();
    if (!d) return;
    canvas::SorvelCanvas& c = d->Canvas();
    // A drop at x 300 with the canvas at x 120 falls at x 180 on the sheet.
    const toolkit::Point onSheet{at.X - c.AbsolutePosition().X, at.Y - c.AbsolutePosition().Y};
    std::string told;
    for (const std::string& refused : tools::DropImageFiles(c, onSheet, paths, dates::DateTime::At(system::Now()))) {
      told += (told.empty() ? "" : "\n") + refused;
    }
    if (!told.empty()) d->GetNotices().Post({std::string(RefusedPictureNotice), told, RefusedPictureShownFor});
  });
}

}  // namespace sorvel::app
