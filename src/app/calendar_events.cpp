/*
 * Turns calendar files into the events of a day in a loop between two threads. ReadInBackground
 * starts the reader thread, which posts its result to the user-interface thread; there show()
 * swaps it in, updates notices and strip, and sets the folder watches. A change in a watched
 * folder starts a short timer that leads back to ReadInBackground. The state is changed on the
 * user-interface thread alone, so it needs no lock, and the callbacks hold weak references, so a
 * late one finds nothing to do.
 */
#include "app/calendar_events.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/messages.h"
#include "system/wall_clock.h"

namespace sorvel::app {
namespace {

// One key per file, so that show() can resolve the very notice it posted for it.
std::string damagedKey(const std::string& file) { return "calendar-damaged:" + file; }

}  // namespace

CalendarEvents::CalendarEvents(const std::shared_ptr<Days>& days, toolkit::Color color)
    : days_(days), strip_(std::make_shared<ui::EventStrip>(color)) {}

// The handler given to the days holds a weak reference, so it does not keep this object alive.
std::shared_ptr<CalendarEvents> CalendarEvents::Start(const std::shared_ptr<Days>& days, toolkit::Color color) {
  std::shared_ptr<CalendarEvents> events(new CalendarEvents(days, color));
  days->AlsoOnDayShown([weak = std::weak_ptr(events)](const dates::DateTime& day) {
    if (auto e = weak.lock()) e->showDay(day);
  });
  return events;
}

CalendarEvents::~CalendarEvents() {
  watches_.clear();
  WaitForRead();
}

std::vector<events::Event> CalendarEvents::On(const dates::DateTime& day) const { return read_->Days.On(day.DayText()); }

// An event from 22:30 into the next day gives "22:30" on its first day and "00:00" on the next.
std::string CalendarEvents::TimeOn(const events::Event& event, const dates::DateTime& day) {
  if (event.AllDay) return "all day";
  // An event that began on an earlier day goes on from midnight.
  if (event.Start.DayText() != day.DayText()) return "00:00";
  return fmt::format("{:02}:{:02}", event.Start.Hour(), event.Start.Minute());
}

void CalendarEvents::ReadInBackground() {
  if (reading_) {
    // A flag and not a count: however many requests come during a read, one more read follows it.
    readAgain_ = true;
    return;
  }
  auto listed = events::ListedCalendars();
  if (!listed) {
    log({"Could not read the list of calendars:", listed.error()});
    return;
  }
  // With nothing listed but events still held, the read goes on, so that its empty result clears
  // them.
  if (listed->empty() && read_->Days.Occurrences() == 0) return;
  reading_ = true;
  // The earlier thread has posted its result by now, as show() has reset reading_, so this wait is
  // short.
  reader_.Join();
  const dates::DateTime now = dates::DateTime::At(system::Now());
  reader_ = system::Thread([weak = weak_from_this(), paths = std::move(*listed), now] {
    auto read = std::make_shared<events::CalendarsRead>(
        events::ReadCalendars(paths, now.AddMonths(-12 * YearsEachWay), now.AddMonths(12 * YearsEachWay)));
    toolkit::RunOnUiThread([weak, read] {
      if (auto e = weak.lock()) e->show(read);
    });
  });
}

void CalendarEvents::WaitForRead() { reader_.Join(); }

void CalendarEvents::show(std::shared_ptr<events::CalendarsRead> read) {
  reading_ = false;
  read_ = std::move(read);
  if (auto days = days_.lock()) {
    std::vector<std::string> damaged;
    for (const auto& [file, cause] : read_->Damaged) {
      damaged.push_back(file);
      log({"Could not read the calendar", file, "-", cause});
      days->GetNotices().Post({damagedKey(file), fmt::format("The calendar {} cannot be read ({}); it is skipped", file, cause)});
    }
    // Files that were damaged at the last read and are not now, whether mended or no longer
    // listed, lose their notice.
    for (const std::string& file : damaged_) {
      if (std::ranges::find(damaged, file) == damaged.end()) days->GetNotices().Resolve(damagedKey(file));
    }
    damaged_ = std::move(damaged);
    showDay(days->Shown());
  }
  watch(read_->Folders);
  if (onRead_) onRead_();
  // The flag is cleared before the new read starts; left set, it would make every read start
  // another. reading_ is already false here, so the call is not merely noted again.
  if (std::exchange(readAgain_, false)) ReadInBackground();
}

void CalendarEvents::showDay(const dates::DateTime& day) {
  std::vector<ui::EventStrip::Item> items;
  for (const events::Event& event : On(day)) items.push_back({TimeOn(event, day), event.Title});
  strip_->SetItems(std::move(items));
}

void CalendarEvents::watch(const std::vector<std::string>& folders) {
  // Watches are kept while the folders stay the same, so an ordinary read does not restart them.
  if (folders == watched_) return;
  watched_ = folders;
  watches_.clear();
  for (const std::string& folder : folders) {
    auto watch = system::FolderWatch::Start(folder, [weak = weak_from_this()](std::string_view) {
      // The timer and the reading flags belong to the user-interface thread, so the change is
      // passed on to it first.
      toolkit::RunOnUiThread([weak] {
        auto e = weak.lock();
        if (!e) return;
        // A sync tool writes many files at once: they are read together.
        e->readSoon_ = toolkit::After(ReadAfterChange, [weak] {
          if (auto again = weak.lock()) again->ReadInBackground();
        });
      });
    });
    if (watch) watches_.push_back(std::move(*watch));
    else log({"Could not follow the calendar folder", folder, "-", watch.error()});
  }
}

}  // namespace sorvel::app
