// Protects the day files on disk: where they live, their names and modes, the default state of a
// day without a file, the listing of saved days, the error texts, and that a failed save never
// damages the file it was replacing.
#include "storage/storage.h"
#include "storage/workspace_json.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

namespace sorvel::storage {
namespace {

namespace fs = std::filesystem;
using dates::DateTime;

class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

unsigned mode(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Each test gets its own configuration directory.
class Storage : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sorvel-storage-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    config_ = root_ / "config";
    xdg_.emplace("XDG_CONFIG_HOME", config_.string());
  }
  void TearDown() override {
    xdg_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path folder() const { return config_ / "Sorvel"; }

  fs::path root_;
  fs::path config_;
  std::optional<ScopedEnv> xdg_;
};

const DateTime kDay = DateTime::WithOffset(2025, 3, 7, 14, 3, 22, 0, 3600);

TEST_F(Storage, FolderIsCreatedWithParentsUnderTheConfigDirectory) {
  const mode_t old = ::umask(077);
  const auto path = GetStoragePath();
  ::umask(old);
  ASSERT_TRUE(path) << path.error().Message;
  EXPECT_EQ(*path, folder().string());
  EXPECT_TRUE(fs::is_directory(folder()));
  EXPECT_EQ(mode(folder()), 0755u);
  EXPECT_EQ(mode(config_), 0755u);
  EXPECT_EQ(GetStoragePath().value_or(""), *path);  // an existing folder is no error

  ScopedEnv relative("XDG_CONFIG_HOME", "relative/dir");
  ScopedEnv home("HOME", (root_ / "home").string());
  EXPECT_EQ(GetStoragePath().value_or(""), (root_ / "home/.config/Sorvel").string());
}

TEST_F(Storage, DayWithoutFileLoadsTheDefaultStateAndCreatesNothing) {
  const auto state = LoadWorkspace(kDay);
  ASSERT_TRUE(state) << state.error().Message;
  EXPECT_EQ(state->Scale, 1);
  EXPECT_EQ(state->OffsetX, 0);
  EXPECT_EQ(state->OffsetY, 0);
  EXPECT_TRUE(state->Cards.empty());
  EXPECT_TRUE(state->Strokes.empty());
  EXPECT_EQ(state->Date, "2025-03-07");
  EXPECT_TRUE(fs::is_empty(folder()));
}

TEST_F(Storage, SaveWritesTheDaysFileAndLoadReadsItBack) {
  WorkspaceState state;
  state.Scale = 1;
  state.OffsetY = -12.5f;
  state.Date = "ignored";
  state.Cards.push_back({"id-1", "line\n\"quoted\" <tag>", 30, 60, 150, 90, 3,
                         DateTime::WithOffset(2025, 3, 7, 9, 0, 0, 500'000'000, -4 * 3600)});
  state.Strokes.push_back({1.5f, 2.5f, 3.5f, 4.5f, 0, 2, 42});

  const mode_t old = ::umask(077);
  const auto saved = SaveWorkspace(kDay, state);
  ::umask(old);
  ASSERT_TRUE(saved) << saved.error().Message;

  const fs::path file = folder() / "2025-03-07.sorvel";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(mode(file), 0644u);
  EXPECT_FALSE(fs::exists(folder() / "2025-03-07.sorvel.tmp"));
  const std::string text = slurp(file);
  EXPECT_NE(text.find(R"("content": "line\n\"quoted\" \u003ctag\u003e")"), std::string::npos);
  EXPECT_NE(text.find(R"("created_at": "2025-03-07T09:00:00.5-04:00")"), std::string::npos);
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

TEST_F(Storage, StreamedFileMatchesTheDocumentAcrossChunks) {
  // Enough strokes to fill several write chunks, and one card whose escaped text alone is larger
  // than a chunk.
  WorkspaceState state;
  state.Scale = 1;
  for (int i = 0; i < 3000; ++i) {
    state.Strokes.push_back({i * 0.1f, -i * 1.5f, i * 3.25f, 1e-7f * i, i % 3, 2, i / 25});
  }
  state.Cards.push_back({"small", "x", 0, 0, 150, 90, 0, {}});
  state.Cards.push_back({"huge", std::string(200'000, '<') + "\xff", 30, 30, 150, 90, 1, {}});
  state.Cards.push_back({"after", "y", 60, 60, 150, 90, 2, {}});
  ASSERT_TRUE(SaveWorkspace(kDay, state));

  state.Date = "2025-03-07";
  std::string expected;
  ASSERT_FALSE(EncodeWorkspace(state, expected));
  EXPECT_EQ(slurp(folder() / "2025-03-07.sorvel"), expected);
}

TEST_F(Storage, LoadReturnsTheDateTextAsTheFileHasIt) {
  ASSERT_TRUE(GetStoragePath());
  write(folder() / "2025-03-07.sorvel", R"({"date": "2025-01-01", "cards": null})");
  const auto state = LoadWorkspace(kDay);
  ASSERT_TRUE(state) << state.error().Message;
  EXPECT_EQ(state->Date, "2025-01-01");
  EXPECT_EQ(state->Scale, 0);
  EXPECT_TRUE(state->Cards.empty());
}

TEST_F(Storage, ListsSavedDaysNewestFirst) {
  ASSERT_TRUE(GetStoragePath());
  for (const char* name : {"2025-03-07.sorvel", "2025-03-09.sorvel", "notes.txt", "2025-3-8.sorvel",
                           "2025-02-30.sorvel", ".sorvel", "2025-03-11.SORVEL",
                           "2025-03-12.sorvel.tmp"}) {
    write(folder() / name, "{}");
  }
  fs::create_directory(folder() / "2025-03-10.sorvel");

  const auto days = ListSavedDates();
  ASSERT_TRUE(days) << days.error().Message;
  ASSERT_EQ(days->size(), 2u);
  EXPECT_EQ((*days)[0].FormatRfc3339(), "2025-03-09T00:00:00Z");
  EXPECT_EQ((*days)[1].FormatRfc3339(), "2025-03-07T00:00:00Z");
}

TEST_F(Storage, FailedSaveLeavesTheOldFileUntouched) {
  WorkspaceState state;
  state.Scale = 1;
  ASSERT_TRUE(SaveWorkspace(kDay, state));
  const fs::path file = folder() / "2025-03-07.sorvel";
  const std::string before = slurp(file);

  state.Scale = 2;
  // A folder squatting on the temporary file's name: the new document cannot even be started.
  fs::create_directory(folder() / "2025-03-07.sorvel.tmp");
  auto saved = SaveWorkspace(kDay, state);
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().Message.starts_with("failed to write workspace file: open "))
      << saved.error().Message;
  EXPECT_EQ(slurp(file), before);
  EXPECT_TRUE(fs::is_directory(folder() / "2025-03-07.sorvel.tmp"));
  fs::remove(folder() / "2025-03-07.sorvel.tmp");

  // A folder squatting on the day's own name: the document is written but cannot replace it, and
  // the temporary file is cleaned away.
  const DateTime otherDay = kDay.AddDays(1);
  fs::create_directory(folder() / "2025-03-08.sorvel");
  write(folder() / "2025-03-08.sorvel" / "keep", "x");
  saved = SaveWorkspace(otherDay, state);
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().Message.starts_with("failed to write workspace file: rename "))
      << saved.error().Message;
  EXPECT_FALSE(fs::exists(folder() / "2025-03-08.sorvel.tmp"));
  EXPECT_EQ(slurp(folder() / "2025-03-08.sorvel" / "keep"), "x");
}

TEST_F(Storage, UnwritableStateWritesNothing) {
  WorkspaceState state;
  state.OffsetX = std::numeric_limits<float>::quiet_NaN();
  const auto saved = SaveWorkspace(kDay, state);
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().Message.starts_with("failed to marshal workspace state: "));
  EXPECT_TRUE(fs::is_empty(folder()));
}

TEST_F(Storage, ErrorsNameTheFailedStepAndCause) {
  ASSERT_TRUE(GetStoragePath());
  // A folder where the day's file should be cannot be read as one.
  fs::create_directory(folder() / "2025-03-07.sorvel");
  auto loaded = LoadWorkspace(kDay);
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().Message.starts_with("failed to read workspace file: read "))
      << loaded.error().Message;

  write(folder() / "2025-03-08.sorvel", R"({"cards": [{"color_index": 1.5}]})");
  loaded = LoadWorkspace(kDay.AddDays(1));
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().Message.starts_with("failed to unmarshal workspace state: "));

  write(folder() / "2025-03-09.sorvel", "");
  loaded = LoadWorkspace(kDay.AddDays(2));
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().Message.starts_with("failed to unmarshal workspace state: "));

  // A file too large to be a day is refused before it is read in.
  write(folder() / "2025-03-10.sorvel", "{}");
  fs::resize_file(folder() / "2025-03-10.sorvel", (std::uintmax_t{1} << 30) + 1);
  loaded = LoadWorkspace(kDay.AddDays(3));
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().Message.starts_with("failed to unmarshal workspace state: "))
      << loaded.error().Message;

  // A file where the configuration directory should be: the folder cannot be made, and every
  // operation says so.
  ScopedEnv blocked("XDG_CONFIG_HOME", (root_ / "file").string());
  write(root_ / "file", "");
  const std::string cannotCreate = "failed to create storage directory: mkdir " +
                                   (root_ / "file").string() + ": ";
  EXPECT_TRUE(GetStoragePath().error().Message.starts_with(cannotCreate))
      << GetStoragePath().error().Message;
  EXPECT_TRUE(SaveWorkspace(kDay, {}).error().Message.starts_with(cannotCreate));
  EXPECT_TRUE(LoadWorkspace(kDay).error().Message.starts_with(cannotCreate));
  EXPECT_TRUE(ListSavedDates().error().Message.starts_with(cannotCreate));

  ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv noHome("HOME", std::nullopt);
  EXPECT_TRUE(GetStoragePath().error().Message.starts_with("failed to get config directory: "));
  EXPECT_TRUE(LoadWorkspace(kDay).error().Message.starts_with("failed to get config directory: "));
}

}  // namespace
}  // namespace sorvel::storage
