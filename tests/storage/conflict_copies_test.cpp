// Sync tools' conflict copies of day files, told by their names from days and from everything else.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "storage/conflict_copies.h"

namespace sorvel::storage {
namespace {

// Gives file names to ConflictCopyDay and compares the day it finds with the expected text;
// nullopt stands for a name that is no conflict copy. Nothing is created on disk, so the name
// alone decides. The refused names include a day file itself, a conflict marker placed after the
// .sorvel ending, a cut-off timestamp and the impossible date 2025-02-30.
TEST(ConflictCopies, EachToolsNamingIsACopyOfItsDayAndNothingElseIs) {
  struct Case {
    const char* name;
    std::optional<std::string> day;
  };
  const Case cases[] = {
      {"2025-03-07.sync-conflict-20250307-140322-ABCDEFG.sorvel", "2025-03-07"},
      {"2025-03-07.sync-conflict-20250307-140322-ABCDEFG.sync-conflict-20250307-140500-HIJKLMN.sorvel", "2025-03-07"},
      {"2025-03-07 (conflicted copy 2025-03-07 140322).sorvel", "2025-03-07"},
      {"2025-03-07 (conflicted copy ann 2025-03-07 140322).sorvel", "2025-03-07"},
      {"2025-03-07 (Ann Smith's conflicted copy 2025-03-07).sorvel", "2025-03-07"},
      {"2025-03-07 (Ann Smith's conflicted copy 2025-03-07 (1)).sorvel", "2025-03-07"},
      {"2025-03-07_conflict-20250307-140322.sorvel", "2025-03-07"},
      // Days, Sorvel's own files and sync tools' temporary files are no copies.
      {"2025-03-07.sorvel", std::nullopt},
      {"2025-03-07.sorvel.conflict-20250307T140322", std::nullopt},
      {"2025-03-07.sorvel.tmp-12-ab", std::nullopt},
      {".syncthing.2025-03-07.sorvel.tmp", std::nullopt},
      {"~syncthing~2025-03-07.sorvel.tmp", std::nullopt},
      {"2025-03-07.sync-conflict-2025.sorvel", std::nullopt},
      {"2025-02-30.sync-conflict-20250307-140322-ABCDEFG.sorvel", std::nullopt},
      {"notes (conflicted copy 2025-03-07 140322).sorvel", std::nullopt},
      {"2025-03-07 (copy).sorvel", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto day = ConflictCopyDay(c.name);
    // DayText is called only when a day came back. Comparing optionals makes a copy that was
    // missed, a name wrongly taken for one and a wrong day fail alike.
    EXPECT_EQ(day ? std::optional(day->DayText()) : std::nullopt, c.day) << c.name;
  }
}

}  // namespace
}  // namespace sorvel::storage
