// Making routines in the window: Ctrl+R on the selected card (or the card being edited) opens the
// routine panel, for a new routine of that card from the day shown on, or, on a card a routine made, for a change of that routine
// (its rule, and its text as the card reads now) that reaches the days to come (days::FollowEdit).
// At each midnight the day shown gets the cards due on it that it lacks (routines another computer
// made meanwhile).
#pragma once

#include <functional>
#include <memory>

#include "app/days.h"
#include "system/wall_clock.h"
#include "toolkit/app.h"
#include "toolkit/object_group.h"
#include "toolkit/window.h"
#include "ui/routine_panel.h"

namespace sorvel::app {

class RoutineMaker {
 public:
  using WallClock = std::function<dates::DateTime()>;

  RoutineMaker(const std::shared_ptr<Days>& days, toolkit::Color color,
               WallClock now = [] { return dates::DateTime::At(system::Now()); });

  const std::shared_ptr<ui::RoutinePanel>& Panel() const { return panel_; }
  // The panel's layer, laid over the window's other layers.
  const std::shared_ptr<toolkit::ObjectGroup>& Layer() const { return layer_; }
  // Opens the panel for the one selected card, else the card being edited; without either, says so
  // for a moment.
  void OpenForSelection();
  // Arms the midnight timer, again after each midnight; on the user-interface thread.
  void FollowMidnight();

 private:
  void keep(const std::string& cardID, const storage::RoutineRule& rule);

  std::weak_ptr<Days> days_;
  WallClock now_;
  std::shared_ptr<ui::RoutinePanel> panel_;
  std::shared_ptr<toolkit::ObjectGroup> layer_;
  std::shared_ptr<toolkit::Timer> midnight_;
};

// Ctrl+R opens the routine panel, a card being edited or not.
void addRoutineKey(toolkit::Window& w, const std::shared_ptr<RoutineMaker>& maker);

}  // namespace sorvel::app
