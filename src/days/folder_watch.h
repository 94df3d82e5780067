// FolderWatch: tells which day files of a folder another program wrote, renamed into place or
// removed, so a day changed on disk (by a sync tool, by hand) can be read again. A thread of its own
// waits for the kernel's notices; the callback runs on that thread and must only hand work on.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "dates/date_time.h"
#include "storage/workspace.h"

namespace sorvel::days {

class FolderWatch {
 public:
  using OnDayFile = std::function<void(const dates::DateTime& day)>;

  // Watches `folder` (which must exist) for "YYYY-MM-DD.sorvel" files; other names are ignored.
  static std::expected<std::unique_ptr<FolderWatch>, storage::Error> Start(const std::string& folder, OnDayFile onDayFile);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

 private:
  FolderWatch(int notices, int wake, OnDayFile onDayFile);
  void run();

  int notices_;
  int wake_;
  OnDayFile onDayFile_;
  std::thread thread_;
};

}  // namespace sorvel::days
