// Sync tools' copies of a day file: when two computers change a day at once, a sync tool keeps one
// version as the day's file and the other beside it under a name of its own ("2025-03-07.sync-
// conflict-20250307-140322-ABCDEFG.sorvel", "2025-03-07 (conflicted copy 2025-03-07 140322).sorvel",
// "2025-03-07 (Ann's conflicted copy 2025-03-07).sorvel", "2025-03-07_conflict-20250307-140322.sorvel").
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dates/date_time.h"
#include "storage/workspace.h"

namespace sorvel::storage {

// The day whose copy a file of the storage folder named `name` is; none for any other name.
std::optional<dates::DateTime> ConflictCopyDay(std::string_view name);

struct ConflictCopy {
  dates::DateTime Day;
  std::string Path;
};

// The conflict copies in the storage folder, oldest name first; none when it does not exist.
std::expected<std::vector<ConflictCopy>, Error> ListConflictCopies();

}  // namespace sorvel::storage
