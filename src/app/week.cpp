/*
 * Feeds the week panel from the days and the calendar events, and turns its gestures back into
 * changes of the days. Start wires the callbacks: the panel asks for a day's content, its painting
 * and its event lines, and reports picks, drops, undo and redo. Drops pass through moveCard, which
 * records the day each card went to, and stepBack walks those records through the store's own undo
 * and redo. The callbacks hold weak pointers, so the panel keeps neither the days nor the week
 * that owns it alive.
 */
#include "app/week.h"

#include "canvas/day_painter.h"
#include "days/card_move.h"
#include "toolkit/app.h"

namespace sorvel::app {

std::shared_ptr<Week> Week::Start(const std::shared_ptr<Days>& days, toolkit::Color color,
                                  const std::shared_ptr<CalendarEvents>& events) {
  std::shared_ptr<Week> week(new Week(days));
  std::weak_ptr<Days> weakDays = days;
  std::weak_ptr<Week> weak = week;
  ui::WeekPanel::Source source{
      .DayOf = [weakDays](const dates::DateTime& date) -> std::shared_ptr<model::Day> {
        auto d = weakDays.lock();
        // A null day tells the panel there is nothing to show, when the days are gone or the store
        // cannot open the date. Routine cards are made before the content is fetched, so the
        // column includes them.
        if (!d || !d->Store().Open(date)) return nullptr;
        d->MakeRoutineCards(date);
        return d->Store().Content(date);
      },
      .Paint =
          [](cairo_t* cr, const sheet::DayContent& day, const geometry::ViewTransform& view, toolkit::Extent size) {
            canvas::PaintDay(cr, day, view, {}, size, toolkit::CurrentTheme());
          },
      .EventsOf =
          [weakEvents = std::weak_ptr(events)](const dates::DateTime& date) {
            std::vector<std::string> lines;
            if (auto e = weakEvents.lock()) {
              // A narrow column: an all-day event by its title alone.
              for (const events::Event& event : e->On(date)) {
                lines.push_back(event.AllDay ? event.Title : CalendarEvents::TimeOn(event, date) + " " + event.Title);
              }
            }
            return lines;
          },
  };
  ui::WeekPanel::Actions actions{
      .Picked =
          [weakDays](const dates::DateTime& date) {
            if (auto d = weakDays.lock()) d->SwitchTo(date);
          },
      .CardMoved =
          [weak](const dates::DateTime& from, model::ItemKey card, const dates::DateTime& to, geometry::Point corner) {
            if (auto w = weak.lock()) w->moveCard(from, card, to, corner);
          },
      .Undo = [weak] { if (auto w = weak.lock()) w->stepBack(false); },
      .Redo = [weak] { if (auto w = weak.lock()) w->stepBack(true); },
  };
  week->panel_ = ui::NewWeekPanel(color, std::move(source), std::move(actions));
  week->layer_ = ui::NewWeekLayer(week->panel_);
  // Events may be read after the columns were filled, so each finished read refreshes them.
  events->SetOnRead([panel = std::weak_ptr(week->panel_)] {
    if (auto p = panel.lock()) p->RefreshEvents();
  });
  return week;
}

void Week::Open() {
  auto d = days_.lock();
  if (!d) return;
  // Undo reaches back only over moves made since this opening.
  moved_.clear();
  undone_.clear();
  panel_->Open(d->Shown());
}

void Week::moveCard(const dates::DateTime& from, model::ItemKey card, const dates::DateTime& to, geometry::Point corner) {
  auto d = days_.lock();
  if (!d) return;
  // The corner snaps down to the grid. A refused move returns here and leaves both histories as
  // they were.
  if (!days::MoveCardToDay(d->Store(), from, card, to, {canvas::snap(corner.X), canvas::snap(corner.Y)})) return;
  moved_.push_back(to);
  // A new move ends the chance to redo older ones.
  undone_.clear();
}

// After moves to Tuesday and then Wednesday, undo steps Wednesday's store and shifts that date to
// undone_; redo shifts it back. A step the store refuses changes neither list.
void Week::stepBack(bool redo) {
  auto d = days_.lock();
  std::vector<dates::DateTime>& from = redo ? undone_ : moved_;
  if (!d || from.empty()) return;
  const bool stepped = redo ? d->Store().Redo(from.back()) : d->Store().Undo(from.back());
  if (!stepped) return;
  (redo ? moved_ : undone_).push_back(from.back());
  // Popped only after the date was copied to the other list, since back() refers into this one.
  from.pop_back();
}

void addWeekShortcut(toolkit::Window& w, const std::shared_ptr<Week>& week, const std::shared_ptr<ui::MetaballBorder>& frame) {
  w.AddShortcut({"W", toolkit::ModAlt}, [weak = std::weak_ptr(week), weakFrame = std::weak_ptr(frame)] {
    auto wk = weak.lock();
    if (!wk) return;
    if (auto f = weakFrame.lock()) f->CloseCalendar();
    wk->Open();
  });
}

}  // namespace sorvel::app
