#include "days/folder_watch.h"

#include <string_view>

namespace sorvel::days {
namespace {

constexpr std::string_view DayFileExtension = ".sorvel";

}  // namespace

std::expected<std::unique_ptr<FolderWatch>, storage::Error> FolderWatch::Start(const std::string& folder,
                                                                             OnDayFile onDayFile) {
  auto watch = system::FolderWatch::Start(folder, [onDayFile = std::move(onDayFile)](std::string_view name) {
    if (!name.ends_with(DayFileExtension)) return;
    if (auto day = dates::DateTime::ParseDay(name.substr(0, name.size() - DayFileExtension.size()))) onDayFile(*day);
  });
  if (!watch) return std::unexpected(storage::Error{"failed to watch the storage folder: " + watch.error()});
  return std::unique_ptr<FolderWatch>(new FolderWatch(std::move(*watch)));
}

}  // namespace sorvel::days
