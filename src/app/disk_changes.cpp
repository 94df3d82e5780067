#include "app/disk_changes.h"

#include "app/messages.h"
#include "storage/storage.h"
#include "toolkit/app.h"

namespace sorvel::app {

void FollowDayFile(Days& days, const dates::DateTime& day) {
  days::DayStore& store = days.Store();
  if (!store.Holds(day)) return;
  const std::string text = day.DayText();
  const bool shown = days.Shown().DayText() == text;
  const dates::DateTime date = shown ? days.Shown() : day;
  // Our own saves are heard too; they leave the file as the store last wrote it.
  if (!store.ChangedOnDisk(date)) return;
  if (store.IsDirty(date)) {
    days.GetNotices().Post({"changed-on-disk:" + text,
                            text + " was changed by another program. Your changes stay; its version will be kept beside them."});
    return;
  }
  const auto before = store.Content(date);
  auto opened = store.Open(date);
  if (!opened) {
    log({"Could not read", text, "again after another program changed it:", opened.error().Message});
    days.GetNotices().Post({"changed-on-disk:" + text,
                            text + " was changed by another program and cannot be read now; Sorvel shows it as it was."});
    return;
  }
  if (store.Content(date) == before) return;
  if (shown) {
    // Read again, the day stays where it was looked at.
    store.Content(date)->SetView(before->View());
    days.Canvas().ShowDay(store.Content(date));
  }
  days.GetNotices().Post({"changed-on-disk:" + text, text + " was changed by another program; showing it as it is now.",
                          Days::SavedAtLastShownFor});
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
