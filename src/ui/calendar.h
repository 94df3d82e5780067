// CalendarContent: the month calendar shown in the frame's open tab. A title, "<", ">", "Today"
// and "Week" over a seven-column grid of days; days with saved work are tinted, today is
// highlighted, days with unticked checklist items carry a dot. Picking a day hands it to the
// date-chosen action; the panel never changes the canvas itself.
#pragma once

#include <functional>
#include <memory>

#include "dates/date_time.h"
#include "system/wall_clock.h"
#include "toolkit/object_group.h"
#include "toolkit/widget.h"
#include "ui/day_summaries.h"

namespace sorvel::ui {

class CalendarContent : public toolkit::Widget {
 public:
  using DateAction = std::function<void(const dates::DateTime&)>;
  // The present moment; read at every rebuild, since the panel outlives midnight.
  using WallClock = std::function<dates::DateTime()>;

  CalendarContent(dates::DateTime currentDate, DateAction onDateSelected, WallClock now = [] { return dates::DateTime::At(system::Now()); });

  // Builds the month view afresh (listing the storage folder once) and shows it.
  void Refresh() override;

  // What "Week" does: the week view is the program's, not the panel's.
  void SetOnWeekAsked(std::function<void()> action) { onWeekAsked = std::move(action); }

  // A date inside the month shown.
  const dates::DateTime& CurrentDate() const { return currentDate; }
  const std::shared_ptr<toolkit::ObjectGroup>& MonthView() const { return monthView; }

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;

 private:
  void buildContent();
  // Moves to the previous (-1) or next (+1) calendar month and shows it.
  void moveMonth(int months);
  std::shared_ptr<toolkit::ObjectGroup> createMonthView(const dates::DateTime& date);
  // What a day cell shows besides its number.
  struct DayMarks {
    bool isToday = false;
    bool hasSavedWork = false;
    bool hasUntickedItems = false;
  };
  std::shared_ptr<toolkit::SceneObject> createDayButton(int day, const dates::DateTime& date, DayMarks marks);

  dates::DateTime currentDate;
  DateAction onDateSelected;
  std::function<void()> onWeekAsked;
  WallClock now;
  std::shared_ptr<toolkit::ObjectGroup> monthView;
  DaySummaries summaries;
};

std::shared_ptr<CalendarContent> NewCalendarContent(dates::DateTime currentDate,
                                                    CalendarContent::DateAction onDateSelected,
                                                    CalendarContent::WallClock now = [] { return dates::DateTime::At(system::Now()); });

}  // namespace sorvel::ui
