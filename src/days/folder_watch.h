// FolderWatch: tells which day files of a folder another program wrote, renamed into place or
// removed, so a day changed on disk (by a sync tool, by hand) can be read again. The callback runs
// on the watch's own thread and must only hand work on.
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

  // Watches `folder` (which must exist) for "YYYY-MM-DD.sorvel" files; other names are ignored.
  static std::expected<std::unique_ptr<FolderWatch>, storage::Error> Start(const std::string& folder, OnDayFile onDayFile);

 private:
  explicit FolderWatch(std::unique_ptr<system::FolderWatch> watch) : watch_(std::move(watch)) {}

  std::unique_ptr<system::FolderWatch> watch_;
};

}  // namespace sorvel::days
