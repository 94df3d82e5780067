// A file the user names is written whole or not at all: committed it replaces what had the name,
// abandoned it leaves nothing, and a folder that is not there is said plainly.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "scratch_folder.h"
#include "system/output_file.h"

namespace sorvel::system {
namespace {

TEST(OutputFile, CommittedItReplacesTheTargetAndAbandonedItLeavesNothing) {
  ScratchFolder folder;
  const std::string path = folder / "day.png";
  WriteText(path, "old");
  {
    auto file = OutputFile::Create(path);
    ASSERT_TRUE(file) << file.error();
    std::fputs("new", file->Stream());
    EXPECT_EQ(ReadText(path), "old");
    ASSERT_TRUE(file->Commit());
  }
  EXPECT_EQ(ReadText(path), "new");
  {
    auto abandoned = OutputFile::Create(path);
    ASSERT_TRUE(abandoned);
    std::fputs("never", abandoned->Stream());
  }
  EXPECT_EQ(ReadText(path), "new");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"day.png"});

  const auto nowhere = OutputFile::Create(folder / "missing/day.png");
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error(), "the folder " + folder / "missing" + " does not exist");
}

}  // namespace
}  // namespace sorvel::system
