// Protects the day files on disk: where they live, their names and modes, the default state of a
// day without a file, the listing of saved days, the error texts, and that a failed save never
// damages the file it was replacing.
#include "storage/storage.h"
#include "scoped_env.h"
#include "storage/byte_digest.h"
#include "system/wall_clock.h"
#include "storage/instance_lock.h"
#include "storage/versions.h"
#include "storage/workspace_json.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sorvel::storage {
namespace {

namespace fs = std::filesystem;
using dates::DateTime;

using test_support::ScopedEnv;

// Runs the storage functions against real files. The Storage fixture points XDG_CONFIG_HOME at a
// fresh temporary directory, so each test has a Sorvel folder of its own, which is not there until
// GetStoragePath or a save makes it. Tests place files with the small helpers below, call a
// storage function, usually for kDay, and then check the result or error text and the exact list
// of names left in the folder. Where a version or a set-aside name depends on the time, the test
// passes the time in.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Replaces the whole file. The stream is a temporary, so it is closed and its bytes are written by
// the end of the statement. The parent folder must exist already, as nothing here creates it or
// reports a failed open.
void write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// stat follows links, so for a symlink this is the mode of its target. The mask drops the file
// type and keeps the permission bits, including setuid, setgid and sticky.
unsigned mode(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The names in a folder, sorted; shows any temporary file left behind.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  // A directory is listed in no particular order. Hidden names are included, and a dot sorts
  // before digits, so .versions comes ahead of the days in the expected lists.
  std::sort(names.begin(), names.end());
  return names;
}

// The umask belongs to the whole process. Restoring it in the destructor also covers a failed
// ASSERT, which returns from the test early.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

// A state with one card, told apart by its content, so a test can see from a loaded day which save
// it came from. The date stays empty, since a save writes the day's own.
WorkspaceState stateWithCard(std::string content) {
  WorkspaceState state;
  state.Scale = 1;
  state.Cards.push_back({"card", std::move(content), 30, 60, 150, 90, 1, {}});
  return state;
}

// Each test gets its own configuration directory.
class Storage : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place and so needs a writable array.
    char pattern[] = "/tmp/sorvel-storage-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    // Only the path is set; the directory is not made. Tests rely on this to see which calls
    // create the storage folder and which do not.
    config_ = root_ / "config";
    xdg_.emplace("XDG_CONFIG_HOME", config_.string());
  }
  void TearDown() override {
    // The environment is put back before the directory goes, so the variable never names a folder
    // that has been deleted.
    xdg_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path folder() const { return config_ / "Sorvel"; }

  fs::path root_;
  fs::path config_;
  // An optional, because the value is known only after SetUp has made the directory and must be
  // undone in TearDown rather than when the fixture is destroyed.
  std::optional<ScopedEnv> xdg_;
};

// 14:03:22 at one hour east of UTC; the last two arguments are nanoseconds and the offset in
// seconds. Storage functions take the day's file name, 2025-03-07.sorvel, from its date.
const DateTime kDay = DateTime::WithOffset(2025, 3, 7, 14, 3, 22, 0, 3600);

TEST_F(Storage, FolderIsCreatedWithParentsUnderTheConfigDirectory) {
  // Under this mask a plain mkdir with 0755 would give 0700, so finding 0755 below shows that the
  // modes do not depend on the umask. The old mask is restored before the first ASSERT can return.
  const mode_t old = ::umask(077);
  const auto path = GetStoragePath();
  ::umask(old);
  ASSERT_TRUE(path) << path.error().Message;
  EXPECT_EQ(*path, folder().string());
  EXPECT_TRUE(fs::is_directory(folder()));
  EXPECT_EQ(mode(folder()), 0755u);
  EXPECT_EQ(mode(config_), 0755u);
  EXPECT_EQ(GetStoragePath().value_or(""), *path);  // an existing folder is no error

  // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask, and the folder
  // falls back to .config under HOME.
  ScopedEnv relative("XDG_CONFIG_HOME", "relative/dir");
  ScopedEnv home("HOME", (root_ / "home").string());
  EXPECT_EQ(GetStoragePath().value_or(""), (root_ / "home/.config/Sorvel").string());
}

TEST_F(Storage, DayWithoutFileLoadsTheDefaultStateAndReadsCreateNothing) {
  EXPECT_EQ(FindStoragePath().value_or(""), folder().string());
  // On an error value_or would supply a state, which differs from nullopt. So this passes only
  // when the read succeeded and found no file.
  EXPECT_EQ(ReadDayFile(kDay).value_or(WorkspaceState{}), std::nullopt);
  EXPECT_TRUE(ListSavedDates().value().empty());
  // An empty path means there was nothing to set aside; the question mark would show an error
  // instead.
  EXPECT_EQ(SetAsideDayFile(kDay, kDay).value_or("?"), "");
  const auto state = LoadWorkspace(kDay);
  ASSERT_TRUE(state) << state.error().Message;
  EXPECT_EQ(state->Scale, 1);
  EXPECT_EQ(state->OffsetX, 0);
  EXPECT_EQ(state->OffsetY, 0);
  EXPECT_TRUE(state->Cards.empty());
  EXPECT_TRUE(state->Strokes.empty());
  EXPECT_EQ(state->Date, "2025-03-07");
  // Checked after all the calls above, so it covers each of them: finding the path, reading,
  // listing, setting aside and loading.
  EXPECT_FALSE(fs::exists(config_)) << "a read made the configuration folder";
}

TEST_F(Storage, SaveWritesTheDaysFileAndLoadReadsItBack) {
  WorkspaceState state;
  state.Scale = 1;
  state.OffsetY = -12.5f;
  // The save must write the date of the day it is given and not this text; the end of the file and
  // the loaded state show that below.
  state.Date = "ignored";
  // Half a second and an offset of minus four hours, so the time is written as
  // 2025-03-07T09:00:00.5-04:00, with the fraction cut to the digits it needs and the offset kept
  // instead of turned into UTC.
  state.Cards.push_back({"id-1", "line\n\"quoted\" <tag>", 30, 60, 150, 90, 3,
                         DateTime::WithOffset(2025, 3, 7, 9, 0, 0, 500'000'000, -4 * 3600)});
  state.Strokes.push_back({1.5f, 2.5f, 3.5f, 4.5f, 0, 2, 42});

  const auto saved = SaveWorkspace(kDay, state);
  ASSERT_TRUE(saved) << saved.error().Message;

  const fs::path file = folder() / "2025-03-07.sorvel";
  // The exact list also shows that no temporary file is left and that a first save, having nothing
  // to keep, makes no versions folder.
  EXPECT_EQ(entries(folder()), std::vector<std::string>{"2025-03-07.sorvel"});
  const std::string text = slurp(file);
  EXPECT_NE(text.find(R"("content": "line\n\"quoted\" \u003ctag\u003e")"), std::string::npos);
  EXPECT_NE(text.find(R"("created_at": "2025-03-07T09:00:00.5-04:00")"), std::string::npos);
  // The date is the last member, and the file ends at the closing brace without a newline.
  EXPECT_TRUE(text.ends_with("\"date\": \"2025-03-07\"\n}"));

  // Any time of that day, in any zone that sees the same date, names the same file.
  const auto loaded = LoadWorkspace(DateTime::WithOffset(2025, 3, 7, 23, 59, 0, 0, -8 * 3600));
  ASSERT_TRUE(loaded) << loaded.error().Message;
  state.Date = "2025-03-07";
  EXPECT_EQ(*loaded, state);

  // Saving again replaces the whole file.
  state.Cards.clear();
  ASSERT_TRUE(SaveWorkspace(kDay, state));
  EXPECT_EQ(LoadWorkspace(kDay)->Cards.size(), 0u);
}

// The one read that opens a day gives what the separate read and digest give, and the day without
// a file its default state and no digest.
TEST_F(Storage, LoadingWithTheDigestMatchesReadingAndDigestingApart) {
  WorkspaceState state;
  state.Scale = 2;
  state.Strokes.push_back({1.5f, 2.5f, 3.5f, 4.5f, 0, 2, 42});
  ASSERT_TRUE(SaveWorkspace(kDay, state));
  const auto loaded = LoadWorkspaceWithDigest(kDay);
  ASSERT_TRUE(loaded) << loaded.error().Message;
  EXPECT_EQ(loaded->State, *LoadWorkspace(kDay));
  ASSERT_TRUE(loaded->Digest);
  EXPECT_EQ(loaded->Digest, *DigestDayFile(kDay));
  // A change to one coordinate of one stroke must already show in the digest.
  state.Strokes[0].P2X = 9;
  ASSERT_TRUE(SaveWorkspace(kDay, state));
  EXPECT_NE(LoadWorkspaceWithDigest(kDay)->Digest, loaded->Digest);

  const auto blank = LoadWorkspaceWithDigest(kDay.AddDays(1));
  ASSERT_TRUE(blank) << blank.error().Message;
  EXPECT_EQ(blank->State, *LoadWorkspace(kDay.AddDays(1)));
  EXPECT_FALSE(blank->Digest);

  // This is the day two after kDay. A broken file must give an error and not pass for a day
  // without a file, which would open as an empty default state.
  write(folder() / "2025-03-09.sorvel", "{ broken");
  EXPECT_FALSE(LoadWorkspaceWithDigest(kDay.AddDays(2)));
}

// A save digests its bytes as it writes them; that must be the digest a read of the file gives.
TEST_F(Storage, SavingGivesTheDigestOfTheFileItWrote) {
  WorkspaceState state;
  // Enough strokes that the document is written in several chunks, so the running digest has to
  // carry over from one to the next.
  for (int i = 0; i < 5000; ++i) state.Strokes.push_back({float(i), 2.5f, 3.5f, 4.5f, i % 4, 2, 1 + i / 7});
  const auto saved = SaveWorkspaceWithDigest(kDay, state, DateTime::At(system::Now()));
  ASSERT_TRUE(saved) << saved.error().Message;
  EXPECT_EQ(*saved, *DigestDayFile(kDay));
}

TEST(ByteDigest, IsTheSameHoweverTheBytesAreCut) {
  std::string bytes;
  // The i / 13 term shifts the pattern slowly; without it the bytes would repeat every 256, and
  // blocks that were mixed up could go unnoticed.
  for (int i = 0; i < 1000; ++i) bytes += char(i * 7 + i / 13);
  const uint64_t whole = ByteDigest::Of(bytes);
  // The sizes lie just below, at and just above 32 bytes, with much smaller and larger ones beside
  // them. Cuts that do not divide 1000 leave a short last piece: with 7 it starts at 994 and holds
  // 6 bytes.
  for (size_t cut : {1u, 7u, 31u, 32u, 33u, 500u}) {
    ByteDigest pieces;
    for (size_t at = 0; at < bytes.size(); at += cut) pieces.Add(std::string_view(bytes).substr(at, cut));
    EXPECT_EQ(pieces.Value(), whole) << cut;
  }
  // Every byte counts, and so does the length: a zero byte added or one byte changed anywhere.
  EXPECT_NE(ByteDigest::Of(bytes + '\0'), whole);
  // A digest that padded its input with zeros and left out the length would give the same value
  // for both.
  EXPECT_NE(ByteDigest::Of(""), ByteDigest::Of(std::string(1, '\0')));
  for (size_t at : {0u, 31u, 500u, 999u}) {
    std::string changed = bytes;
    // Flips a single bit, at the first byte, the last and two between.
    changed[at] ^= 1;
    EXPECT_NE(ByteDigest::Of(changed), whole) << at;
  }
}

TEST_F(Storage, NewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode) {
  struct Case {
    mode_t umask;
    std::optional<mode_t> existing;  // the mode of the file being replaced
    mode_t expected;
  };
  // Without an old file the mode is 0666 less the umask, so 077 gives 0600. An old mode is kept
  // exactly: 0666 stays although 022 would make it 0644. A read-only 0444 file can still be saved
  // over, since it is replaced by a rename and not opened for writing.
  const Case cases[] = {
      {022, std::nullopt, 0644}, {077, std::nullopt, 0600}, {002, std::nullopt, 0664},
      {022, 0600, 0600},         {022, 0666, 0666},         {077, 0640, 0640},
      {022, 0444, 0444},
  };
  ASSERT_TRUE(GetStoragePath());
  const fs::path file = folder() / "2025-03-07.sorvel";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << ", old mode "
                                    << c.existing.value_or(0));
    // Each case begins without the day's file; on the first round there is none to remove, which
    // is no error.
    fs::remove(file);
    if (c.existing) {
      write(file, "{}");
      // Set explicitly, because the mode of the file just written depends on the umask the test
      // was started with.
      ASSERT_EQ(::chmod(file.c_str(), *c.existing), 0);
    }
    {
      // The block limits the mask to the save, so the files the test itself writes are not
      // affected.
      ScopedUmask mask(c.umask);
      const auto saved = SaveWorkspace(kDay, stateWithCard("x"));
      ASSERT_TRUE(saved) << saved.error().Message;
    }
    EXPECT_EQ(mode(file), c.expected);
    EXPECT_EQ(LoadWorkspace(kDay)->Cards.size(), 1u);
  }
}

TEST_F(Storage, SaveThroughASymlinkReplacesItsTargetAndKeepsTheLink) {
  struct Case {
    std::string name;
    // Makes the day's file a link; returns the file at the end of the chain.
    std::function<fs::path(const fs::path& day, const fs::path& elsewhere)> link;
    bool targetExists;
  };
  const Case cases[] = {
      {"relative link",
       [](const fs::path& day, const fs::path& elsewhere) {
         // A relative target counts from the link's own folder: two levels up from config/Sorvel
         // is root_, where elsewhere lies.
         fs::create_symlink("../../elsewhere/march.json", day);
         return elsewhere / "march.json";
       },
       true},
      {"absolute link",
       [](const fs::path& day, const fs::path& elsewhere) {
         fs::create_symlink(elsewhere / "march.json", day);
         return elsewhere / "march.json";
       },
       true},
      {"chain of links",
       [](const fs::path& day, const fs::path& elsewhere) {
         // Two steps, the second one relative to elsewhere. A save that resolved just the first
         // link would replace current with a plain file.
         fs::create_symlink("march.json", elsewhere / "current");
         fs::create_symlink(elsewhere / "current", day);
         return elsewhere / "march.json";
       },
       true},
      {"dangling link",
       [](const fs::path& day, const fs::path& elsewhere) {
         // The target does not exist yet, so the save has to create it at the far end of the link.
         fs::create_symlink(elsewhere / "new.json", day);
         return elsewhere / "new.json";
       },
       false},
  };
  ASSERT_TRUE(GetStoragePath());
  const fs::path day = folder() / "2025-03-07.sorvel";
  const fs::path elsewhere = root_ / "elsewhere";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(day);
    fs::remove_all(elsewhere);
    fs::create_directory(elsewhere);
    const fs::path target = c.link(day, elsewhere);
    if (c.targetExists) {
      write(target, "{}");
      // 0600 differs from the 0644 a new file would get under umask 022, so the mode check below
      // can tell whether the target's mode was kept.
      ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    }
    // Taken after the links are made, so current is in the list and must still be there after the
    // save. A temporary file left beside the target would show as an extra name.
    const auto linksBefore = entries(elsewhere);

    const WorkspaceState state = stateWithCard("through the link");
    ScopedUmask mask(022);
    const auto saved = SaveWorkspace(kDay, state);
    ASSERT_TRUE(saved) << saved.error().Message;

    EXPECT_TRUE(fs::is_symlink(day));
    // symlink_status does not follow links, so the target itself has to be a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_EQ(mode(target), c.targetExists ? 0600u : 0644u);
    // Versions go into the storage folder and not beside the target. This folder is not emptied
    // between cases, so .versions from the first one is also there for the dangling link, which
    // has nothing to keep.
    EXPECT_EQ(entries(folder()), (std::vector<std::string>{".versions", "2025-03-07.sorvel"}));
    auto expectedNames = linksBefore;
    if (!c.targetExists) expectedNames.push_back(target.filename());
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(entries(elsewhere), expectedNames);
    const auto loaded = LoadWorkspace(kDay);
    ASSERT_TRUE(loaded) << loaded.error().Message;
    EXPECT_EQ(loaded->Cards, state.Cards);
  }
}

TEST_F(Storage, StreamedFileMatchesTheDocumentAcrossChunks) {
  // Enough strokes to fill several write chunks, and one card whose escaped text alone is larger
  // than a chunk.
  WorkspaceState state;
  state.Scale = 1;
  for (int i = 0; i < 3000; ++i) {
    // The columns mix fractions, negative values and numbers so small that they need an exponent,
    // so the strokes differ in length and chunk ends fall at varied places.
    state.Strokes.push_back({i * 0.1f, -i * 1.5f, i * 3.25f, 1e-7f * i, i % 3, 2, i / 25});
  }
  state.Cards.push_back({"small", "x", 0, 0, 150, 90, 0, {}});
  state.Cards.push_back({"huge", std::string(200'000, '<') + "\xff", 30, 30, 150, 90, 1, {}});
  state.Cards.push_back({"after", "y", 60, 60, 150, 90, 2, {}});
  ASSERT_TRUE(SaveWorkspace(kDay, state));

  // The save puts in the day's date by itself; EncodeWorkspace writes the one in the state, so it
  // must be set for the texts to match.
  state.Date = "2025-03-07";
  std::string expected;
  // EncodeWorkspace returns an error or nothing, hence the FALSE for success.
  ASSERT_FALSE(EncodeWorkspace(state, expected));
  EXPECT_EQ(slurp(folder() / "2025-03-07.sorvel"), expected);
}

TEST_F(Storage, DayLargerThanTheParsersSharedBufferLoadsBack) {
  // Past the size where loading switches to a parser of its own. The document a save writes, put
  // in place without the save's flush to disk, which would only make the test slow.
  const WorkspaceState state = stateWithCard(std::string((64 << 20) + 1, 'x'));
  std::string document;
  ASSERT_FALSE(EncodeWorkspace(state, document));
  ASSERT_TRUE(GetStoragePath());
  write(folder() / "2025-03-07.sorvel", document);
  const auto loaded = LoadWorkspace(kDay);
  ASSERT_TRUE(loaded) << loaded.error().Message;
  EXPECT_TRUE(loaded->Cards == state.Cards);  // not EXPECT_EQ: a failure would print 64 MiB
}

TEST_F(Storage, LoadReturnsTheDateTextAsTheFileHasIt) {
  ASSERT_TRUE(GetStoragePath());
  write(folder() / "2025-03-07.sorvel", R"({"date": "2025-01-01", "cards": null})");
  const auto state = LoadWorkspace(kDay);
  ASSERT_TRUE(state) << state.error().Message;
  EXPECT_EQ(state->Date, "2025-01-01");
  // A member missing from an existing file reads as zero. The default scale of 1 is for a day that
  // has no file at all.
  EXPECT_EQ(state->Scale, 0);
  EXPECT_TRUE(state->Cards.empty());
}

TEST_F(Storage, ListsSavedDaysNewestFirst) {
  ASSERT_TRUE(GetStoragePath());
  // Only the first two names are days. The others each break one rule: an unpadded or impossible
  // date, no date, an ending in capitals, or extra text before or after the name.
  for (const char* name : {"2025-03-07.sorvel", "2025-03-09.sorvel", "notes.txt", "2025-3-8.sorvel",
                           "2025-02-30.sorvel", ".sorvel", "2025-03-11.SORVEL",
                           "2025-03-12.sorvel.tmp",
                           "2025-03-13.sorvel.tmp-4242-9f86d081884c7d65",
                           "2025-03-14.sorvel.kept-20250314T090000", "x2025-03-15.sorvel"}) {
    write(folder() / name, "{}");
  }
  // The name is right, but a folder is no saved day.
  fs::create_directory(folder() / "2025-03-10.sorvel");
  fs::create_directories(folder() / ".versions" / "2025-03-16");
  write(folder() / ".versions" / "2025-03-16" / "20250316T090000.sorvel", "{}");

  const auto days = ListSavedDates();
  ASSERT_TRUE(days) << days.error().Message;
  ASSERT_EQ(days->size(), 2u);
  // Each listed day is given as midnight UTC of its date.
  EXPECT_EQ((*days)[0].FormatRfc3339(), "2025-03-09T00:00:00Z");
  EXPECT_EQ((*days)[1].FormatRfc3339(), "2025-03-07T00:00:00Z");
}

TEST_F(Storage, SetAsideKeepsEveryUnreadableCopyUnderItsOwnName) {
  ASSERT_TRUE(GetStoragePath());
  // The stamp in the new name is local time, so building the moment with Local gives
  // 20250307T140322 in any time zone.
  const auto now = DateTime::Local(2025, 3, 7, 14, 3, 22);
  EXPECT_EQ(SetAsideDayFile(kDay, now).value_or("?"), "") << "a day without a file has nothing to set aside";
  const std::vector<std::string> contents = {"{broken", "{also broken", "{third"};
  for (const auto& text : contents) {
    // Setting aside moves the file away, so each round writes a new one under the day's name. With
    // the time unchanged, the second and third copies need the suffixes -2 and -3.
    write(folder() / "2025-03-07.sorvel", text);
    ASSERT_TRUE(SetAsideDayFile(kDay, now));
  }
  EXPECT_EQ(entries(folder()), (std::vector<std::string>{"2025-03-07.sorvel.unreadable-20250307T140322",
                                                         "2025-03-07.sorvel.unreadable-20250307T140322-2",
                                                         "2025-03-07.sorvel.unreadable-20250307T140322-3"}));
  EXPECT_EQ(slurp(folder() / "2025-03-07.sorvel.unreadable-20250307T140322-2"), contents[1]);
  EXPECT_TRUE(ListSavedDates().value().empty()) << "a set-aside copy is no saved day";
}

TEST_F(Storage, SetAsideRenamesWhateverHoldsTheDaysNameSoSavesWorkAgain) {
  const fs::path day = folder() / "2025-03-07.sorvel";
  const std::string aside = "2025-03-07.sorvel.unreadable-20250307T140322";
  // The lambdas hold the paths by reference and run inside the loop, after the folder has been
  // made anew for their case.
  struct Case {
    std::string name;
    std::function<void()> prepare;
    std::string expectedAside;
    std::function<void()> checkKept;  // what was set aside is whole
  };
  const Case cases[] = {
      {"an unreadable file", [&] { write(day, "{broken"); }, aside,
       [&] { EXPECT_EQ(slurp(folder() / aside), "{broken"); }},
      {"a folder",
       [&] {
         fs::create_directory(day);
         write(day / "keep", "x");
       },
       aside, [&] { EXPECT_EQ(slurp(folder() / aside / "keep"), "x"); }},
      {"a taken name",
       [&] {
         write(folder() / aside, "older");
         write(day, "{broken");
       },
       aside + "-2",
       [&] {
         EXPECT_EQ(slurp(folder() / aside), "older");
         EXPECT_EQ(slurp(folder() / (aside + "-2")), "{broken");
       }},
  };
  const auto now = DateTime::Local(2025, 3, 7, 14, 3, 22);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from an empty folder matters because the cases use the same stamp; a copy left by
    // an earlier one would push the next to a suffix.
    fs::remove_all(folder());
    ASSERT_TRUE(GetStoragePath());
    c.prepare();
    const auto moved = SetAsideDayFile(kDay, now);
    ASSERT_TRUE(moved) << moved.error().Message;
    EXPECT_EQ(*moved, (folder() / c.expectedAside).string());
    // symlink_status also finds a dangling link, so this shows that nothing at all holds the name
    // any longer.
    EXPECT_FALSE(fs::exists(fs::symlink_status(day)));
    c.checkKept();
    ASSERT_TRUE(SaveWorkspace(kDay, stateWithCard("new"), now));
    EXPECT_EQ(LoadWorkspace(kDay).value().Cards[0].Content, "new");
  }
}

TEST_F(Storage, SaveBesideNeverReplacesAnything) {
  ASSERT_TRUE(GetStoragePath());
  // What stays in the day's place: a folder that could not be set aside.
  fs::create_directory(folder() / "2025-03-07.sorvel");
  write(folder() / "2025-03-07.sorvel" / "keep", "x");
  const auto now = DateTime::Local(2025, 3, 7, 14, 3, 22);
  const std::string kept = (folder() / "2025-03-07.sorvel.kept-20250307T140322").string();
  const auto first = SaveWorkspaceBeside(kDay, stateWithCard("first"), now);
  // The same moment as the first call, so both want one name and the second has to take the suffix
  // -2.
  const auto second = SaveWorkspaceBeside(kDay, stateWithCard("second"), now);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, kept);
  EXPECT_EQ(*second, kept + "-2");
  EXPECT_EQ(ReadWorkspaceFile(*first).value().Cards[0].Content, "first");
  // The state had no date; the copy carries that of its day, so it can be matched to it later.
  EXPECT_EQ(ReadWorkspaceFile(*second).value().Date, "2025-03-07");
  EXPECT_EQ(entries(folder()), (std::vector<std::string>{"2025-03-07.sorvel", "2025-03-07.sorvel.kept-20250307T140322",
                                                         "2025-03-07.sorvel.kept-20250307T140322-2"}));
  EXPECT_EQ(slurp(folder() / "2025-03-07.sorvel" / "keep"), "x");
}

TEST_F(Storage, LeftoverSavesOfProcessesThatRunNoLongerAreRemoved) {
  ASSERT_TRUE(GetStoragePath());
  // Yields a process number that is no longer in use: the child exits at once, and the waitpid
  // below collects it. Until then it would be a zombie whose number still counts as taken. _exit
  // keeps the child from running the test program's exit handlers.
  const pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  // A second process that sleeps through the test stands for another copy in the middle of a save;
  // its temporary file must stay.
  pid_t alive = 0;
  const char* sleepArgs[] = {"sleep", "60", nullptr};
  ASSERT_EQ(::posix_spawnp(&alive, "sleep", nullptr, nullptr, const_cast<char**>(sleepArgs), environ), 0);

  const auto temp = [](const char* day, pid_t pid) { return std::string(day) + ".sorvel.tmp-" + std::to_string(pid) + "-9f86d0"; };
  // Besides the running process's file, these stay because they do not fit the pattern: notes is
  // no day, x is no process number, and a set-aside copy is no temporary file.
  const std::vector<std::string> kept = {temp("2025-03-08", alive), "2025-03-07.sorvel", "notes.tmp-1-ab",
                                         "2025-03-09.sorvel.tmp-x-ab", "2025-03-09.sorvel.unreadable-20250307T140322"};
  for (const std::string& name : kept) write(folder() / name, "{}");
  write(folder() / temp("2025-03-07", ended), "{}");
  // A file with this process's own number goes as well. It can come from an earlier process that
  // had the same number.
  write(folder() / temp("2025-03-09", ::getpid()), "{}");

  // The sleeper is ended and collected before the result is checked, so a failed ASSERT does not
  // leave it running.
  const auto removed = RemoveLeftoverSaves();
  ::kill(alive, SIGKILL);
  ::waitpid(alive, nullptr, 0);
  ASSERT_TRUE(removed) << removed.error().Message;
  // The file of the ended process and the one with this process's own number.
  EXPECT_EQ(*removed, 2);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(folder()), expected);
}

// The day's versions folder, and the stems of the versions in it.
fs::path versionsOf(const fs::path& storage) { return storage / ".versions" / "2025-03-07"; }

// A missing folder counts as no versions, so tests can call this before the first one is kept.
// Only the last extension is cut, which turns 20250307T090100.sorvel into 20250307T090100.
std::vector<std::string> versionStems(const fs::path& storage) {
  std::vector<std::string> stems;
  if (!fs::exists(versionsOf(storage))) return stems;
  for (const std::string& name : entries(versionsOf(storage))) stems.push_back(fs::path(name).stem());
  return stems;
}

// Two names with one inode on the same file system are hard links to the same file, which is how a
// test tells a link from a copy.
ino_t inode(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

TEST_F(Storage, SaveKeepsTheOldFileAsAVersionAtMostEveryTenMinutes) {
  struct Case {
    int secondsAfterNine;
    std::string keptStem;  // empty when the save keeps none
  };
  // The cases build on each other and must run in this order. A version is named for the save that
  // replaced it: the one at 60 seconds keeps 20250307T090100. At 660 that is exactly 600 seconds
  // old, which is not enough; at 661 it is 601, and a new one is kept.
  const Case cases[] = {
      {0, ""},                   // nothing to keep yet
      {60, "20250307T090100"},   // no version yet
      {300, ""},                 // the newest is 4 minutes old
      {660, ""},                 // exactly 10 minutes old
      {661, "20250307T091101"},
  };
  const fs::path day = folder() / "2025-03-07.sorvel";
  std::vector<std::string> stems;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsAfterNine);
    // Content and inode are read before the save, as afterwards the day's name belongs to the new
    // file.
    const std::string before = fs::exists(day) ? slurp(day) : "";
    const ino_t replaced = fs::exists(day) ? inode(day) : 0;
    // Seconds beyond 59 carry over: 661 after nine is 09:11:01.
    const auto now = DateTime::Local(2025, 3, 7, 9, 0, c.secondsAfterNine);
    ASSERT_TRUE(SaveWorkspace(kDay, stateWithCard("at " + std::to_string(c.secondsAfterNine)), now));
    if (!c.keptStem.empty()) {
      stems.push_back(c.keptStem);
      const fs::path version = versionsOf(folder()) / (c.keptStem + ".sorvel");
      EXPECT_EQ(slurp(version), before);
      EXPECT_EQ(inode(version), replaced) << "a link of the replaced file, not a copy";
    }
    EXPECT_EQ(versionStems(folder()), stems);
  }
  EXPECT_EQ(ListSavedDates().value().size(), 1u) << "versions are no days";

  // A version that cannot be kept never fails the save.
  fs::remove_all(folder() / ".versions");
  // A plain file in the place of the versions folder, so no version can be stored. The save below
  // is dated a day later, when one would be due.
  write(folder() / ".versions", "in the way");
  EXPECT_TRUE(SaveWorkspace(kDay, stateWithCard("still saved"), DateTime::Local(2025, 3, 8, 9, 0, 0)));
  EXPECT_EQ(LoadWorkspace(kDay).value().Cards[0].Content, "still saved");
}

TEST_F(Storage, VersionsArePrunedToEveryOneOfADayThenHourlyForAWeekThenDailyFor60Days) {
  ASSERT_TRUE(SaveWorkspace(kDay, stateWithCard("old")));
  // Made by hand, since the first save replaced nothing and so kept no version.
  fs::create_directories(versionsOf(folder()));
  for (const char* stem : {"20250320T110000",                     // an hour old
                           "20250319T130000",                     // 23 hours old
                           "20250318T051000", "20250318T055000",  // one hour, 30 hours ago
                           "20250310T110000", "20250310T130000",  // one day, 10 days ago
                           "20250101T120000"}) {                  // 78 days old
    // The content does not matter; the age of a version is read from its name.
    write(versionsOf(folder()) / (std::string(stem) + ".sorvel"), "{}");
  }
  write(versionsOf(folder()) / "notes.txt", "");
  // This moment is what the ages are counted from. The save first keeps the old file as
  // 20250320T120000 and then thins out the rest.
  ASSERT_TRUE(SaveWorkspace(kDay, stateWithCard("new"), DateTime::Local(2025, 3, 20, 12, 0, 0)));
  // Where several versions share an hour or a day, the latest stays: 05:50 over 05:10 and 13:00
  // over 11:00. The one from January is past 60 days and goes. A file that is no version,
  // notes.txt, is left alone.
  EXPECT_EQ(versionStems(folder()), (std::vector<std::string>{"20250310T130000", "20250318T055000",
                                                              "20250319T130000", "20250320T110000",
                                                              "20250320T120000", "notes"}));
  const auto listed = ListVersions(kDay);
  ASSERT_TRUE(listed);
  // One fewer than the files in the folder, because notes.txt is not listed. The newest comes
  // first.
  ASSERT_EQ(listed->size(), 5u);
  EXPECT_EQ(listed->front().Name, "2025-03-20T12:00:00");
  EXPECT_EQ(listed->back().Name, "2025-03-10T13:00:00");
}

// How each failing step of the write leaves the old file is the platform layer's to show; here,
// that the save reports it as one of its own and leaves the folder as it was.
TEST_F(Storage, FailedSaveLeavesTheOldFileUntouchedAndNoTemporaryFile) {
  const fs::path file = folder() / "2025-03-07.sorvel";
  ASSERT_TRUE(SaveWorkspace(kDay, stateWithCard("old")));
  // A folder in the day's place: the document is written but cannot replace it.
  fs::remove(file);
  fs::create_directory(file);
  // With a file inside, the folder also shows below that the failed save took nothing out of it.
  write(file / "keep", "x");
  const auto before = entries(folder());
  const auto saved = SaveWorkspace(kDay, stateWithCard(std::string(100'000, 'n')));
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().Message.starts_with("failed to write workspace file: rename ")) << saved.error().Message;
  // The same names as before: the temporary file is gone again, and no versions folder was made
  // for a save that failed.
  EXPECT_EQ(entries(folder()), before);
  EXPECT_EQ(slurp(file / "keep"), "x");
}

TEST_F(Storage, CopiesSavingTheSameDayAtOnceLeaveOneWholeDocument) {
  // Documents of different lengths, so a mix or a cut of the two shows.
  const WorkspaceState states[] = {stateWithCard(std::string(300'000, 'a')),
                                   stateWithCard(std::string(500'000, 'b'))};
  ASSERT_TRUE(GetStoragePath());
  std::vector<pid_t> copies;
  for (const WorkspaceState& state : states) {
    // Separate processes share no memory, so only the way files are written and renamed can keep
    // the two savers apart.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Thirty rounds give the two processes many chances to overlap. The child leaves through
      // _exit in either case, so it never reaches TearDown, which would delete the folder under
      // the other one.
      for (int i = 0; i < 30; ++i) {
        if (!SaveWorkspace(kDay, state)) ::_exit(1);
      }
      ::_exit(0);
    }
    copies.push_back(pid);
  }
  for (const pid_t pid : copies) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  }
  const auto loaded = LoadWorkspace(kDay);
  ASSERT_TRUE(loaded) << loaded.error().Message;
  // Either process may finish last, so both documents are right; a mixture is not.
  EXPECT_TRUE(loaded->Cards == states[0].Cards || loaded->Cards == states[1].Cards);
  EXPECT_EQ(entries(folder()), (std::vector<std::string>{".versions", "2025-03-07.sorvel"}));
}

TEST_F(Storage, UnwritableStateWritesNothing) {
  WorkspaceState state;
  // JSON has no way to write NaN, so encoding must fail.
  state.OffsetX = std::numeric_limits<float>::quiet_NaN();
  const auto saved = SaveWorkspace(kDay, state);
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().Message.starts_with("failed to marshal workspace state: "));
  // is_empty throws for a path that does not exist, so the folder has been made by now, but
  // neither a day nor a temporary file is in it.
  EXPECT_TRUE(fs::is_empty(folder()));
}

TEST_F(Storage, LoadRefusesWhatIsNotARegularFileWithoutBlocking) {
  struct Case {
    // Also the wording expected in the error message. The link to a pipe is therefore reported as
    // a named pipe: the kind is that of the link's target.
    std::string kind;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"a named pipe",
       [&](const fs::path& p) {
         ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0644), 0);
         fs::create_symlink(root_ / "pipe", p);
       }},
      {"a socket",
       [](const fs::path& p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // The structure starts zeroed and the copy stops one short of its end, so the path stays
         // terminated.
         std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
         // Binding creates the socket file at that path, and it stays after the descriptor is
         // closed.
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       }},
      {"a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
  };
  ASSERT_TRUE(GetStoragePath());
  const fs::path file = folder() / "2025-03-07.sorvel";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // For a link this removes the link and not its target, so the pipe outside the folder is
    // deleted on its own, and /dev/null is untouched.
    fs::remove_all(file);
    fs::remove(root_ / "pipe");
    c.make(file);
    // Loading runs on its own thread so that the test can give up after ten seconds. Opening a
    // named pipe for reading normally waits until someone opens it for writing.
    auto load = std::async(std::launch::async, [] { return LoadWorkspace(kDay); });
    if (load.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      // Opening the writing end frees a load stuck opening a pipe, so the test fails, not hangs.
      ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
      ADD_FAILURE() << "the load blocked";
    }
    const auto loaded = load.get();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().Message, "failed to read workspace file: read " + file.string() +
                                          ": " + c.kind + ", not a regular file");
  }
}

TEST_F(Storage, OnlyOneInstanceLockAtATime) {
  // Fixes the mask, so the 0644 expected for the lock file does not depend on how the tests are
  // started.
  ScopedUmask mask(022);
  const fs::path lockFile = root_ / "run" / "folder.lock";
  fs::create_directories(lockFile.parent_path());
  auto first = AcquireInstanceLock(lockFile);
  ASSERT_TRUE(first) << first.error().Message;
  EXPECT_EQ(mode(lockFile), 0644u);
  EXPECT_FALSE(fs::exists(folder())) << "nothing of the lock is in the storage folder";

  // Each acquisition opens the file anew, so this conflicts as a second process would.
  const auto second = AcquireInstanceLock(lockFile);
  ASSERT_FALSE(second);
  EXPECT_TRUE(second.error().HeldByAnotherCopy);
  EXPECT_EQ(second.error().Message, "failed to lock storage directory: lock " +
                                        lockFile.string() + ": held by another running copy");

  // Moving the lock keeps it held; only destroying its last owner releases it.
  std::optional<InstanceLock> moved(std::move(*first));
  // Assigning the error destroys the lock object that was moved from. That must not release the
  // lock, which moved now holds.
  first = std::unexpected(InstanceLockError{});
  EXPECT_FALSE(AcquireInstanceLock(lockFile));
  moved.reset();
  auto again = AcquireInstanceLock(lockFile);
  ASSERT_TRUE(again) << again.error().Message;

  // A program this copy starts must not inherit the lock.
  bool found = false;
  // Linux lists the process's open descriptors here as links to their files, which finds the
  // lock's descriptor without the class having to expose it.
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (fs::read_symlink(fd.path(), ignored) != lockFile) continue;
    found = true;
    const int flags = ::fcntl(std::stoi(fd.path().filename()), F_GETFD);
    // With close-on-exec set, the descriptor closes when a started program takes over. Otherwise
    // that program could keep the lock held after this copy has ended.
    EXPECT_TRUE(flags & FD_CLOEXEC);
  }
  // Without this the test would pass without having checked a flag if no descriptor matched.
  EXPECT_TRUE(found);
}

// The lock file earlier versions kept in the storage folder: removed when free, and heeded when a
// copy still holds it.
TEST_F(Storage, TheLockOfEarlierVersionsLeavesTheStorageFolder) {
  const fs::path lockFile = root_ / "folder.lock";
  const fs::path old = folder() / ".lock";
  ASSERT_TRUE(GetStoragePath());
  {
    // Takes the old file's lock directly, as a running earlier copy would, and gives it up at the
    // end of the block. The new lock file is free meanwhile, so the refusal can come only from the
    // old one.
    auto held = system::InstanceLock::Acquire(old);
    ASSERT_TRUE(held);
    const auto refused = AcquireInstanceLock(lockFile);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().HeldByAnotherCopy);
  }
  // The lock is a temporary and is released at once; what counts is that taking it removes the old
  // file.
  ASSERT_TRUE(AcquireInstanceLock(lockFile));
  EXPECT_FALSE(fs::exists(old));
}

TEST_F(Storage, InstanceLockReportsAFolderItCannotCreate) {
  // A plain file where the lock's parent folder would have to be, so the folder cannot be made.
  write(root_ / "file", "");
  const auto lock = AcquireInstanceLock((root_ / "file" / "folder.lock").string());
  ASSERT_FALSE(lock);
  // The flag separates a copy already running from every other failure, so this one must leave it
  // false.
  EXPECT_FALSE(lock.error().HeldByAnotherCopy);
  EXPECT_TRUE(lock.error().Message.starts_with("failed to lock storage directory: ")) << lock.error().Message;
}

TEST_F(Storage, ErrorsNameTheFailedStepAndCause) {
  ASSERT_TRUE(GetStoragePath());
  // A folder where the day's file should be cannot be read as one.
  fs::create_directory(folder() / "2025-03-07.sorvel");
  auto loaded = LoadWorkspace(kDay);
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().Message.starts_with("failed to read workspace file: read "))
      << loaded.error().Message;

  // Valid JSON with a wrong value: a colour index has to be an integer, so the fault is reported
  // as one of decoding and not of reading.
  write(folder() / "2025-03-08.sorvel", R"({"cards": [{"color_index": 1.5}]})");
  loaded = LoadWorkspace(kDay.AddDays(1));
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().Message.starts_with("failed to unmarshal workspace state: "));

  // An empty file is an error, unlike a missing one, which loads as the default state.
  write(folder() / "2025-03-09.sorvel", "");
  loaded = LoadWorkspace(kDay.AddDays(2));
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().Message.starts_with("failed to unmarshal workspace state: "));

  write(folder() / "2025-03-09.sorvel", "not json\n");
  loaded = LoadWorkspace(kDay.AddDays(2));
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().Message, "failed to unmarshal workspace state: invalid JSON at line 1, column 1: not json");

  // A file too large to be a day is refused before it is read in.
  write(folder() / "2025-03-10.sorvel", "{}");
  // One byte more than 1 GiB. Growing a file this way usually leaves a hole, so the test need not
  // write that much data.
  fs::resize_file(folder() / "2025-03-10.sorvel", (std::uintmax_t{1} << 30) + 1);
  loaded = LoadWorkspace(kDay.AddDays(3));
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().Message.starts_with("failed to unmarshal workspace state: "))
      << loaded.error().Message;

  // A file where the configuration directory should be: the folder cannot be made, and every
  // operation says so.
  ScopedEnv blocked("XDG_CONFIG_HOME", (root_ / "file").string());
  write(root_ / "file", "");
  // The message names the configuration directory, the first path that could not be made, and not
  // the Sorvel folder under it. What follows the colon is the system's text and is left open.
  const std::string cannotCreate = "failed to create storage directory: mkdir " +
                                   (root_ / "file").string() + ": ";
  EXPECT_TRUE(GetStoragePath().error().Message.starts_with(cannotCreate))
      << GetStoragePath().error().Message;
  EXPECT_TRUE(SaveWorkspace(kDay, {}).error().Message.starts_with(cannotCreate));
  // Reads make nothing, so they fail on the file in the folder's way.
  EXPECT_TRUE(LoadWorkspace(kDay).error().Message.starts_with("failed to read workspace file: "));
  EXPECT_TRUE(ListSavedDates().error().Message.starts_with("failed to read storage directory: "));

  // With neither variable set there is no place to derive the folder from, and saving and loading
  // both stop at that step. The overrides are undone in reverse order, so each puts back the value
  // it found.
  ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv noHome("HOME", std::nullopt);
  EXPECT_TRUE(GetStoragePath().error().Message.starts_with("failed to get config directory: "));
  EXPECT_TRUE(LoadWorkspace(kDay).error().Message.starts_with("failed to get config directory: "));
}

}  // namespace
}  // namespace sorvel::storage
