// The day store: days come back from memory with their histories, change marks follow the day's own
// reports, and nothing is written for a day that did not change.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../app/temp_config.h"
#include "days/day_store.h"
#include "sheet/day_file.h"
#include "storage/storage.h"
#include "storage/versions.h"

namespace sorvel::days {
namespace {

namespace fs = std::filesystem;

class DayStoreTest : public ::testing::Test {
 protected:
  static DayStore::Settings settings(size_t keep = 31) {
    return {.Clock = [] { return std::chrono::steady_clock::time_point{}; }, .KeepDays = keep};
  }
  fs::path fileOf(const dates::DateTime& date) const { return config.Days() / (date.DayText() + ".sorvel"); }
  void writeDay(const dates::DateTime& date, const std::string& text) {
    fs::create_directories(config.Days());
    std::ofstream(fileOf(date)) << text;
  }
  static model::Card card(std::string id) { return {std::move(id), "[] milk", {30, 60, 150, 90}, 0, {}}; }

  app::testing::TempConfig config;
  DayStore store{settings()};
  const dates::DateTime now = dates::DateTime::Local(2025, 3, 9, 8, 0, 0);
  const dates::DateTime monday = dates::DateTime::Local(2025, 3, 10, 14, 3, 22);
  const dates::DateTime tuesday = monday.AddDays(1);
};

TEST_F(DayStoreTest, VisitingChangingAndComingBack) {
  struct Step {
    const char* what;
    std::function<void()> act;
    bool mondayDirty;
    bool mondayFile;
  };
  model::ItemKey key = 0;
  std::shared_ptr<model::Day> mondayDay;
  const Step steps[] = {
      {"a day without a file opens empty and clean", [&] { ASSERT_TRUE(store.Open(monday)); mondayDay = store.Content(monday); }, false, false},
      {"saving a day never changed writes no file", [&] { ASSERT_FALSE(store.Save(monday, now)->Written); }, false, false},
      {"only the view changed: still no file", [&] { mondayDay->SetView({{5, 5}, 1}); ASSERT_TRUE(store.Save(monday, now)); }, false, false},
      {"a change marks it", [&] { key = mondayDay->AddCard(card("card_1")); }, true, false},
      {"switching away keeps it in memory", [&] { ASSERT_TRUE(store.Open(tuesday)); }, true, false},
      {"coming back gives the same day and history",
       [&] {
         ASSERT_TRUE(store.Open(monday));
         EXPECT_EQ(store.Content(monday), mondayDay);
         EXPECT_EQ(store.History(monday).UndoCount(), 1u);
       },
       true, false},
      {"a save writes it and clears the mark", [&] { ASSERT_TRUE(store.Save(monday, now)->Written); }, false, true},
      {"an unchanged day is not written again", [&] { ASSERT_FALSE(store.Save(monday, now)->Written); }, false, true},
      {"undo is a change too", [&] { ASSERT_TRUE(store.Undo(monday)); EXPECT_EQ(mondayDay->FindCard(key), nullptr); }, true, true},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(store.IsDirty(monday), step.mondayDirty) << step.what;
    EXPECT_EQ(fs::exists(fileOf(monday)), step.mondayFile) << step.what;
  }
  EXPECT_FALSE(fs::exists(fileOf(tuesday))) << "visiting a day writes nothing";
  EXPECT_EQ(store.DirtyDays(), std::vector{monday});
}

TEST_F(DayStoreTest, ASavedDayReadsBackWithItsViewAndStamp) {
  ASSERT_TRUE(store.Open(monday));
  store.Content(monday)->AddCard(card("card_1"));
  store.Content(monday)->AddStroke({4, {{{0, 0}, {10, 5}}}});
  store.Content(monday)->SetView({{12, -7.5f}, 1.5f});
  ASSERT_TRUE(store.Save(monday, now));
  const auto stamp = store.Stamp(monday);
  ASSERT_TRUE(stamp);

  DayStore fresh{settings()};
  ASSERT_TRUE(fresh.Open(monday));
  EXPECT_EQ(fresh.Content(monday)->View(), (geometry::ViewTransform{{12, -7.5f}, 1.5f}));
  EXPECT_EQ(sheet::ToWorkspaceState(*fresh.Content(monday), {}, ""),
            sheet::ToWorkspaceState(*store.Content(monday), {}, ""));
  EXPECT_EQ(fresh.Stamp(monday), stamp);
  EXPECT_FALSE(fresh.IsDirty(monday));
  EXPECT_EQ(fresh.History(monday).UndoCount(), 0u) << "reading a day is no step";
}

// The view is the day's own, beside its content: a new one is no change of the day and no step to
// undo, yet a day with a file is written with it.
TEST_F(DayStoreTest, ANewViewIsNoChangeButTheDaysFileTakesIt) {
  ASSERT_TRUE(store.Open(monday));
  store.Content(monday)->AddCard(card("card_1"));
  ASSERT_TRUE(store.Save(monday, now));
  const size_t steps = store.History(monday).UndoCount();

  store.Content(monday)->SetView({{-30, 45}, 2});
  EXPECT_FALSE(store.IsDirty(monday));
  EXPECT_EQ(store.History(monday).UndoCount(), steps);
  EXPECT_EQ(store.DirtyDays(), std::vector{monday}) << "the view would not be saved";
  ASSERT_TRUE(store.Save(monday, now)->Written);
  EXPECT_FALSE(store.Save(monday, now)->Written) << "written twice";

  DayStore fresh{settings()};
  ASSERT_TRUE(fresh.Open(monday));
  EXPECT_EQ(fresh.Content(monday)->View(), (geometry::ViewTransform{{-30, 45}, 2}));
}

TEST_F(DayStoreTest, UnreadableFilesAreNeverReplaced) {
  // The array and the object are never closed, so parsing fails after a valid start.
  writeDay(monday, "{\"cards\": [");
  const auto opened = store.Open(monday);
  ASSERT_FALSE(opened);
  EXPECT_TRUE(opened.error().Message.starts_with("failed to unmarshal workspace state: ")) << opened.error().Message;
  // A failed Open leaves no half-read day behind; Content is usable only once OpenBlank has put an
  // empty one there.
  EXPECT_FALSE(store.Holds(monday));

  // At start-up the empty sheet takes its place; its first save moves the file aside first.
  store.OpenBlank(monday);
  store.Content(monday)->AddCard(card("card_1"));
  const auto saved = store.Save(monday, now);
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->SetAsideTo.starts_with((config.Days() / "2025-03-10.sorvel.unreadable-").string())) << saved->SetAsideTo;
  int asides = 0;
  // The result only names the file set aside. Counting in the folder shows that it exists and that
  // one save makes just one.
  for (const auto& entry : fs::directory_iterator(config.Days())) {
    if (entry.path().filename().string().starts_with("2025-03-10.sorvel.unreadable-")) ++asides;
  }
  EXPECT_EQ(asides, 1);
}

TEST_F(DayStoreTest, AFailedSaveKeepsTheDayDirty) {
  ASSERT_TRUE(store.Open(monday));
  store.Content(monday)->AddCard(card("card_1"));
  // A folder in the day file's place: no save can replace it, whoever runs the test.
  fs::create_directories(fileOf(monday) / "inside");
  // The day was opened while no file existed, so the obstacle meets the save and not the read. The
  // inner folder keeps the outer one from being empty, so a plain remove can't clear it away
  // either.
  const auto saved = store.Save(monday, now);
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().Message.starts_with("failed to write workspace file: ")) << saved.error().Message;
  EXPECT_TRUE(store.IsDirty(monday));
  EXPECT_EQ(store.DirtyDays(), std::vector{monday});
}

// Another program (a sync tool, an editor) rewrites a day's file while the day is held.
TEST_F(DayStoreTest, ADayChangedOnDiskIsMergedAndAnUnreadableVersionKeptBeside) {
  const auto texts = [&] {
    std::vector<std::string> out;
    for (const auto& [key, item] : store.Content(monday)->Items()) out.push_back(std::get<model::Card>(item).Text);
    return out;
  };
  const auto theyWrite = [&](const std::string& text, int later) {
    writeDay(monday, text);
    fs::last_write_time(fileOf(monday), fs::last_write_time(fileOf(monday)) + std::chrono::seconds(later));
  };
  writeDay(monday, R"({"cards": [{"id": "card_1", "content": "mine"}]})");
  ASSERT_TRUE(store.Open(monday));
  const auto held = store.Content(monday);

  // The same bytes written again: nothing to merge, nothing to undo.
  theyWrite(R"({"cards": [{"id": "card_1", "content": "mine"}]})", 2);
  EXPECT_TRUE(store.ChangedOnDisk(monday));
  ASSERT_TRUE(store.Open(monday));
  EXPECT_FALSE(store.ChangedOnDisk(monday));
  EXPECT_EQ(store.History(monday).UndoCount(), 0u);

  // Nothing unsaved here: the next visit shows their version, in the same day, one step to undo.
  theyWrite(R"({"cards": [{"id": "card_1", "content": "mine"}, {"id": "card_9", "content": "theirs"}]})", 5);
  ASSERT_TRUE(store.Open(monday));
  EXPECT_EQ(store.Content(monday), held);
  EXPECT_EQ(texts(), (std::vector<std::string>{"mine", "theirs"}));
  EXPECT_FALSE(store.IsDirty(monday)) << "the file holds the merged day";
  EXPECT_EQ(store.History(monday).UndoCount(), 1u);

  // Unsaved work here: the save merges their change in first, and writes both.
  store.Content(monday)->AddCard(card("card_10"));
  theyWrite(R"({"cards": [{"id": "card_1", "content": "mine, edited"}, {"id": "card_9", "content": "theirs"}]})", 10);
  const auto saved = store.Save(monday, now);
  ASSERT_TRUE(saved);
  ASSERT_TRUE(saved->MergedIn);
  EXPECT_TRUE(saved->MergedIn->Changed);
  EXPECT_FALSE(saved->MergedIn->KeptBothLines);
  EXPECT_TRUE(saved->ConflictKeptAs.empty());
  DayStore fresh{settings()};
  ASSERT_TRUE(fresh.Open(monday));
  EXPECT_EQ(fresh.Content(monday)->CardCount(), 3u) << "the file holds both sides";

  // A version that cannot be read cannot be merged: it is kept beside ours.
  store.Content(monday)->AddCard(card("card_11"));
  theyWrite("{not a day", 15);
  const auto unreadable = store.Save(monday, now);
  ASSERT_TRUE(unreadable);
  ASSERT_FALSE(unreadable->ConflictKeptAs.empty());
  EXPECT_TRUE(unreadable->ConflictKeptAs.starts_with(fileOf(monday).string() + ".conflict-")) << unreadable->ConflictKeptAs;
  std::ifstream kept(unreadable->ConflictKeptAs);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{not a day");

  // Our own saves are no conflict.
  store.Content(monday)->AddCard(card("card_12"));
  const auto own = store.Save(monday, now);
  EXPECT_TRUE(own->ConflictKeptAs.empty());
  EXPECT_FALSE(own->MergedIn);
}

// A copy of the day from elsewhere (a conflict copy, a rescue file) is not the day's file: unsaved
// work stays unsaved, however much of it the copy holds, and what the copy brings is to be saved.
TEST_F(DayStoreTest, ACopyMergedInLeavesTheDayToBeSaved) {
  writeDay(monday, R"({"cards": [{"id": "card_1", "content": "mine"}]})");
  ASSERT_TRUE(store.Open(monday));
  store.Content(monday)->AddCard(card("card_2"));
  storage::WorkspaceState copy = sheet::ToWorkspaceState(*store.Content(monday), {}, monday.DayText());
  EXPECT_FALSE(store.MergeCopy(monday, copy).Changed);
  EXPECT_TRUE(store.IsDirty(monday)) << "the copy holds the unsaved card, the file does not";
  ASSERT_TRUE(store.Save(monday, now));
  storage::SorvData brought;
  brought.ID = "card_3";
  brought.Content = "from the copy";
  copy.Cards.push_back(brought);
  EXPECT_TRUE(store.MergeCopy(monday, copy).Changed);
  EXPECT_TRUE(store.IsDirty(monday));
}

// A day whose file went: it stays held until the user lets it go, and then it is a version.
TEST_F(DayStoreTest, ADayLetGoIsKeptAsAVersionAndEmptied) {
  writeDay(monday, R"({"cards": [{"id": "card_1", "content": "mine"}]})");
  ASSERT_TRUE(store.Open(monday));
  fs::remove(fileOf(monday));
  ASSERT_TRUE(store.MergeFile(monday));
  EXPECT_TRUE(store.HasContent(monday)) << "a missing file takes nothing away";
  ASSERT_TRUE(store.LetGo(monday, now));
  EXPECT_FALSE(store.HasContent(monday));
  EXPECT_FALSE(store.Save(monday, now)->Written);
  EXPECT_FALSE(fs::exists(fileOf(monday)));
  const auto versions = storage::ListVersions(monday);
  ASSERT_TRUE(versions);
  ASSERT_EQ(versions->size(), 1u);
  auto kept = storage::ReadWorkspaceFile(versions->front().Path);
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->Cards.size(), 1u);
  EXPECT_EQ(kept->Cards[0].Content, "mine");
}

// What another user's files and folders do to a save, seen as an ordinary user (tests run as root
// here, so a child process becomes nobody): a file that may be neither read nor moved gets the day
// beside it; a folder that may not be written keeps the day dirty. Nothing is ever overwritten.
TEST_F(DayStoreTest, FilesAndFoldersOfAnotherUserNeverCostAnEdit) {
  // Only root can give up its identity for another user's, which the child does below.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
  struct Case {
    const char* what;
    mode_t folderMode;
    bool keptBeside;
  };
  // In the first mode anyone may create files, but the sticky bit lets only an owner rename or
  // delete them, so the day can go beside root's file but not replace it. The second mode lets an
  // ordinary user create nothing.
  const Case cases[] = {
      {"another user's unreadable file in a shared folder", 01777, true},
      {"a folder that may not be written", 0555, false},
  };
  // The test's own configuration folder is private to root.
  ::chmod(config.Days().parent_path().c_str(), 0755);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeDay(monday, "{\"cards\": []}");
    ::chmod(fileOf(monday).c_str(), 0600);
    ::chmod(config.Days().c_str(), c.folderMode);
    // Dropping root can't be undone, so it happens in a child. The parent stays root and can still
    // read the 0600 file, remove leftovers and reset the modes.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group goes first, because after setuid the process may no longer change it. The child
    // leaves through _exit on every path, so the fixture copied by fork is not torn down in it and
    // the shared folder stays for the parent.
    if (child == 0) {
      // The child's verdict is its exit status: 0 when the day ended as it must.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
      DayStore store{settings()};
      if (store.Open(monday)) ::_exit(11);  // the file may not be read
      store.OpenBlank(monday);
      store.Content(monday)->AddCard(card("card_1"));
      const auto saved = store.Save(monday, now);
      // The codes 10 to 13 each belong to one check, so the status printed by the parent tells
      // which one failed.
      if (c.keptBeside) ::_exit(saved && !saved->KeptBeside.empty() && !store.IsDirty(monday) ? 0 : 12);
      ::_exit(!saved && store.IsDirty(monday) ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << WEXITSTATUS(status);
    std::ifstream original(fileOf(monday));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(original), {}), "{\"cards\": []}") << "the file was overwritten";
    int kept = 0;
    // Each kept file is removed once checked, so the next case starts counting from zero.
    for (const auto& entry : fs::directory_iterator(config.Days())) {
      if (!entry.path().filename().string().starts_with("2025-03-10.sorvel.kept-")) continue;
      std::ifstream in(entry.path());
      EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find("card_1"), std::string::npos);
      ++kept;
      fs::remove(entry.path());
    }
    EXPECT_EQ(kept, c.keptBeside ? 1 : 0);
    ::chmod(config.Days().c_str(), 0755);
  }
}

TEST_F(DayStoreTest, AFullDiskKeepsTheOldFileWholeAndTheDayDirty) {
  fs::create_directories(config.Days());
  const std::string folder = config.Days().string();
  // Mounts a 64 KiB file system over the day folder. The user check comes first, so without root
  // no mount is tried.
  if (::geteuid() != 0 || std::system(("mount -t tmpfs -o size=64k tmpfs " + folder + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "needs a small file system of its own";
  // Unmounts on every way out, a failed ASSERT included. As a local it is destroyed before the
  // fixture's members, so the mount is gone before config is.
  struct Unmount {
    std::string folder;
    ~Unmount() { std::system(("umount " + folder).c_str()); }
  } unmount{folder};
  writeDay(monday, "{\"cards\": []}");
  ASSERT_TRUE(store.Open(monday));
  // 100,000 bytes of text can't fit into 64 KiB (65,536 bytes), while the small file written
  // before does.
  store.Content(monday)->AddCard({"card_1", std::string(100'000, 'x'), {0, 0, 30, 30}, 0, {}});
  const auto saved = store.Save(monday, now);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(store.IsDirty(monday));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(std::ifstream(fileOf(monday)).rdbuf()), {}), "{\"cards\": []}");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(config.Days())) ++files;
  EXPECT_EQ(files, 1u) << "a temporary file was left behind";
}

TEST_F(DayStoreTest, AnUnusableScaleIsReplacedByOne) {
  for (const char* scale : {"0", "-2", "1e-50"}) {
    DayStore fresh{settings()};
    writeDay(monday, std::string("{\"scale\": ") + scale + ", \"offset_x\": 3}");
    const auto opened = fresh.Open(monday);
    ASSERT_TRUE(opened) << scale;
    EXPECT_TRUE(opened->ReplacedScale.has_value()) << scale;
    EXPECT_EQ(fresh.Content(monday)->View(), (geometry::ViewTransform{{3, 0}, 1})) << scale;
  }
}

TEST_F(DayStoreTest, OnlyUnchangedDaysAreDroppedBeyondTheBound) {
  DayStore small{settings(2)};
  ASSERT_TRUE(small.Open(monday));
  small.Content(monday)->AddCard(card("card_1"));
  // Opens the 11th to the 14th with a bound of 2, while monday is changed and may not be dropped.
  for (int i = 1; i <= 4; ++i) ASSERT_TRUE(small.Open(monday.AddDays(i)));
  EXPECT_TRUE(small.Holds(monday)) << "a changed day stays";
  EXPECT_TRUE(small.Holds(monday.AddDays(4))) << "the day opened last stays";
  EXPECT_FALSE(small.Holds(monday.AddDays(1))) << "the oldest unchanged day went";
}

TEST_F(DayStoreTest, EveryChangeIsReportedWithItsDay) {
  std::vector<std::string> reported;
  store.SetOnChanged([&](const dates::DateTime& date) { reported.push_back(date.DayText()); });
  ASSERT_TRUE(store.Open(monday));
  ASSERT_TRUE(store.Open(tuesday));
  store.Content(monday)->AddCard(card("card_1"));
  store.Content(tuesday)->AddCard(card("card_1"));
  // Exactly two entries, in the order of the changes: opening the days reported nothing. Both
  // cards may be called card_1, as identifiers count within one day.
  EXPECT_EQ(reported, (std::vector<std::string>{"2025-03-10", "2025-03-11"}));
}

}  // namespace
}  // namespace sorvel::days
