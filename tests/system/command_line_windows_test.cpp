// The program's arguments reach it as UTF-8 whatever the ANSI code page, split as the C runtime
// splits a command line: quotes group, backslashes before a quote escape it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "child_process_windows.h"
#include "system/command_line.h"

namespace sorvel::system {
namespace {

// The child's half: started with the arguments below, it exits 0 when it got them.
TEST(CommandLineChild, GetsTheArgumentsAsUtf8) {
  if (std::getenv("SORVEL_TEST_ARGUMENTS") == nullptr) GTEST_SKIP() << "the child half of the arguments' test";
  // The C runtime's own, in the ANSI code page, as main gets them.
  const std::vector<std::string> arguments = CommandLineArguments(__argc, __argv);
  const std::vector<std::string> expected{"día", "日本 語", R"(say "hi")", "C:\\folder\\"};
  // After the program and the test's filter.
  const bool got = arguments.size() == expected.size() + 2 &&
                   std::vector<std::string>(arguments.end() - long(expected.size()), arguments.end()) == expected;
  std::_Exit(got ? 0 : 1);
}

TEST(WindowsCommandLine, ArgumentsOutsideTheAnsiCodePageArriveWhole) {
  const auto status = RunChildTest("CommandLineChild.GetsTheArgumentsAsUtf8",
                                   LR"(día "日本 語" "say \"hi\"" C:\folder\)", L"SORVEL_TEST_ARGUMENTS", "1");
  EXPECT_EQ(status, DWORD{0});
}

}  // namespace
}  // namespace sorvel::system
