// Calendar events in the window: the listed calendars (events/calendar_files.h) read on a thread
// of their own at start and again soon after a file of their folders changes; the day shown's
// events in the strip along the top of the sheet, the week's in its columns; a file that cannot
// be read named in a notice and skipped.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/days.h"
#include "events/calendar_files.h"
#include "system/folder_watch.h"
#include "system/thread.h"
#include "toolkit/app.h"
#include "ui/event_strip.h"

namespace sorvel::app {

class CalendarEvents : public std::enable_shared_from_this<CalendarEvents> {
 public:
  // Occurrences are read this many years back and ahead of the start.
  static constexpr int YearsEachWay = 5;
  // Changes that follow one another this closely are read once.
  static constexpr toolkit::Duration ReadAfterChange = std::chrono::milliseconds(500);

  // Follows the days shown. Reads nothing until ReadInBackground.
  static std::shared_ptr<CalendarEvents> Start(const std::shared_ptr<Days>& days, toolkit::Color color);
  ~CalendarEvents();
  CalendarEvents(const CalendarEvents&) = delete;
  CalendarEvents& operator=(const CalendarEvents&) = delete;

  const std::shared_ptr<ui::EventStrip>& Strip() const { return strip_; }
  // The events of a day as they were last read.
  std::vector<events::Event> On(const dates::DateTime& day) const;
  // When an event is on a day: "09:00", "00:00" for one that began the day before, or "all day".
  static std::string TimeOn(const events::Event& event, const dates::DateTime& day);
  // Called on the user-interface thread after every read.
  void SetOnRead(std::function<void()> onRead) { onRead_ = std::move(onRead); }

  // Reads the listed calendars on a thread of its own and shows them; a read asked for while one
  // runs follows it. On the user-interface thread.
  void ReadInBackground();
  // Waits until no read runs.
  void WaitForRead();

 private:
  explicit CalendarEvents(const std::shared_ptr<Days>& days, toolkit::Color color);
  // On the user-interface thread, with what a read found.
  void show(std::shared_ptr<events::CalendarsRead> read);
  void showDay(const dates::DateTime& day);
  void watch(const std::vector<std::string>& folders);

  std::weak_ptr<Days> days_;
  std::shared_ptr<ui::EventStrip> strip_;
  std::shared_ptr<events::CalendarsRead> read_ = std::make_shared<events::CalendarsRead>();
  std::vector<std::string> watched_;
  std::vector<std::unique_ptr<system::FolderWatch>> watches_;
  std::shared_ptr<toolkit::Timer> readSoon_;
  std::function<void()> onRead_;
  bool reading_ = false;
  bool readAgain_ = false;
  std::vector<std::string> damaged_;
  system::Thread reader_;
};

}  // namespace sorvel::app
