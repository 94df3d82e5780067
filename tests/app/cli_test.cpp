// The command line as a user meets it: help and version, and every kind of wrong command line
// answered with exit status 2, a one-line cause and the usage on standard error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "run_sorvel.h"
#include "temp_config.h"

namespace sorvel::app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  const Outcome help = runSorvel({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_THAT(help.Out, StartsWith("Usage: sorvel"));
  EXPECT_THAT(help.Out, HasSubstr("export DAY OUTPUT"));
  EXPECT_THAT(help.Out, HasSubstr("--no-grid"));
  EXPECT_EQ(help.Err, "");

  const Outcome version = runSorvel({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_THAT(version.Out, ::testing::MatchesRegex("sorvel [0-9]+\\.[0-9]+\\.[0-9]+\n"));
  EXPECT_EQ(version.Err, "");
}

TEST(CommandLine, WrongCommandLinesExitWithTwoNamingTheCause) {
  TempConfig config;
  struct Case {
    std::vector<std::string> Args;
    std::string Cause;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "sorvel: unrecognized option '--frobnicate'\n"},
      {{"frobnicate"}, "sorvel: unknown command 'frobnicate'\n"},
      {{"export", "2025-02-30", "out.png"}, "sorvel: invalid day '2025-02-30' (expected YYYY-MM-DD, today or yesterday)\n"},
      {{"export", "tomorrow", "out.png"}, "sorvel: invalid day 'tomorrow' (expected YYYY-MM-DD, today or yesterday)\n"},
      {{"export", "today", "out.png", "--scale", "0"}, "sorvel: invalid scale '0' (expected a number from 0.25 to 8)\n"},
      {{"export", "today", "out.png", "--scale=2x"}, "sorvel: invalid scale '2x' (expected a number from 0.25 to 8)\n"},
      {{"export", "today", "out.png", "--scale"}, "sorvel: option '--scale' needs a number\n"},
      {{"export", "today", "out.png", "--grid"}, "sorvel: unrecognized option '--grid'\n"},
      {{"export", "today"}, "sorvel: export needs a DAY and an OUTPUT\n"},
      {{"export"}, "sorvel: export needs a DAY and an OUTPUT\n"},
      {{"export", "today", "a.png", "b.png"}, "sorvel: unexpected argument 'b.png'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    const Outcome o = runSorvel(c.Args);
    EXPECT_EQ(o.ExitCode, 2);
    EXPECT_EQ(o.Out, "");
    EXPECT_THAT(o.Err, StartsWith(c.Cause));
    EXPECT_THAT(o.Err, HasSubstr("Usage: sorvel"));
  }
}

}  // namespace
}  // namespace sorvel::app::testing
