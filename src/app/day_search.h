// DaySearch: Ctrl+F's search over every day. It holds the index of every day's card text, fills it
// on a thread of its own at start and brings it up to date whenever the panel opens (so days that
// other programs changed are found as they are now), puts every day the days save into it at once,
// answers the panel's queries, and goes to a picked row: its day shown, its card in view with the
// keyboard focus, the match selected.
#pragma once

#include <atomic>
#include <memory>

#include "app/days.h"
#include "search/day_index.h"
#include "system/thread.h"
#include "toolkit/object_group.h"
#include "toolkit/window.h"
#include "ui/search_panel.h"

namespace sorvel::app {

class DaySearch : public std::enable_shared_from_this<DaySearch> {
 public:
  // Follows the days' saves and has the index filled once the window has shown its first frame
  // (at once without a window). The days keep the search alive, as it lives to follow them. May
  // run on another thread than the user interface's.
  static std::shared_ptr<DaySearch> Start(const std::shared_ptr<Days>& days, toolkit::Color color);
  // Stops a refresh that is still reading, and waits for it.
  ~DaySearch();
  DaySearch(const DaySearch&) = delete;
  DaySearch& operator=(const DaySearch&) = delete;

  const std::shared_ptr<ui::SearchPanel>& Panel() const { return panel_; }
  // The panel's layer, laid over the window's other layers.
  const std::shared_ptr<toolkit::ObjectGroup>& Layer() const { return layer_; }
  const search::DayIndex& Index() const { return *index_; }

  // Reads the day files changed since the last refresh on a thread of its own, unless a refresh is
  // running already; the panel shows what its query finds once it ends.
  void RefreshInBackground();
  // Waits until no refresh runs.
  void WaitForRefresh();

  // Shows the hit's day, brings its card into view, gives it the keyboard focus and selects the
  // match (found again should the card have changed since it was indexed).
  void GoTo(const search::Hit& hit);

 private:
  explicit DaySearch(const std::shared_ptr<Days>& days);
  void find();
  void daySaved(const dates::DateTime& date);

  std::weak_ptr<Days> days_;
  // Shared with the thread that refreshes it.
  std::shared_ptr<search::DayIndex> index_ = std::make_shared<search::DayIndex>();
  std::shared_ptr<ui::SearchPanel> panel_;
  std::shared_ptr<toolkit::ObjectGroup> layer_;
  std::shared_ptr<std::atomic<bool>> refreshing_ = std::make_shared<std::atomic<bool>>(false);
  system::Thread refresh_;
};

// Ctrl+F opens the search's panel (and gives it the focus again when open).
void addSearchShortcut(toolkit::Window& w, const std::shared_ptr<DaySearch>& search);

}  // namespace sorvel::app
