#include "app/disk_changes.h"

#include <filesystem>

#include <fmt/format.h>

#include "app/messages.h"
#include "storage/conflict_copies.h"
#include "storage/storage.h"
#include "storage/versions.h"
#include "system/files.h"
#include "system/wall_clock.h"
#include "toolkit/app.h"

namespace sorvel::app {
namespace {

std::string removedKey(const dates::DateTime& day) { return "removed:" + day.DayText(); }

// The day stays until the user says whether it goes with its file.
void offerToKeep(Days& days, const dates::DateTime& date) {
  const std::string key = removedKey(date);
  Notices& notices = days.GetNotices();
  const auto keep = [&days, date, key] {
    days.GetNotices().Resolve(key);
    days.Store().MarkUnsaved(date);
    days.SaveDay(date);
  };
  const auto letGo = [&days, date, key] {
    days.GetNotices().Resolve(key);
    if (auto gone = days.Store().LetGo(date, dates::DateTime::At(system::Now())); !gone) {
      log({"Could not keep", date.DayText(), "as a version:", gone.error().Message});
      days.GetNotices().Post({key, fmt::format("{} could not be kept as a version, so it stays: {}", date.DayText(),
                                               gone.error().Message)});
    }
  };
  notices.Post({key,
                fmt::format("The file of {} was removed by another program. Sorvel still has the day: keep it, or let "
                            "it go (it stays among the day's earlier versions).",
                            date.DayText()),
                std::nullopt,
                {{"Keep it", keep}, {"Let it go", letGo}}});
}

}  // namespace

void FollowDayFile(Days& days, const dates::DateTime& day) {
  days::DayStore& store = days.Store();
  if (!store.Holds(day)) return;
  const std::string text = day.DayText();
  const dates::DateTime date = days.Shown().DayText() == text ? days.Shown() : day;
  if (store.RemovedOnDisk(date)) {
    if (store.HasContent(date)) offerToKeep(days, date);
    return;
  }
  // Back again, or written anew by our own save.
  days.GetNotices().Resolve(removedKey(date));
  // Our own saves are heard too; they leave the file as the store last wrote it.
  if (!store.ChangedOnDisk(date)) return;
  const auto edited = days.EditedCard(date);
  auto merged = store.MergeFile(date);
  days.KeepEditing(edited);
  if (!merged) {
    log({"Could not read", text, "again after another program changed it:", merged.error().Message});
    days.GetNotices().Post({ChangedOnDiskKey(date),
                            text + " was changed by another program and cannot be read now; Sorvel shows it as it was."});
    return;
  }
  days.ReportMerge(date, *merged);
  // The merged day goes back at once, so the other side sees ours as soon as we see theirs.
  if (store.IsDirty(date)) days.SaveDay(date);
}

void FollowRoutinesFile(Days& days) {
  // Our own writes are heard too; the book finds them no news.
  if (days.Store().Holds(days.Shown())) days.MakeRoutineCards(days.Shown());
  if (days.Routines().Dirty()) days.SaveRoutines();
}

void MergeCopyOfDay(Days& days, const dates::DateTime& day, const std::string& path) {
  // Our own move of it into the versions is heard too.
  if (!system::Stat(path)) return;
  const std::string name = std::filesystem::path(path).filename().string();
  auto copy = storage::ReadWorkspaceFile(path);
  if (!copy) {
    log({"Left the copy", name, "where it is: it cannot be read:", copy.error().Message});
    return;
  }
  days::DayStore& store = days.Store();
  const dates::DateTime date = days.Shown().DayText() == day.DayText() ? days.Shown() : day;
  if (!store.Holds(date)) {
    if (auto opened = store.Open(date); !opened) {
      log({"Left the copy", name, "where it is: its day cannot be read:", opened.error().Message});
      return;
    }
  }
  const auto edited = days.EditedCard(date);
  const days::MergeReport merged = store.MergeCopy(date, *copy);
  days.KeepEditing(edited);
  days.ReportMerge(date, merged);
  days.SaveDay(date);
  // Merged, the copy is one more earlier version of the day; a failed save is tried again from
  // memory, where the merge is.
  if (auto moved = storage::MoveIntoVersions(path, date, dates::DateTime::At(system::Now())); !moved) {
    log({"Could not move the merged copy", name, "among the versions:", moved.error().Message});
  }
}

void MergeConflictCopies(Days& days) {
  auto copies = storage::ListConflictCopies();
  if (!copies) {
    log({"Could not look for conflict copies:", copies.error().Message});
    return;
  }
  for (const storage::ConflictCopy& copy : *copies) MergeCopyOfDay(days, copy.Day, copy.Path);
}

std::expected<std::unique_ptr<days::FolderWatch>, storage::Error> WatchDayFiles(const std::weak_ptr<Days>& days) {
  auto folder = storage::GetStoragePath();
  if (!folder) return std::unexpected(folder.error());
  auto watch = days::FolderWatch::Start(
      *folder,
      [days](const dates::DateTime& day) {
        toolkit::RunOnUiThread([days, day] {
          if (auto d = days.lock()) FollowDayFile(*d, day);
        });
      },
      [days](const dates::DateTime& day, const std::string& path) {
        toolkit::RunOnUiThread([days, day, path] {
          if (auto d = days.lock()) MergeCopyOfDay(*d, day, path);
        });
      },
      [days] {
        toolkit::RunOnUiThread([days] {
          if (auto d = days.lock()) FollowRoutinesFile(*d);
        });
      });
  // Copies left while Sorvel was not running; those that come from now on are heard.
  if (watch) {
    toolkit::RunOnUiThread([days] {
      if (auto d = days.lock()) MergeConflictCopies(*d);
    });
  }
  return watch;
}

}  // namespace sorvel::app
