// The running program's own folder, where what ships beside it (libical's zone files) is found.
#include <gtest/gtest.h>

#include <filesystem>

#include "system/program_folder.h"

namespace sorvel::system {
namespace {

TEST(ProgramFolder, IsTheFolderTheTestProgramWasBuiltIn) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  std::error_code error;
  EXPECT_TRUE(std::filesystem::equivalent(folder, SORVEL_TEST_PROGRAM_FOLDER, error)) << folder << " " << error.message();
}

}  // namespace
}  // namespace sorvel::system
