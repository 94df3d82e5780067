// The week view in the program: the week panel fed by the days, opened with Alt+W or from the month
// calendar on the week of the day shown; a picked day is shown, and a card dragged between days
// moves there, snapped to the grid, as one step of both days. Days get their routines' cards as
// they are shown here too. While the week is open, Ctrl+Z and Ctrl+Shift+Z undo and redo its moves.
#pragma once

#include <memory>
#include <vector>

#include "app/calendar_events.h"
#include "app/days.h"
#include "toolkit/object_group.h"
#include "toolkit/window.h"
#include "ui/frame.h"
#include "ui/week_panel.h"

namespace sorvel::app {

class Week : public std::enable_shared_from_this<Week> {
 public:
  // The columns show the events `events` read.
  static std::shared_ptr<Week> Start(const std::shared_ptr<Days>& days, toolkit::Color color,
                                     const std::shared_ptr<CalendarEvents>& events);

  const std::shared_ptr<ui::WeekPanel>& Panel() const { return panel_; }
  // The panel's layer, laid over the window's other layers.
  const std::shared_ptr<toolkit::ObjectGroup>& Layer() const { return layer_; }
  // Shows the week of the day shown.
  void Open();

 private:
  explicit Week(const std::shared_ptr<Days>& days) : days_(days) {}
  void moveCard(const dates::DateTime& from, model::ItemKey card, const dates::DateTime& to, geometry::Point corner);
  // Undoes the last move (or redoes the last undone one) through the day it went to.
  void stepBack(bool redo);

  std::weak_ptr<Days> days_;
  std::shared_ptr<ui::WeekPanel> panel_;
  std::shared_ptr<toolkit::ObjectGroup> layer_;
  // The days the moves made while the week is open went to, oldest first.
  std::vector<dates::DateTime> moved_;
  std::vector<dates::DateTime> undone_;
};

// Alt+W opens the week, closing the frame's calendar first; a card being edited lets it through.
void addWeekShortcut(toolkit::Window& w, const std::shared_ptr<Week>& week, const std::shared_ptr<ui::MetaballBorder>& frame);

}  // namespace sorvel::app
