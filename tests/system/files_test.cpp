// The platform's files through the real file system: writes that replace a file whole or not at
// all, renames that never replace, stamps, kinds, listings and whole-file reads.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>

#include "scratch_folder.h"
#include "system/files.h"
#include "system/replacing_file.h"

namespace sorvel::system {
namespace {

namespace fs = std::filesystem;

#ifdef __SANITIZE_ADDRESS__
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

// Lowers a resource limit of this process for the scope, to make one step of a write fail.
class ScopedLimit {
 public:
  ScopedLimit(int resource, rlim_t soft) : resource_(resource) {
    EXPECT_EQ(::getrlimit(resource, &old_), 0);
    rlimit lowered = old_;
    lowered.rlim_cur = soft;
    EXPECT_EQ(::setrlimit(resource, &lowered), 0);
  }
  ~ScopedLimit() { ::setrlimit(resource_, &old_); }

 private:
  int resource_;
  rlimit old_{};
};

// The lowest descriptor number free now; a limit of that many makes the next open fail.
rlim_t descriptorsInUse() {
  const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(probe, 0);
  ::close(probe);
  return static_cast<rlim_t>(probe);
}

TEST(ReplacingFile, TheOldFileStaysUntilTheNewOneIsWholeAndThenNoTemporaryIsLeft) {
  ScratchFolder folder;
  const std::string path = folder / "day.sorvel";
  WriteText(path, "old");
  {
    ReplacingFile file(path);
    ASSERT_TRUE(file.Write("ne"));
    ASSERT_TRUE(file.Write("w"));
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(folder.Names().size(), 2u) << "the new file is written beside the old one";
    ASSERT_EQ(file.Replace(), std::nullopt);
  }
  EXPECT_EQ(ReadText(path), "new");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"day.sorvel"});

  {
    ReplacingFile abandoned(path);
    ASSERT_TRUE(abandoned.Write("never"));
  }
  EXPECT_EQ(ReadText(path), "new");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"day.sorvel"}) << "an abandoned write leaves nothing";
}

TEST(ReplacingFile, AFailedStepLeavesTheOldFileUntouchedAndNoTemporaryFile) {
  struct Case {
    std::string step;                               // how the cause begins
    std::function<void(const std::string&)> prepare;  // a change to the folder that makes the step fail
    int resource = RLIMIT_NLIMITS;                  // or a limit lowered for the write alone
    std::function<rlim_t()> limit;
  };
  const Case cases[] = {
      {"open ", [](const std::string&) {}, RLIMIT_NOFILE, descriptorsInUse},
      {"write ", [](const std::string&) {}, RLIMIT_FSIZE, [] { return rlim_t{4096}; }},
      // A folder in the file's place: the bytes are written but cannot replace it.
      {"rename ",
       [](const std::string& path) {
         fs::remove(path);
         fs::create_directory(path);
         WriteText(path + "/keep", "x");
       },
       RLIMIT_NLIMITS, nullptr},
  };
  // SIGXFSZ would end the process where the write should just fail.
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // The undefined-behaviour checker opens a pipe of its own to check a virtual call, which no
    // descriptor is left for: that case is the plain build's.
    if (Sanitized && c.resource == RLIMIT_NOFILE) continue;
    ScratchFolder folder;
    const std::string path = folder / "day.sorvel";
    WriteText(path, "old");
    c.prepare(path);
    const auto before = folder.Names();
    const std::string kept = fs::is_directory(path) ? ReadText(path + "/keep") : ReadText(path);
    std::optional<std::string> cause;
    {
      std::optional<ScopedLimit> limit;
      if (c.limit) limit.emplace(c.resource, c.limit());
      ReplacingFile file(path);
      file.Write(std::string(100'000, 'n'));
      cause = file.Replace();
    }
    ASSERT_TRUE(cause);
    EXPECT_TRUE(cause->starts_with(c.step)) << *cause;
    EXPECT_EQ(folder.Names(), before);
    EXPECT_EQ(fs::is_directory(path) ? ReadText(path + "/keep") : ReadText(path), kept);
  }
  std::signal(SIGXFSZ, oldSignal);
}

TEST(ReplacingFile, PlacedUnderAFreeNameItNeverReplacesAnything) {
  ScratchFolder folder;
  std::vector<std::string> placed;
  for (const char* text : {"first", "second", "third"}) {
    ReplacingFile file(folder / "day.sorvel");
    ASSERT_TRUE(file.Write(text));
    auto name = file.PlaceUnderFreeName(".sorvel");
    ASSERT_TRUE(name) << name.error();
    placed.push_back(fs::path(*name).filename());
  }
  EXPECT_EQ(placed, (std::vector<std::string>{"day.sorvel", "day-2.sorvel", "day-3.sorvel"}));
  EXPECT_EQ(ReadText(folder / "day.sorvel"), "first");
  EXPECT_EQ(ReadText(folder / "day-3.sorvel"), "third");
}

TEST(Files, RenamingWithoutReplacingRefusesATakenNameOfAnyKind) {
  ScratchFolder folder;
  WriteText(folder / "from", "moving");
  WriteText(folder / "taken", "stays");
  fs::create_directory(folder / "folder");
  for (const char* target : {"taken", "folder"}) {
    EXPECT_EQ(RenameWithoutReplacing(folder / "from", folder / target), std::errc::file_exists) << target;
  }
  EXPECT_EQ(ReadText(folder / "taken"), "stays");
  EXPECT_EQ(ReadText(folder / "from"), "moving");

  EXPECT_FALSE(RenameWithoutReplacing(folder / "from", folder / "free"));
  EXPECT_EQ(ReadText(folder / "free"), "moving");
  EXPECT_FALSE(RenameWithoutReplacing(folder / "folder", folder / "moved folder"));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"free", "moved folder", "taken"}));
}

TEST(Files, AStampChangesWithEveryWriteAndEveryReplacement) {
  ScratchFolder folder;
  const std::string path = folder / "day.sorvel";
  WriteText(path, "one");
  const auto first = Stat(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Kind, FileKind::Regular);
  EXPECT_EQ(Stat(path)->Stamp, first->Stamp) << "an unchanged file keeps its stamp";

  WriteText(path, "two!");  // in place: same identity, another size
  const auto second = Stat(path);
  EXPECT_NE(second->Stamp, first->Stamp);
  EXPECT_EQ(second->Stamp.Inode, first->Stamp.Inode);

  ReplacingFile file(path);
  ASSERT_TRUE(file.Write("two!"));  // the same size, but a new file
  ASSERT_EQ(file.Replace(), std::nullopt);
  EXPECT_NE(Stat(path)->Stamp.Inode, second->Stamp.Inode);
  EXPECT_EQ(Stat(folder / "missing").error(), std::errc::no_such_file_or_directory);
}

TEST(Files, KindsAndListingsTellFoldersFromFilesAndLinks) {
  ScratchFolder folder;
  WriteText(folder / "file", "");
  fs::create_directory(folder / "sub");
  fs::create_directory_symlink(folder / "sub", folder / "link");
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(Stat(folder / "sub")->Kind, FileKind::Folder);
  EXPECT_EQ(Stat(folder / "link")->Kind, FileKind::Folder);
  EXPECT_EQ(Stat(folder / "link", Links::Keep)->Kind, FileKind::Link);
  EXPECT_EQ(Stat(folder / "pipe")->Kind, FileKind::NamedPipe);

  auto listed = ListFolder(folder.Path());
  ASSERT_TRUE(listed);
  std::vector<std::pair<std::string, bool>> entries;
  for (const FolderEntry& entry : *listed) entries.emplace_back(entry.Name, entry.IsFolder);
  std::ranges::sort(entries);
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, bool>>{
                         {"file", false}, {"link", false}, {"pipe", false}, {"sub", true}}));

  const auto missing = ListFolder(folder / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Step, "open");
  EXPECT_EQ(missing.error().Cause, std::errc::no_such_file_or_directory);
}

TEST(Files, AWholeReadIsPaddedWithZerosAndRefusesWhatItCannotTake) {
  ScratchFolder folder;
  const std::string path = folder / "day.sorvel";
  const std::string text(3 << 20, 'x');  // past a 2 MB page
  WriteText(path, text);
  auto read = ReadRegularFile(path, 4 << 20, 64);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->Size, text.size());
  EXPECT_EQ(std::string_view(read->Data.get(), read->Size), text);
  EXPECT_EQ(std::string(read->Data.get() + read->Size, 64), std::string(64, '\0'));

  EXPECT_EQ(ReadRegularFile(path, 1 << 20, 0).error().Is, ReadError::What::TooLarge);
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  const auto pipe = ReadRegularFile(folder / "pipe", 1 << 20, 0);  // never waits for a writer
  ASSERT_FALSE(pipe);
  EXPECT_EQ(pipe.error().Is, ReadError::What::NotRegular);
  EXPECT_EQ(pipe.error().Kind, FileKind::NamedPipe);
  const auto missing = ReadRegularFile(folder / "missing", 1 << 20, 0);
  EXPECT_EQ(missing.error().Failed.Step, "open");
  EXPECT_EQ(Describe(missing.error().Failed.Step, "x", missing.error().Failed.Cause), "open x: No such file or directory");
}

}  // namespace
}  // namespace sorvel::system
