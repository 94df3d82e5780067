// The folder watch hears day files written, renamed into place and removed by other programs, sync
// tools' conflict copies of them and the routines file, and nothing else (sync tools' own files included).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "days/folder_watch.h"
#include "temp_folder.h"

namespace sorvel::days {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The watch's callbacks record what they hear as text in one set: a day file as its date, a
// conflict copy as "copy of ... at ...", the routines file as "routines". They share that set with
// the test's own thread, so both sides take the mutex before touching it.
class FolderWatchTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order of declaration, so the set, condition variable and
  // mutex would go before the watch. Resetting it here ends it while its callbacks still have them
  // to use.
  ~FolderWatchTest() override { watch.reset(); }
  void start() {
    auto started = FolderWatch::Start(
        folder.string(),
        [this](const dates::DateTime& day) {
          std::lock_guard lock(mutex);
          heard.insert(day.DayText());
          changed.notify_all();
        },
        [this](const dates::DateTime& day, const std::string& path) {
          std::lock_guard lock(mutex);
          heard.insert("copy of " + day.DayText() + " at " + fs::path(path).filename().string());
          changed.notify_all();
        },
        [this] {
          std::lock_guard lock(mutex);
          heard.insert("routines");
          changed.notify_all();
        });
    ASSERT_TRUE(started) << started.error().Message;
    watch = std::move(*started);
  }
  // Waits until `day` was heard, or gives up after a while.
  bool hears(const std::string& day) {
    std::unique_lock lock(mutex);
    // The predicate is checked before the first wait too, so a report that came earlier counts.
    // After five seconds its last value is returned, and the test fails instead of hanging.
    return changed.wait_for(lock, 5s, [&] { return heard.contains(day); });
  }
  // The temporary stream is closed at the end of the statement, so the text is in the file when
  // this returns.
  void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

  test_support::TempFolder scratch{"sorvel-watch-"};
  const fs::path folder = scratch.Path();
  std::unique_ptr<FolderWatch> watch;
  std::mutex mutex;
  std::condition_variable changed;
  // A set, so that several reports of one file count once.
  std::set<std::string> heard;
};

TEST_F(FolderWatchTest, HearsDayFilesChangedInEveryWayAndNothingElse) {
  // Written before the watch starts, so that its removal further down is what reports the 9th.
  write(folder / "2025-03-09.sorvel", "{}");
  start();
  write(folder / "2025-03-07.sorvel.tmp-1-ab", "{}");
  write(folder / "notes.txt", "x");
  write(folder / "2025-03-07.sorvel.conflict-20250307T100000", "{}");
  fs::create_directory(folder / ".stfolder");
  write(folder / ".syncthing.2025-03-07.sorvel.tmp", "{}");
  write(folder / "~syncthing~2025-03-07.sorvel.tmp", "{}");
  write(folder / ".sync_4f2a.db", "x");
  fs::rename(folder / "2025-03-07.sorvel.tmp-1-ab", folder / "2025-03-07.sorvel");  // as a save does
  EXPECT_TRUE(hears("2025-03-07"));
  write(folder / "2025-03-08.sorvel", "{}");  // as an editor does
  EXPECT_TRUE(hears("2025-03-08"));
  fs::remove(folder / "2025-03-09.sorvel");  // as a sync tool may
  EXPECT_TRUE(hears("2025-03-09"));
  const std::string copy = "2025-03-08.sync-conflict-20250308-101500-ABCDEFG.sorvel";
  write(folder / copy, "{}");
  EXPECT_TRUE(hears("copy of 2025-03-08 at " + copy));
  write(folder / "routines.json", "{}");
  EXPECT_TRUE(hears("routines"));
  // The watch is still running and may report again while the set is compared.
  std::lock_guard lock(mutex);
  EXPECT_EQ(heard, (std::set<std::string>{"2025-03-07", "2025-03-08", "2025-03-09", "copy of 2025-03-08 at " + copy,
                                          "routines"}));
}

TEST_F(FolderWatchTest, AMissingFolderIsAClearError) {
  auto started = FolderWatch::Start((folder / "gone").string(), [](const dates::DateTime&) {});
  ASSERT_FALSE(started);
  EXPECT_TRUE(started.error().Message.starts_with("failed to watch the storage folder: ")) << started.error().Message;
}

}  // namespace
}  // namespace sorvel::days
