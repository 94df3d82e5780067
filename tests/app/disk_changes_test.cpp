// Day files changed by other programs while Sorvel runs: the day on screen follows a clean change,
// unsaved work and the other version are merged and saved at once, the window speaks only when both
// versions of some lines were kept, our own saves are no news, and the folder watch brings the
// change, and routines made on another computer, to the user-interface thread by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "app/disk_changes.h"
#include "app/startup.h"
#include "storage/routines.h"
#include "storage/versions.h"
#include "temp_config.h"
#include "toolkit/headless_driver.h"

namespace sorvel::app {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using dates::DateTime;

using testing::Slurp;

// The day here must match the name that file() builds and the days written out in the tests. The
// time of day lets the tests pass a moment rather than a bare date.
const DateTime kDay = DateTime::Local(2025, 3, 7, 14, 3, 22);
constexpr const char* kTheirs = R"({"cards": [{"id": "card_9", "content": "theirs", "width": 90, "height": 60}]})";

class DiskChangesTest : public ::testing::Test {
 protected:
  DiskChangesTest() {
    auto d = std::make_unique<toolkit::HeadlessDriver>();
    driver = d.get();
    app = std::make_unique<toolkit::App>(std::string(AppID), std::move(d));
    fs::create_directories(config.Days());
    std::ofstream(file()) << R"({"cards": [{"id": "card_1", "content": "mine", "width": 90, "height": 60}]})";
    ::testing::internal::CaptureStderr();
    days = setupDays(kDay);
    ::testing::internal::GetCapturedStderr();
  }
  fs::path file() const { return config.Days() / "2025-03-07.sorvel"; }
  // Another program writes the day's file, a moment later than anything before.
  void theyWrite(const std::string& text) {
    std::ofstream(file()) << text;
    fs::last_write_time(file(), fs::last_write_time(file()) + std::chrono::seconds(++writes));
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& [key, item] : days->Canvas().Day().Items())
      if (auto* card = std::get_if<model::Card>(&item)) out.push_back(card->Text);
    return out;
  }
  size_t notices() { return days->GetNotices().Showing().size(); }
  // Flushes the user-interface thread until the day shows `expected` (in any order), or a while.
  std::vector<std::string> sortedTextsOnceThey(std::vector<std::string> expected) {
    std::ranges::sort(expected);
    std::vector<std::string> shown;
    for (int i = 0; i < 500; ++i, std::this_thread::sleep_for(10ms)) {
      driver->Flush();
      shown = texts();
      std::ranges::sort(shown);
      if (shown == expected) break;
    }
    return shown;
  }

  testing::TempConfig config;
  toolkit::HeadlessDriver* driver;
  std::unique_ptr<toolkit::App> app;
  std::shared_ptr<Days> days;
  int writes = 0;
};

TEST_F(DiskChangesTest, TheDayOnScreenFollowsACleanChangeAtTheSameView) {
  days->Canvas().SetView({{40, -20}, 1});
  theyWrite(kTheirs);
  FollowDayFile(*days, DateTime::ParseDay("2025-03-07").value());
  EXPECT_EQ(texts(), std::vector<std::string>{"theirs"});
  EXPECT_EQ(days->Canvas().View().Offset, (geometry::Point{40, -20}));
  EXPECT_EQ(notices(), 0u) << "nothing the user must know";
  EXPECT_FALSE(days->Store().IsDirty(kDay)) << "the file holds the day";
}

TEST_F(DiskChangesTest, UnsavedWorkAndTheOtherVersionAreMergedAndSavedAtOnce) {
  days->Canvas().Day().AddCard({"card_2", "also mine", {0, 90, 90, 60}, 0, kDay});
  theyWrite(kTheirs);
  ::testing::internal::CaptureStdout();
  FollowDayFile(*days, kDay);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(texts(), (std::vector<std::string>{"also mine", "theirs"}));
  EXPECT_EQ(notices(), 0u);
  EXPECT_FALSE(days->Store().IsDirty(kDay));
  const std::string saved = Slurp(file());
  EXPECT_NE(saved.find("also mine"), std::string::npos) << saved;
  EXPECT_NE(saved.find("theirs"), std::string::npos) << saved;
  for (const auto& entry : fs::directory_iterator(config.Days()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("2025-03-07.sorvel.")) << entry.path();
  days->Undo();
  EXPECT_EQ(texts(), (std::vector<std::string>{"mine", "also mine"})) << "the merge is one step";
}

TEST_F(DiskChangesTest, BothVersionsOfALineKeptStandInANotice) {
  days->Canvas().Day().SetCardText(days->Canvas().Day().Items().begin()->first, "mine, edited here");
  theyWrite(R"({"cards": [{"id": "card_1", "content": "mine, edited there", "width": 90, "height": 60}]})");
  ::testing::internal::CaptureStdout();
  FollowDayFile(*days, kDay);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(texts(), std::vector<std::string>{"mine, edited here\nmine, edited there"});
  ASSERT_EQ(notices(), 1u);
  EXPECT_FALSE(days->GetNotices().Showing()[0].ShownFor) << "it stands until dismissed";
}

TEST_F(DiskChangesTest, OurOwnSavesAreNoNews) {
  days->Canvas().Day().AddCard({"card_2", "more", {0, 90, 90, 60}, 0, kDay});
  ::testing::internal::CaptureStdout();
  days->SaveManually();
  ::testing::internal::GetCapturedStdout();
  // The file has changed since it was loaded, but by our own save, so the call must neither post a
  // notice nor reload.
  FollowDayFile(*days, kDay);
  EXPECT_EQ(notices(), 0u);
  EXPECT_EQ(texts(), (std::vector<std::string>{"mine", "more"}));
}

// Two computers saved the day at once: the sync tool set ours aside as a conflict copy and put
// theirs in its place. Theirs never saw what ours added, so nothing of ours goes.
TEST_F(DiskChangesTest, AFileThatTookThePlaceOfOursSetAsideRemovesNothingOfOurs) {
  fs::rename(file(), config.Days() / "2025-03-07.sync-conflict-20250307-150000-AAAAAAA.sorvel");
  theyWrite(kTheirs);
  ::testing::internal::CaptureStdout();
  FollowDayFile(*days, kDay);
  MergeConflictCopies(*days);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(texts(), (std::vector<std::string>{"mine", "theirs"}));
  EXPECT_NE(Slurp(file()).find("mine"), std::string::npos);
  EXPECT_FALSE(fs::exists(config.Days() / "2025-03-07.sync-conflict-20250307-150000-AAAAAAA.sorvel"));
}

// A removed file: the day stays until the user keeps it (saved again) or lets it go (a version).
TEST_F(DiskChangesTest, ADayWhoseFileWasRemovedStaysUntilKeptOrLetGo) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "keep it" : "let it go");
    fs::remove(file());
    FollowDayFile(*days, kDay);
    EXPECT_EQ(texts(), std::vector<std::string>{"mine"});
    ASSERT_EQ(notices(), 1u);
    const Notice& notice = days->GetNotices().Showing()[0];
    EXPECT_FALSE(notice.ShownFor) << "it stands";
    ASSERT_EQ(notice.Actions.size(), 2u);
    ::testing::internal::CaptureStdout();
    days->GetNotices().Act(notice.Key, keep ? 0 : 1);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(notices(), 0u);
    EXPECT_EQ(fs::exists(file()), keep);
    if (keep) {
      EXPECT_NE(Slurp(file()).find("mine"), std::string::npos);
      FollowDayFile(*days, kDay);
      EXPECT_EQ(notices(), 0u) << "our own save is no news";
    }
  }
  EXPECT_TRUE(texts().empty());
  const auto versions = storage::ListVersions(kDay);
  ASSERT_TRUE(versions && !versions->empty());
  EXPECT_NE(Slurp(versions->front().Path).find("mine"), std::string::npos);
}

// Each tool's copy: merged into its day (shown or not), saved, and moved among the day's versions.
TEST_F(DiskChangesTest, ConflictCopiesAreMergedIntoTheirDaysAndKeptAsVersions) {
  const char* copies[] = {
      "2025-03-07.sync-conflict-20250307-150000-ABCDEFG.sorvel",
      "2025-03-07 (conflicted copy 2025-03-07 150100).sorvel",
      "2025-03-08 (Ann's conflicted copy 2025-03-08).sorvel",
  };
  int n = 0;
  for (const char* copy : copies) {
    std::ofstream(config.Days() / copy)
        << R"({"cards": [{"id": "card_1", "content": "mine", "width": 90, "height": 60}, {"id": "card_)" << ++n + 10
        << R"(", "content": "laptop )" << n << R"(", "width": 90, "height": 60}]})";
  }
  ::testing::internal::CaptureStdout();
  MergeConflictCopies(*days);
  ::testing::internal::GetCapturedStdout();
  std::vector<std::string> shown = texts();
  std::ranges::sort(shown);
  EXPECT_EQ(shown, (std::vector<std::string>{"laptop 1", "laptop 2", "mine"}));
  EXPECT_NE(Slurp(file()).find("laptop 2"), std::string::npos);
  EXPECT_NE(Slurp(config.Days() / "2025-03-08.sorvel").find("laptop 3"), std::string::npos);
  EXPECT_NE(Slurp(config.Days() / "2025-03-08.sorvel").find("mine"), std::string::npos);
  std::vector<std::string> beside;
  for (const auto& entry : fs::directory_iterator(config.Days()))
    if (entry.is_regular_file()) beside.push_back(entry.path().filename().string());
  std::ranges::sort(beside);
  EXPECT_EQ(beside, (std::vector<std::string>{"2025-03-07.sorvel", "2025-03-08.sorvel"}));
  // The two copies, and the file the first save replaced.
  EXPECT_EQ(std::distance(fs::directory_iterator(config.Days() / ".versions" / "2025-03-07"), {}), 3);
  EXPECT_EQ(notices(), 0u);
}

TEST_F(DiskChangesTest, TheFolderWatchBringsAChangeToTheWindowByItself) {
  auto watch = WatchDayFiles(days);
  ASSERT_TRUE(watch) << watch.error().Message;
  theyWrite(kTheirs);
  // Waits at most about 5 s (500 rounds of 10 ms) and stops as soon as the text arrives. Flush is
  // called from this thread, which plays the user-interface thread, so a change handed over by the
  // watch gets its turn here. If none comes, the check after the loop fails.
  for (int i = 0; i < 500 && texts() != std::vector<std::string>{"theirs"}; ++i) {
    std::this_thread::sleep_for(10ms);
    driver->Flush();
  }
  EXPECT_EQ(texts(), std::vector<std::string>{"theirs"});
}

// An every-day routine made on another computer before kDay.
storage::Routine routineFromElsewhere(const std::string& id, const std::string& text) {
  return {.ID = id, .Text = text, .Width = 90, .Height = 60, .Rule = {.First = "2025-03-01"}, .MadeOn = "2025-03-01",
          .EditedAt = "2025-03-01T08:00:00Z"};
}

TEST_F(DiskChangesTest, TheFolderWatchBringsRoutinesMadeElsewhereToTheDayShownOnce) {
  auto watch = WatchDayFiles(days);
  ASSERT_TRUE(watch) << watch.error().Message;
  // As a sync tool places a file: whole, renamed over the old one.
  const auto theyWriteRoutines = [&](const storage::RoutinesState& state) {
    std::ofstream(config.Days() / ".routines.json.sync") << storage::EncodeRoutines(state);
    fs::rename(config.Days() / ".routines.json.sync", config.Days() / storage::RoutinesFileName);
  };
  storage::RoutinesState theirs{{routineFromElsewhere("routine-a", "[] water the plants")}};
  theyWriteRoutines(theirs);
  EXPECT_EQ(sortedTextsOnceThey({"mine", "[] water the plants"}), (std::vector<std::string>{"[] water the plants", "mine"}));

  // Their next version has not heard of the card made here: that routine is not made again.
  theirs.Routines.push_back(routineFromElsewhere("routine-b", "[] call home"));
  theyWriteRoutines(theirs);
  EXPECT_EQ(sortedTextsOnceThey({"mine", "[] water the plants", "[] call home"}),
            (std::vector<std::string>{"[] call home", "[] water the plants", "mine"}));
  auto written = storage::ReadRoutinesFile();
  ASSERT_TRUE(written) << written.error().Message;
  ASSERT_EQ(written->State.Routines.size(), 2u);
  for (const storage::Routine& routine : written->State.Routines) {
    EXPECT_TRUE(routine.Instances.contains("2025-03-07")) << routine.ID << ": the day it came to goes back at once";
  }
}

}  // namespace
}  // namespace sorvel::app
