// The platform's files through the real file system: writes that replace a file whole or not at
// all, renames that never replace, stamps, kinds, listings and whole-file reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "scratch_folder.h"
#include "system/files.h"
#include "system/replacing_file.h"

namespace sorvel::system {
namespace {

namespace fs = std::filesystem;

// Runs the file layer on real files, with a scratch folder for each test. The ReplacingFile tests
// write through the object and then finish it with Replace, with PlaceUnderFreeName or by letting
// it go out of scope, and afterwards compare the folder's names and texts. The Files tests call
// the free functions directly and check both the values and the errors that come back. A forgotten
// temporary file would show among the folder's names, which is why those are compared as a whole.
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
    // Leaving the scope without a call to Replace is what abandons the write, so this text must
    // never reach the path.
    ReplacingFile abandoned(path);
    ASSERT_TRUE(abandoned.Write("never"));
  }
  EXPECT_EQ(ReadText(path), "new");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"day.sorvel"}) << "an abandoned write leaves nothing";
}

TEST(ReplacingFile, AFolderInItsPlaceFailsTheRenameAndStaysWithNoTemporaryFile) {
  ScratchFolder folder;
  const std::string path = folder / "day.sorvel";
  fs::create_directory(path);
  // The file inside gives the folder something to lose: the last check can then tell a folder left
  // alone from one removed and made anew.
  WriteText(path + "/keep", "x");
  const auto before = folder.Names();
  std::optional<std::string> cause;
  {
    ReplacingFile file(path);
    // The result of Write is not looked at, because the cause is taken from Replace. It has to
    // begin with the rename step, so opening and writing must have gone through by then.
    file.Write(std::string(100'000, 'n'));
    cause = file.Replace();
  }
  ASSERT_TRUE(cause);
  EXPECT_TRUE(cause->starts_with("rename ")) << *cause;
  EXPECT_EQ(folder.Names(), before);
  EXPECT_EQ(ReadText(path + "/keep"), "x");
}

TEST(ReplacingFile, PlacedUnderAFreeNameItNeverReplacesAnything) {
  ScratchFolder folder;
  std::vector<std::string> placed;
  // Each pass asks for the same day.sorvel. The first finds it free; the later ones get a number,
  // counted from 2 and put before the suffix that is handed in.
  for (const char* text : {"first", "second", "third"}) {
    ReplacingFile file(folder / "day.sorvel");
    ASSERT_TRUE(file.Write(text));
    auto name = file.PlaceUnderFreeName(".sorvel");
    ASSERT_TRUE(name) << name.error();
    placed.push_back(fs::path(*name).filename().string());
  }
  EXPECT_EQ(placed, (std::vector<std::string>{"day.sorvel", "day-2.sorvel", "day-3.sorvel"}));
  EXPECT_EQ(ReadText(folder / "day.sorvel"), "first");
  EXPECT_EQ(ReadText(folder / "day-3.sorvel"), "third");
}

TEST(ReplacingFile, LeftoversOfThisProcessAndOfEndedOnesGoAndEverythingElseStays) {
  ScratchFolder folder;
  // Far past any process number either system hands out.
  const std::string ended = std::to_string(int64_t{1} << 40), self = std::to_string(ProcessId());
  ASSERT_FALSE(ProcessRuns(int64_t{1} << 40));
  const std::vector<std::string> gone{"a.sorvel.tmp-" + self + "-1f", "b.sorvel.tmp-" + ended + "-ab"};
  // Each of these misses the pattern in one way: the first has no temporary part, the second has
  // .png where .sorvel is asked for, and the third ends in xyz, which is not hexadecimal as 1f and
  // ab are.
  const std::vector<std::string> kept{"a.sorvel", "c.png.tmp-" + self + "-1f", "d.sorvel.tmp-" + self + "-xyz"};
  for (const auto& names : {gone, kept}) {
    for (const std::string& name : names) WriteText(folder / name, "x");
  }
  EXPECT_EQ(RemoveLeftoverTemporaries(folder.Path().string(), ".sorvel"), int(gone.size()));
  auto sorted = kept;
  std::ranges::sort(sorted);
  EXPECT_EQ(folder.Names(), sorted);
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

  // The call returns an error code, so false means that the rename succeeded.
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
  // Writing in place keeps the inode, so the stamps must differ by something else, such as the
  // size: 3 bytes before, 4 now.
  EXPECT_EQ(second->Stamp.Inode, first->Stamp.Inode);

  ReplacingFile file(path);
  ASSERT_TRUE(file.Write("two!"));  // the same size, but a new file
  ASSERT_EQ(file.Replace(), std::nullopt);
  // Both texts have 4 bytes, so the size cannot tell the files apart. The inode can, since the new
  // file is made while the old one still exists.
  EXPECT_NE(Stat(path)->Stamp.Inode, second->Stamp.Inode);
  EXPECT_EQ(Stat(folder / "missing").error(), std::errc::no_such_file_or_directory);
}

TEST(Files, KindsAndListingsTellFoldersFromFiles) {
  ScratchFolder folder;
  WriteText(folder / "file", "");
  fs::create_directory(folder / "sub");
  EXPECT_EQ(Stat(folder / "file")->Kind, FileKind::Regular);
  EXPECT_EQ(Stat(folder / "sub")->Kind, FileKind::Folder);

  auto listed = ListFolder(folder.Path().string());
  ASSERT_TRUE(listed);
  std::vector<std::pair<std::string, bool>> entries;
  for (const FolderEntry& entry : *listed) entries.emplace_back(entry.Name, entry.IsFolder);
  // No order is expected of a listing, so the entries are sorted by name before they are compared.
  std::ranges::sort(entries);
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, bool>>{{"file", false}, {"sub", true}}));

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
  // The file's 3 MB fit the limit of 4 MB. The last argument asks for 64 bytes after the text,
  // which Size leaves out, so the check below may read that far past it.
  auto read = ReadRegularFile(path, 4 << 20, 64);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->Size, text.size());
  EXPECT_EQ(std::string_view(read->Data.get(), read->Size), text);
  EXPECT_EQ(std::string(read->Data.get() + read->Size, 64), std::string(64, '\0'));

  EXPECT_EQ(ReadRegularFile(path, 1 << 20, 0).error().Is, ReadError::What::TooLarge);
  const auto notAFile = ReadRegularFile(folder.Path().string(), 1 << 20, 0);
  ASSERT_FALSE(notAFile);
  EXPECT_EQ(notAFile.error().Is, ReadError::What::NotRegular);
  EXPECT_EQ(notAFile.error().Kind, FileKind::Folder);
  const auto missing = ReadRegularFile(folder / "missing", 1 << 20, 0);
  EXPECT_EQ(missing.error().Failed.Step, "open");
  EXPECT_EQ(Describe(missing.error().Failed.Step, "x", missing.error().Failed.Cause), "open x: No such file or directory");
}

}  // namespace
}  // namespace sorvel::system
