// FolderWatch: tells which day files of a folder another program wrote, renamed into place or
// removed, so a day changed on disk (by a sync tool, by hand) can be merged, which sync tools'
// conflict copies of days appeared or went, and when the routines file changed. The callbacks run on the watch's own thread and must
// only hand work on.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "dates/date_time.h"
#include "storage/workspace.h"
#include "system/folder_watch.h"

namespace sorvel::days {

class FolderWatch {
 public:
  using OnDayFile = std::function<void(const dates::DateTime& day)>;
  // The copy's day and its path.
  using OnConflictCopy = std::function<void(const dates::DateTime& day, const std::string& path)>;
  using OnRoutinesFile = std::function<void()>;

  // Watches `folder` (which must exist) for "YYYY-MM-DD.sorvel" files, conflict copies of them
  // (storage/conflict_copies.h) and the routines file (storage/routines.h); other names are ignored.
  static std::expected<std::unique_ptr<FolderWatch>, storage::Error> Start(const std::string& folder, OnDayFile onDayFile,
                                                                           OnConflictCopy onConflictCopy = {},
                                                                           OnRoutinesFile onRoutinesFile = {});

 private:
  explicit FolderWatch(std::unique_ptr<system::FolderWatch> watch) : watch_(std::move(watch)) {}

  std::unique_ptr<system::FolderWatch> watch_;
};

}  // namespace sorvel::days
