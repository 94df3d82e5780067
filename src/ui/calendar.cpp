/*
 * Builds the calendar panel: a title, navigation buttons, weekday letters and a grid of day cells
 * for the month of `currentDate`. The whole month view is built anew on construction, on every
 * Refresh and on every month move, and the renderer asks the content for the current one each time
 * instead of keeping its own. Tints and dots come from the saved dates and their summaries, read
 * during the build. Tapping a day or Today only calls `onDateSelected`; the month shown does not
 * change by that alone.
 */
#include "ui/calendar.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "storage/storage.h"
#include "theme/palette.h"
#include "toolkit/app.h"
#include "toolkit/shapes.h"
#include "toolkit/theme.h"
#include "toolkit/widgets.h"
#include "ui/calendar_grid.h"
#include "ui/calendar_tappable.h"
#include "ui/week_start.h"

namespace sorvel::ui {

namespace {

using toolkit::Color;
using toolkit::Extent;
using toolkit::ObjectGroup;
using toolkit::SceneObject;

constexpr Color SavedWorkColor{164, 159, 234, 255};
constexpr int DaysPerWeek = 7;
constexpr float RowGap = 2;
constexpr float TitleTextSize = 14;
constexpr float DayTextSize = 16;
constexpr float DayMinHeight = 18;
constexpr float TopGap = 5;
// The unfinished-items dot, resting on the cell's bottom edge, clear of the number's digits.
constexpr float MarkDiameter = 4;

// Empty room of a fixed minimum size that draws nothing: the gap above the title, and the blanks
// before day 1.
class emptyRoom : public SceneObject {
 public:
  explicit emptyRoom(Extent minSize) : minSize(minSize) {}
  Extent MinSize() const override { return minSize; }

 private:
  Extent minSize;
};

// Puts its one child, the unfinished-items dot, under the day's number at the cell's bottom.
class underNumberLayout : public toolkit::Layout {
 public:
  // The dot is centred across and touches the bottom: in a cell 30 wide and 20 high it goes to x =
  // (30 - 4) / 2 = 13, y = 20 - 4 = 16.
  void Arrange(toolkit::Objects objects, Extent size) override {
    for (const auto& mark : objects) {
      mark->Resize({MarkDiameter, MarkDiameter});
      mark->Move({(size.Width - MarkDiameter) / 2, size.Height - MarkDiameter});
    }
  }
  Extent MinSize(toolkit::Objects) const override { return {MarkDiameter, MarkDiameter}; }
};

// One calendar month back or forward, keeping the clock time and the day of month when the target
// month has it, else landing on its last day, so a move never skips or repeats a month.
dates::DateTime monthStep(const dates::DateTime& date, int months) {
  // Steps from day 1, which every month has, and reads year and month back from the result, so
  // December + 1 relies on `At` carrying month 13 into the next year. From 31 January, one step
  // gives min(31, 28) = 28 February in a common year; the 31 is not remembered, so the next step
  // gives 28 March.
  const dates::DateTime first = date.At(date.Year(), date.Month() + months, 1);
  const int day = std::min(date.Day(), dates::DaysInMonth(first.Year(), first.Month()));
  return date.At(first.Year(), first.Month(), day, date.Hour(), date.Minute(), date.Second(), date.Nanosecond());
}

std::string monthTitle(const dates::DateTime& date) {
  // Two digits of the year, with 2005 shown as 05. Adding 100 before the second remainder keeps a
  // year below 0 within 0 to 99.
  return fmt::format("{} {:02}", dates::MonthAbbreviation(date.Month()), (date.Year() % 100 + 100) % 100);
}

std::shared_ptr<toolkit::TextShape> newCentredText(std::string text, Color color, float size, bool bold) {
  auto shape = std::make_shared<toolkit::TextShape>(std::move(text), color);
  shape->SetTextSize(size);
  shape->SetAlignment(toolkit::TextAlign::Center);
  shape->SetStyle({.Bold = bold});
  return shape;
}

std::shared_ptr<ObjectGroup> newCentred(std::shared_ptr<SceneObject> object) {
  return std::make_shared<ObjectGroup>(toolkit::NewCenterLayout(), std::vector{std::move(object)});
}

std::shared_ptr<toolkit::Button> newNavButton(std::string label, std::function<void()> action) {
  auto button = std::make_shared<toolkit::Button>(std::move(label), nullptr, std::move(action));
  button->ButtonImportance = toolkit::Importance::Low;
  return button;
}

std::shared_ptr<ObjectGroup> newWeekdayHeader() {
  std::vector<std::shared_ptr<SceneObject>> letters;
  for (int i = 0; i < DaysPerWeek; ++i) {
    // Counts on from FirstWeekday and wraps after seven. The blanks before day 1 must count from
    // the same weekday, or the numbers stand under the wrong letters.
    const auto weekday = static_cast<dates::Weekday>((static_cast<int>(FirstWeekday) + i) % DaysPerWeek);
    letters.push_back(newCentredText(std::string(dates::WeekdayName(weekday).substr(0, 1)), theme::InkLightGrey,
                                     toolkit::ThemeSize(toolkit::sizes::Text), true));
  }
  return newCompactGrid(DaysPerWeek, RowGap, std::move(letters));
}

// The panel's view: the current month view alone, over the whole panel.
class calendarRenderer : public toolkit::WidgetView {
 public:
  explicit calendarRenderer(const CalendarContent& content) : content(content) {}

  // Fetched on each call, since a rebuild replaces the month view with another object.
  std::vector<std::shared_ptr<SceneObject>> Objects() const override { return {content.MonthView()}; }
  void Layout(Extent size) override {
    if (!content.MonthView()) return;
    content.MonthView()->Move({0, 0});
    content.MonthView()->Resize(size);
  }
  Extent MinSize() const override { return content.MonthView() ? content.MonthView()->MinSize() : Extent{}; }
  // Layout comes first because a rebuilt month view has not yet been given the panel's place and
  // size.
  void Refresh() override {
    Layout(content.Size());
    if (content.MonthView()) content.MonthView()->Refresh();
  }

 private:
  // A reference, not a share in ownership: the content must outlive its view.
  const CalendarContent& content;
};

}  // namespace

// `now` must be callable, as the build here already asks it for today; `onDateSelected` may be
// empty and is tested before each call.
CalendarContent::CalendarContent(dates::DateTime currentDate, DateAction onDateSelected, WallClock now)
    : currentDate(currentDate), onDateSelected(std::move(onDateSelected)), now(std::move(now)) {
  buildContent();
}

// The month view is replaced before the widget refreshes, so that the refresh shows the new one.
void CalendarContent::Refresh() {
  buildContent();
  Widget::Refresh();
}

std::unique_ptr<toolkit::WidgetView> CalendarContent::CreateView() {
  return std::make_unique<calendarRenderer>(*this);
}

void CalendarContent::buildContent() { monthView = createMonthView(currentDate); }

// Changes only the month shown; `onDateSelected` is not called.
void CalendarContent::moveMonth(int months) {
  currentDate = monthStep(currentDate, months);
  Refresh();
}

std::shared_ptr<ObjectGroup> CalendarContent::createMonthView(const dates::DateTime& date) {
  const int year = date.Year();
  const int month = date.Month();

  // A folder that cannot be listed leaves every day untinted.
  std::unordered_set<std::string> savedDays;
  // Every saved day goes into the text lookup, but summaries are asked for only for the days of
  // the month shown.
  std::vector<dates::DateTime> savedThisMonth;
  if (auto saved = storage::ListSavedDates()) {
    for (const dates::DateTime& day : *saved) {
      savedDays.insert(day.DayText());
      if (day.Year() == year && day.Month() == month) savedThisMonth.push_back(day);
    }
  }
  // Must come before the cells are made, since they look their summaries up with Find.
  summaries.Update(savedThisMonth);

  const dates::DateTime firstOfMonth = date.At(year, month, 1);
  const int lastDay = dates::DaysInMonth(year, month);
  // Read once, so that all cells agree on today even if midnight passes during the build.
  const dates::DateTime today = now();

  std::vector<std::shared_ptr<SceneObject>> dayObjects;
  // The grid has no notion of weekdays, so empty cells push day 1 to its column: if it falls two
  // days into the week, two blanks put it in the third.
  const int blanks = DaysIntoWeek(firstOfMonth.GetWeekday());
  for (int i = 0; i < blanks; ++i) dayObjects.push_back(std::make_shared<emptyRoom>(Extent{}));
  for (int day = 1; day <= lastDay; ++day) {
    const dates::DateTime cellDate = date.At(year, month, day);
    // A day outside this listing gets no summary, and so neither tint nor dot.
    const storage::DaySummary* summary = savedDays.contains(cellDate.DayText()) ? summaries.Find(cellDate) : nullptr;
    // Being saved is not enough for the tint: the summary must also say that the day holds work.
    const bool hasSavedWork = summary && summary->HoldsWork;
    dayObjects.push_back(createDayButton(day, cellDate,
                                         {.isToday = today.Year() == year && today.Month() == month && today.Day() == day,
                                          .hasSavedWork = hasSavedWork,
                                          .hasUntickedItems = summary && summary->UntickedItems > 0}));
  }
  auto daysGrid = newCompactGrid(DaysPerWeek, RowGap, std::move(dayObjects));

  auto title = newCentredText(monthTitle(date), theme::InkWhite, TitleTextSize, true);
  auto prevButton = newNavButton("<", [this] { moveMonth(-1); });
  auto nextButton = newNavButton(">", [this] { moveMonth(+1); });
  auto todayButton = newNavButton("Today", [this] {
    // Asks the clock at the click instead of using `today`, which is as old as the last build.
    if (onDateSelected) onDateSelected(now());
  });
  auto weekButton = newNavButton("Week", [this] {
    if (onWeekAsked) onWeekAsked();
  });
  auto middleButtons = std::make_shared<ObjectGroup>(toolkit::NewHBoxLayout(),
                                                     std::vector<std::shared_ptr<SceneObject>>{todayButton, weekButton});
  // The side buttons are named twice: the layout needs to know which objects are its edges, and
  // the group holds them as its children. The middle pair takes the room left between them.
  auto navRow = std::make_shared<ObjectGroup>(
      toolkit::NewBorderLayout(nullptr, nullptr, prevButton, nextButton),
      std::vector<std::shared_ptr<SceneObject>>{prevButton, nextButton, newCentred(middleButtons)});

  auto titleBlock = std::make_shared<ObjectGroup>(toolkit::NewVBoxLayout(),
                                                  std::vector<std::shared_ptr<SceneObject>>{title, navRow});
  auto topBlock = std::make_shared<ObjectGroup>(
      toolkit::NewVBoxLayout(), std::vector<std::shared_ptr<SceneObject>>{
                                    std::make_shared<emptyRoom>(Extent{0, TopGap}), titleBlock, newWeekdayHeader()});
  return std::make_shared<ObjectGroup>(toolkit::NewBorderLayout(topBlock, nullptr, nullptr, nullptr),
                                       std::vector<std::shared_ptr<SceneObject>>{topBlock, daysGrid});
}

std::shared_ptr<SceneObject> CalendarContent::createDayButton(int day, const dates::DateTime& date, DayMarks marks) {
  // Today's colour wins over the saved tint, so today looks the same with or without saved work.
  // The dot below takes the same colour.
  const Color textColor = marks.isToday ? theme::CardTurquoise : marks.hasSavedWork ? SavedWorkColor : theme::InkLightGrey;
  // `date` is captured by copy because the reference is to a local of the caller's loop, gone long
  // before a tap.
  auto tappable = newTappableButton(
      [this, date] {
        if (onDateSelected) onDateSelected(date);
      },
      DayMinHeight);
  std::vector<std::shared_ptr<SceneObject>> layers{
      tappable, newCentred(newCentredText(fmt::format("{}", day), textColor, DayTextSize, false))};
  // Depends on unticked items alone, so a day without the saved tint can still carry a dot.
  if (marks.hasUntickedItems) {
    layers.push_back(std::make_shared<ObjectGroup>(std::make_shared<underNumberLayout>(),
                                                   std::vector<std::shared_ptr<SceneObject>>{
                                                       std::make_shared<toolkit::CircleShape>(textColor)}));
  }
  return std::make_shared<ObjectGroup>(toolkit::NewStackLayout(), std::move(layers));
}

std::shared_ptr<CalendarContent> NewCalendarContent(dates::DateTime currentDate,
                                                    CalendarContent::DateAction onDateSelected,
                                                    CalendarContent::WallClock now) {
  return std::make_shared<CalendarContent>(currentDate, std::move(onDateSelected), std::move(now));
}

}  // namespace sorvel::ui
