/*
 * Binds window shortcuts to edits of the day's selection. Each handler holds the days weakly and
 * looks up the canvas when its key is pressed, so it does nothing once the days are gone. Copy,
 * cut and paste share one clipboard, which lives as long as the handlers that captured it;
 * duplicating works without it.
 */
#include "app/selection_keys.h"

#include <functional>
#include <string>
#include <utility>

#include "app/picture_drops.h"
#include "app/startup.h"
#include "system/wall_clock.h"
#include "tools/sheet_edits.h"

namespace sorvel::app {

void setupSelectionKeys(toolkit::Window& w, const std::shared_ptr<Days>& days, std::function<bool()> closePanel) {
  // Items copied in this run, kept for pasting into any day.
  auto clipboard = std::make_shared<tools::SheetClipboard>();
  auto bind = [&w, weak = std::weak_ptr<Days>(days)](toolkit::Shortcut key,
                                                       std::function<void(canvas::SorvelCanvas&)> action) {
    w.AddShortcut(std::move(key), [weak, action = std::move(action)] {
      if (auto d = weak.lock()) action(d->Canvas());
    });
  };
  auto remove = [](canvas::SorvelCanvas& c) { tools::DeleteSelection(c); };
  bind({std::string(toolkit::keys::Delete)}, remove);
  bind({std::string(toolkit::keys::Backspace)}, remove);
  // x and y are a step in cells: Up gives (0, -1), so y grows downwards.
  for (auto [key, x, y] : {std::tuple{toolkit::keys::Left, -1, 0}, std::tuple{toolkit::keys::Right, 1, 0},
                           std::tuple{toolkit::keys::Up, 0, -1}, std::tuple{toolkit::keys::Down, 0, 1}}) {
    bind({std::string(key)}, [x, y](canvas::SorvelCanvas& c) { tools::NudgeSelection(c, x, y); });
  }
  bind({"A", toolkit::ModControl}, [](canvas::SorvelCanvas& c) { tools::SelectAll(c); });
  bind({"C", toolkit::ModControl}, [clipboard](canvas::SorvelCanvas& c) { clipboard->Copy(c); });
  bind({"X", toolkit::ModControl}, [clipboard](canvas::SorvelCanvas& c) { clipboard->Cut(c); });
  // Bound without `bind`, whose actions get only the canvas: a refused paste has to reach the
  // days' notices as well.
  w.AddShortcut({"V", toolkit::ModControl}, [clipboard, weak = std::weak_ptr<Days>(days)] {
    auto d = weak.lock();
    if (!d) return;
    if (auto refused = clipboard->Paste(d->Canvas(), dates::DateTime::At(system::Now()))) {
      d->GetNotices().Post({std::string(RefusedPictureNotice), std::move(*refused), RefusedPictureShownFor});
    }
  });
  bind({"D", toolkit::ModControl},
       [](canvas::SorvelCanvas& c) { tools::SheetClipboard::Duplicate(c, dates::DateTime::At(system::Now())); });
  // With nothing selected, or another tool, Escape keeps choosing the card tool.
  bind({std::string(toolkit::keys::Escape)}, [closePanel = std::move(closePanel)](canvas::SorvelCanvas& c) {
    // `closePanel` is empty by default, and calling an empty std::function throws, so it is tested
    // first.
    if (closePanel && closePanel()) return;
    // With another tool the first test already decides, so ClearSelection is not called and this
    // line leaves the selection alone.
    if (c.CurrentTool != tools::ToolSelect || !tools::ClearSelection(c)) {
      toolKeyDown(c, {std::string(toolkit::keys::Escape)});
    }
  });
}

}  // namespace sorvel::app
