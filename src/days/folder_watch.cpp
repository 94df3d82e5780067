/*
 * Sorts the file names a system folder watch reports into three callbacks: the routines file by
 * its exact name, day files by the date before the extension, and conflict copies by
 * storage::ConflictCopyDay.
 */
#include "days/folder_watch.h"

#include <string_view>

#include "storage/conflict_copies.h"
#include "storage/routines.h"

namespace sorvel::days {
namespace {

constexpr std::string_view DayFileExtension = ".sorvel";

}  // namespace

std::expected<std::unique_ptr<FolderWatch>, storage::Error> FolderWatch::Start(const std::string& folder,
                                                                             OnDayFile onDayFile,
                                                                             OnConflictCopy onConflictCopy,
                                                                             OnRoutinesFile onRoutinesFile) {
  // The folder's path is copied into the callback, which outlives this call and needs it to build
  // a copy's path.
  auto watch = system::FolderWatch::Start(folder, [folder, onDayFile = std::move(onDayFile),
                                                   onConflictCopy = std::move(onConflictCopy),
                                                   onRoutinesFile = std::move(onRoutinesFile)](std::string_view name) {
    if (name == storage::RoutinesFileName) {
      if (onRoutinesFile) onRoutinesFile();
      return;
    }
    if (!name.ends_with(DayFileExtension)) return;
    // "2024-03-05.sorvel" leaves "2024-03-05", which parses; a name with more before the extension
    // is then tried as a conflict copy.
    if (auto day = dates::DateTime::ParseDay(name.substr(0, name.size() - DayFileExtension.size()))) {
      // Called without a check, so onDayFile must be set; the other two may be empty.
      onDayFile(*day);
    } else if (auto copied = storage::ConflictCopyDay(name); copied && onConflictCopy) {
      onConflictCopy(*copied, folder + "/" + std::string(name));
    }
  });
  if (!watch) return std::unexpected(storage::Error{"failed to watch the storage folder: " + watch.error()});
  return std::unique_ptr<FolderWatch>(new FolderWatch(std::move(*watch)));
}

}  // namespace sorvel::days
