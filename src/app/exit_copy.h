// The changed days as the window last left them, kept for an exit that cannot wait for the window:
// the window thread hands over a copy of a day's items, and a thread of its own turns it into what
// the day's file holds, so a large day never holds the window while it is converted.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "dates/date_time.h"
#include "geometry/view_transform.h"
#include "sheet/day_content.h"
#include "storage/workspace.h"
#include "system/thread.h"

namespace sorvel::app {

class ExitCopy {
 public:
  ExitCopy();
  ~ExitCopy();

  // The day as it is now, replacing what was kept of it; from the window thread.
  void Keep(const dates::DateTime& date, sheet::DayRecords records, const geometry::ViewTransform& view);
  // The day no longer needs a copy (it was saved); from the window thread.
  void Forget(const dates::DateTime& date);
  // Visits every kept day once all that was handed over is converted, in order of date; any thread.
  void ForEach(const std::function<void(const dates::DateTime&, const storage::WorkspaceState&)>& visit);

 private:
  struct Snapshot {
    dates::DateTime Date;
    sheet::DayRecords Records;
    geometry::ViewTransform View;
  };
  struct Kept {
    dates::DateTime Date;
    storage::WorkspaceState State;
  };
  void Convert();

  std::mutex mutex_;
  std::condition_variable handedOver_;
  std::condition_variable converted_;
  // By day text; an empty snapshot forgets the day. Only the latest of a day is converted.
  std::map<std::string, std::optional<Snapshot>> pending_;
  bool converting_ = false;
  bool stopping_ = false;
  std::map<std::string, Kept> kept_;
  system::Thread converter_;  // last, so it stops before what it works on goes
};

}  // namespace sorvel::app
