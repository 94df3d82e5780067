// What Windows file systems add: paths past MAX_PATH, names outside the ANSI code page (the calls
// take UTF-16), and hard links that share one identity.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "scratch_folder.h"
#include "system/files.h"
#include "system/replacing_file.h"

namespace sorvel::system {
namespace {

// Checks the file functions on what is particular to Windows paths and links. The helper reads
// through ReadRegularFile, up to 1 MB, and after a failed read it records the failure and returns
// an empty string, so the caller's comparison still runs. The first two tests work on real files
// in a scratch folder; the last two only hand strings to the path functions and need no file.
std::string readBack(const std::string& path) {
  auto bytes = ReadRegularFile(path, 1 << 20, 0);
  EXPECT_TRUE(bytes) << path;
  return bytes ? std::string(bytes->Data.get(), bytes->Size) : std::string();
}

TEST(WindowsFiles, PathsPastMaxPathAndNamesOfAnyScriptAreWrittenListedAndRenamed) {
  ScratchFolder scratch;
  std::string folder = scratch.Path().string();
  // Each pass adds 41 characters and makes that one folder, until the path has at least 280 where
  // MAX_PATH is 260. Only the whole path gets long; each name stays short.
  while (folder.size() < MAX_PATH + 20) {
    folder += "/" + std::string(40, 'f');
    ASSERT_FALSE(MakeFolder(folder, 0700)) << folder.size();
  }
  const std::string name = "día-日本-שלום.sorvel";
  const std::string path = folder + "/" + name;
  ReplacingFile file(path);
  ASSERT_TRUE(file.Write("written"));
  ASSERT_EQ(file.Replace(), std::nullopt);
  EXPECT_EQ(readBack(path), "written");
  EXPECT_EQ(Stat(path)->Kind, FileKind::Regular);

  auto listed = ListFolder(folder);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u) << "no temporary file is left";
  EXPECT_EQ(listed->front().Name, name);

  EXPECT_FALSE(RenameWithoutReplacing(path, folder + "/moved.sorvel"));
  EXPECT_EQ(readBack(folder + "/moved.sorvel"), "written");
  EXPECT_EQ(Stat(path).error(), std::errc::no_such_file_or_directory);
}

TEST(WindowsFiles, AHardLinkIsTheSameFileUntilASaveReplacesTheDay) {
  ScratchFolder folder;
  const std::string day = folder / "day.sorvel", version = folder / "version.sorvel";
  WriteText(day, "monday");
  ASSERT_FALSE(Link(day, version, Links::Follow));
  EXPECT_EQ(Stat(version)->Stamp.Inode, Stat(day)->Stamp.Inode);
  EXPECT_EQ(Link(day, version), std::errc::file_exists);

  ReplacingFile save(day);
  ASSERT_TRUE(save.Write("tuesday"));
  ASSERT_EQ(save.Replace(), std::nullopt);
  // The save puts a new file under the day's name and leaves the old one to its other link, so the
  // version keeps its text and the two identities part.
  EXPECT_EQ(readBack(version), "monday");
  EXPECT_NE(Stat(version)->Stamp.Inode, Stat(day)->Stamp.Inode);
}

TEST(WindowsFiles, PathsAreAbsoluteFromADriveOrAShareAndNamesFollowEitherSeparator) {
  EXPECT_TRUE(IsAbsolutePath("C:\\Users\\u"));
  EXPECT_TRUE(IsAbsolutePath("C:/Users/u"));
  EXPECT_TRUE(IsAbsolutePath("\\\\server\\share"));
  // This path depends on the drive's current folder, and the next one on the current drive, so
  // neither is absolute.
  EXPECT_FALSE(IsAbsolutePath("C:relative"));
  EXPECT_FALSE(IsAbsolutePath("\\rooted-on-no-drive"));
  EXPECT_FALSE(IsAbsolutePath("relative\\day"));
  EXPECT_EQ(NameStart("C:\\Users\\u/day.sorvel"), 11u);
  EXPECT_EQ(NameStart("C:\\Users\\day.sorvel"), 9u);
  EXPECT_EQ(NameStart("C:day.sorvel"), 2u);
  EXPECT_EQ(NameStart("day.sorvel"), 0u);
}

TEST(WindowsFiles, MessagesShowPathsWithWindowsSeparatorsHoweverTheyWereJoined) {
  EXPECT_EQ(ShownPath("C:\\Users\\u\\AppData\\Roaming/Sorvel/.lock"), "C:\\Users\\u\\AppData\\Roaming\\Sorvel\\.lock");
  EXPECT_EQ(Describe("open", "C:/Sorvel/2025-01-07.sorvel", std::make_error_code(std::errc::permission_denied)),
            "open C:\\Sorvel\\2025-01-07.sorvel: " + std::make_error_code(std::errc::permission_denied).message());
}

}  // namespace
}  // namespace sorvel::system
