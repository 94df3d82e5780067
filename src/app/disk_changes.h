// DiskChanges: follows day files that other programs change (a sync tool, an editor, a restore):
// the other version is merged into the held day at once (on screen too, at the same view) and the
// merged day saved; the window speaks only when both versions of some lines had to be kept, or
// when the other version cannot be read. The routines file is followed the same way.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "app/days.h"
#include "days/folder_watch.h"

namespace sorvel::app {

// Reacts on the user-interface thread to a change of `day`'s file made elsewhere.
void FollowDayFile(Days& days, const dates::DateTime& day);

// Reacts on the user-interface thread to a change of the routines file made elsewhere: the other
// version is merged at once, the day shown gets the cards of the routines that name it, and what
// this copy holds beyond the other version is written back.
void FollowRoutinesFile(Days& days);

// Merges a copy of `day` kept elsewhere (a sync tool's conflict copy, a rescue file) at `path`
// into the day, held or opened for it, saves the day and moves the copy among the day's versions.
// A copy that cannot be read stays.
void MergeCopyOfDay(Days& days, const dates::DateTime& day, const std::string& path);
// Every conflict copy in the storage folder, as MergeCopyOfDay takes one.
void MergeConflictCopies(Days& days);

// Watches the storage folder and hands every change of a day file to FollowDayFile, every change of
// the routines file to FollowRoutinesFile, and every conflict copy (those already there first) to
// MergeCopyOfDay, on the user-interface thread, for as long as it lives.
std::expected<std::unique_ptr<days::FolderWatch>, storage::Error> WatchDayFiles(const std::weak_ptr<Days>& days);

}  // namespace sorvel::app
