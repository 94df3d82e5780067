#include "app/disk_changes.h"

#include "app/messages.h"
#include "storage/storage.h"
#include "toolkit/app.h"

namespace sorvel::app {

void FollowDayFile(Days& days, const dates::DateTime& day) {
  days::DayStore& store = days.Store();
  if (!store.Holds(day)) return;
  const std::string text = day.DayText();
  const dates::DateTime date = days.Shown().DayText() == text ? days.Shown() : day;
  // Our own saves are heard too; they leave the file as the store last wrote it.
  if (!store.ChangedOnDisk(date)) return;
  if (store.RemovedOnDisk(date)) return;
  auto merged = store.MergeFile(date);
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

std::expected<std::unique_ptr<days::FolderWatch>, storage::Error> WatchDayFiles(const std::weak_ptr<Days>& days) {
  auto folder = storage::GetStoragePath();
  if (!folder) return std::unexpected(folder.error());
  return days::FolderWatch::Start(*folder, [days](const dates::DateTime& day) {
    toolkit::RunOnUiThread([days, day] {
      if (auto d = days.lock()) FollowDayFile(*d, day);
    });
  });
}

}  // namespace sorvel::app
