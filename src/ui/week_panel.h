// WeekPanel: the week at a glance, over the sheet in the frame's colour: its seven days side by
// side from the calendar's first weekday, each with its date, its unticked items counted, its
// calendar events and a picture of its sheet fitted to its column; today's column is marked. A tap on a column goes to
// its day; a card dragged from one day's picture onto another's moves there. While it has the
// keyboard focus, Alt+Left and Alt+Right step a week, Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y) undo and
// redo its moves, Escape and Alt+W close it; it closes when the focus goes elsewhere. Hidden while
// closed.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <cairo.h>

#include "dates/date_time.h"
#include "geometry/view_transform.h"
#include "model/day.h"
#include "sheet/day_content.h"
#include "system/wall_clock.h"
#include "toolkit/input.h"
#include "toolkit/object_group.h"
#include "ui/framed_panel.h"

namespace sorvel::ui {

class weekPanelView;

class WeekPanel : public FramedPanel,
                  public toolkit::Tappable,
                  public toolkit::Draggable,
                  public toolkit::CursorProvider {
 public:
  static constexpr int DaysShown = 7;
  // Room kept free around the panel: the toolbar's tab at the left, the date tab below.
  static constexpr float Top = 16;
  static constexpr float Left = 70;
  static constexpr float Right = 16;
  static constexpr float Bottom = 46;
  // The most a picture enlarges a day: a nearly empty day stays a sheet, not a poster.
  static constexpr float MaxPictureScale = 0.5f;

  // Paints what the view shows of a day over (0, 0, size): the sheet as the canvas draws it.
  using DayPainter = std::function<void(cairo_t*, const sheet::DayContent&, const geometry::ViewTransform&, toolkit::Extent)>;

  struct Source {
    // The day of a date as it stands now; null when it cannot be read.
    std::function<std::shared_ptr<model::Day>(const dates::DateTime&)> DayOf;
    DayPainter Paint;
    // The day's calendar events, one line each ("09:00 Standup"); none without calendars.
    std::function<std::vector<std::string>(const dates::DateTime&)> EventsOf{};
    // The present moment; read whenever the week is shown, since the panel outlives midnight.
    std::function<dates::DateTime()> Now = [] { return dates::DateTime::At(system::Now()); };
  };

  struct Actions {
    // A day was picked; the panel has closed already.
    std::function<void(const dates::DateTime&)> Picked;
    // A card was dropped with its corner at `corner`, world units of `to` (which may be `from`).
    std::function<void(const dates::DateTime& from, model::ItemKey card, const dates::DateTime& to, geometry::Point corner)>
        CardMoved;
    // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y, while the week is shown.
    std::function<void()> Undo;
    std::function<void()> Redo;
  };

  WeekPanel(toolkit::Color color, Source source, Actions actions);
  ~WeekPanel() override;

  // Shows the week that holds `date` and gives the panel the keyboard focus.
  void Open(const dates::DateTime& date);
  // Shows the week `weeks` later (earlier when negative).
  void StepWeeks(int weeks);

  // The first day shown, and the day of a column.
  const dates::DateTime& FirstDay() const { return firstDay_; }
  dates::DateTime DayOfColumn(int column) const { return firstDay_.AddDays(column); }
  // How a column's picture shows its day: panel units, from the picture's corner.
  geometry::ViewTransform PictureView(int column) const;
  // Where a column's picture lies in the panel.
  toolkit::Rect PictureArea(int column) const;
  // The line under a column's date: its unticked items counted, empty when there are none.
  std::string CountLine(int column) const;
  // Its calendar events, one line each; the line under the count shows the first, cut to fit,
  // and how many more there are.
  std::vector<std::string> EventLines(int column) const;
  // Shows the events again, as the calendars were read again.
  void RefreshEvents();
  const model::Day* ShownDay(int column) const { return columns_[column].Day.get(); }
  // How many times the column's picture was drawn.
  int PictureGenerations(int column) const;

  void TypedRune(char32_t) override {}
  bool TypedKey(const toolkit::KeyEvent& event) override;
  void Tapped(const toolkit::PointEvent& event) override;
  void Dragged(const toolkit::DragEvent& event) override;
  void DragEnd() override;
  toolkit::Cursor GetCursor() const override { return toolkit::Cursor::Arrow; }

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;
  void closing() override { drag_.reset(); }

 private:
  friend class weekPanelView;

  struct Column {
    std::shared_ptr<model::Day> Day;
    model::Day::ListenerID Listener = 0;
    int Unticked = 0;
    // Changed since its picture was drawn.
    bool Changed = false;
  };
  // A card being dragged: where it came from and where on it the pointer holds it.
  struct CardDrag {
    int From = 0;
    model::ItemKey Card = 0;
    geometry::Point Grip;  // world units of its day, from the card's corner
    geometry::Rect Area;   // its area in its day
    toolkit::Point Pointer;
  };

  void showWeek(const dates::DateTime& first);
  void letGoOf(Column& column);
  void letGoOfDays();
  void dayChanged(int column);
  // Counts the column's items and draws its picture again.
  void redraw(int column);
  std::optional<int> columnAt(toolkit::Point point) const;
  weekPanelView& view();

  Source source_;
  Actions actions_;
  dates::DateTime firstDay_;
  dates::DateTime today_;
  std::array<Column, DaysShown> columns_;
  std::optional<CardDrag> drag_;
};

std::shared_ptr<WeekPanel> NewWeekPanel(toolkit::Color color, WeekPanel::Source source, WeekPanel::Actions actions);

// A layer the size of the window that holds the panel; everywhere but the panel, input passes to
// the layers below.
std::shared_ptr<toolkit::ObjectGroup> NewWeekLayer(const std::shared_ptr<WeekPanel>& panel);

}  // namespace sorvel::ui
