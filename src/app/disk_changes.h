// DiskChanges: follows day files that other programs change (a sync tool, an editor, a restore):
// the other version is merged into the held day at once (on screen too, at the same view) and the
// merged day saved; the window speaks only when both versions of some lines had to be kept, or
// when the other version cannot be read.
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
