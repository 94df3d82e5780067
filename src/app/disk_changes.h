// DiskChanges: follows day files that other programs change (a sync tool, an editor, a restore):
// a held day with nothing unsaved is read again and, when it is the day on screen, shown again at
// the same view; a day with unsaved work keeps it, and its next save keeps the other version beside.
// Either way the window says so.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "app/days.h"
#include "days/folder_watch.h"

namespace sorvel::app {

// Reacts on the user-interface thread to a change of `day`'s file made elsewhere.
void FollowDayFile(Days& days, const dates::DateTime& day);

// Watches the storage folder and hands every change of a day file to FollowDayFile on the
// user-interface thread, for as long as it lives.
std::expected<std::unique_ptr<days::FolderWatch>, storage::Error> WatchDayFiles(const std::weak_ptr<Days>& days);

}  // namespace sorvel::app
