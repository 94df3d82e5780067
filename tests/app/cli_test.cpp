// The command line as a user meets it: help and version, listing and restoring a day's versions,
// and every kind of wrong command line answered with exit status 2, a one-line cause and the usage
// on standard error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include <fmt/format.h>

#include "run_sorvel.h"
#include "storage/storage.h"
#include "storage/versions.h"
#include "storage/workspace_json.h"
#include "system/wall_clock.h"
#include "temp_config.h"

namespace sorvel::app::testing {
namespace {

// The whole text against an ECMAScript pattern: GoogleTest's own patterns lack brackets on Windows.
MATCHER_P(MatchesPattern, pattern, "matches " + std::string(pattern)) { return std::regex_match(arg, std::regex(pattern)); }

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  const Outcome help = runSorvel({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_THAT(help.Out, StartsWith("Usage: sorvel"));
  EXPECT_THAT(help.Out, HasSubstr("export DAY OUTPUT"));
  EXPECT_THAT(help.Out, HasSubstr("--no-grid"));
  EXPECT_THAT(help.Out, HasSubstr("restore DAY TIME"));
  EXPECT_THAT(help.Out, HasSubstr("running Sorvel shows"));
  EXPECT_EQ(help.Err, "");

  const Outcome version = runSorvel({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  // The numbers are left open so that a new release does not break the test; the pattern must
  // match the whole output, its line break included.
  EXPECT_THAT(version.Out, MatchesPattern("sorvel [0-9]+\\.[0-9]+\\.[0-9]+\n"));
  EXPECT_EQ(version.Err, "");
}

TEST(CommandLine, WrongCommandLinesExitWithTwoNamingTheCause) {
  TempConfig config;
  // Cause is how standard error has to begin, line break included; the usage text comes after it
  // and is checked apart.
  struct Case {
    std::vector<std::string> Args;
    std::string Cause;
  };
  // Each row goes wrong in one way. 2025-02-30 is well formed but no day of the calendar,
  // "2025-03-07.." leaves the end of the range empty, which is why the message quotes '', and "2x"
  // starts with a number but does not end with it.
  const Case cases[] = {
      {{"--frobnicate"}, "sorvel: unrecognized option '--frobnicate'\n"},
      {{"frobnicate"}, "sorvel: unknown command or day 'frobnicate'\n"},
      {{"2025-02-30"}, "sorvel: unknown command or day '2025-02-30'\n"},
      {{"today", "tomorrow"}, "sorvel: unexpected argument 'tomorrow'\n"},
      {{"export", "2025-02-30", "out.png"},
       "sorvel: invalid day '2025-02-30' (expected YYYY-MM-DD, today, yesterday or tomorrow)\n"},
      {{"export", "2025-03-07..", "out.md"}, "sorvel: invalid day '' (expected YYYY-MM-DD, today, yesterday or tomorrow)\n"},
      {{"export", "2025-03-07..2025-03-01", "out.md"}, "sorvel: the range 2025-03-07..2025-03-01 ends before it starts\n"},
      {{"export", "today", "out.png", "--scale", "0"}, "sorvel: invalid scale '0' (expected a number from 0.25 to 8)\n"},
      {{"export", "today", "out.png", "--scale=2x"}, "sorvel: invalid scale '2x' (expected a number from 0.25 to 8)\n"},
      {{"export", "today", "out.png", "--scale"}, "sorvel: option '--scale' needs a number\n"},
      {{"export", "today", "out.png", "--grid"}, "sorvel: unrecognized option '--grid'\n"},
      {{"export", "today"}, "sorvel: export needs a DAY and an OUTPUT\n"},
      {{"calendars", "sync"}, "sorvel: unknown calendars command 'sync'\n"},
      {{"calendars", "add"}, "sorvel: calendars add needs a PATH\n"},
      {{"calendars", "remove", "a", "b"}, "sorvel: unexpected argument 'b'\n"},
      {{"export"}, "sorvel: export needs a DAY and an OUTPUT\n"},
      {{"export", "today", "a.png", "b.png"}, "sorvel: unexpected argument 'b.png'\n"},
      {{"versions"}, "sorvel: versions needs a DAY\n"},
      {{"versions", "2025-02-30"},
       "sorvel: invalid day '2025-02-30' (expected YYYY-MM-DD, today, yesterday or tomorrow)\n"},
      {{"restore", "today"}, "sorvel: restore needs a DAY and a TIME\n"},
      {{"restore", "today", "2025-03-07T09:00:00", "x"}, "sorvel: unexpected argument 'x'\n"},
  };
  for (const Case& c : cases) {
    // The cases share the same checks, so the trace is what tells which command line failed.
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    const Outcome o = runSorvel(c.Args);
    // Status 2 stands for a command line that cannot be understood; one that is understood but
    // cannot be carried out ends with 1, as the tests below expect.
    EXPECT_EQ(o.ExitCode, 2);
    EXPECT_EQ(o.Out, "");
    EXPECT_THAT(o.Err, StartsWith(c.Cause));
    EXPECT_THAT(o.Err, HasSubstr("Usage: sorvel"));
  }
}

// Builds a day with the given numbers of cards and strokes. A stroke is stored as separate
// segments that share the last value, i + 1, so the numbers start at 1.
storage::WorkspaceState dayOf(int cards, int strokes) {
  storage::WorkspaceState state;
  state.Scale = 1;
  state.Date = "2025-03-07";
  for (int i = 0; i < cards; ++i) state.Cards.push_back({"card" + std::to_string(i), "text", 0, 0, 150, 90, 0, {}});
  for (int i = 0; i < strokes; ++i) {
    // Three segments to a stroke keep the two counts apart: dayOf(1, 4) stores 12 segments and
    // must still be listed as 4 strokes.
    for (int segment = 0; segment < 3; ++segment) state.Strokes.push_back({0, 0, 1, 1, 0, 2, i + 1});
  }
  return state;
}

// EncodeWorkspace returns an error that is false when all went well. A failed ASSERT leaves this
// helper but not the test that called it. The file is opened as binary so that Windows does not
// change its line breaks.
void writeDay(const std::filesystem::path& path, const storage::WorkspaceState& state) {
  std::string document;
  ASSERT_FALSE(storage::EncodeWorkspace(state, document));
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << document;
}

// The stem and the listed name of a version made `hours` ago; versions of more than 60 days are pruned.
std::pair<std::string, std::string> versionHoursAgo(int hours) {
  // Two hours are 7200 seconds taken off the clock. The stem 20250307T100000 is cut at 0, 4, 6, 9,
  // 11 and 13, passing over the T at 8, and becomes 2025-03-07T10:00:00.
  const std::string stem = storage::TimeStamp(dates::DateTime::FromUnix(dates::DateTime::At(system::Now()).UnixSeconds() - hours * 3600));
  return {stem, fmt::format("{}-{}-{}T{}:{}:{}", stem.substr(0, 4), stem.substr(4, 2), stem.substr(6, 2),
                            stem.substr(9, 2), stem.substr(11, 2), stem.substr(13, 2))};
}

TEST(CommandLine, VersionsListsAndRestorePutsOneBackKeepingTheCurrentDay) {
  TempConfig config;
  const std::string day = dates::DateTime::At(system::Now()).DayText();
  const auto versions = config.Days() / ".versions" / day;
  const auto [olderStem, olderName] = versionHoursAgo(2);
  const auto [newerStem, newerName] = versionHoursAgo(1);
  // The three states differ in their number of cards, 3 now, 2 in the older version and 1 in the
  // newer, so a count alone tells which one a file holds.
  writeDay(config.Days() / (day + ".sorvel"), dayOf(3, 0));
  writeDay(versions / (olderStem + ".sorvel"), dayOf(2, 0));
  writeDay(versions / (newerStem + ".sorvel"), dayOf(1, 4));

  const Outcome listed = runSorvel({"versions", day});
  EXPECT_EQ(listed.ExitCode, 0) << listed.Err;
  // The newer version has to come first. The size in bytes is left open, as it depends on how the
  // day is encoded.
  EXPECT_THAT(listed.Out, MatchesPattern(newerName + "  1 cards  4 strokes  [0-9]+ bytes\n" +
                                                  olderName + "  2 cards  0 strokes  [0-9]+ bytes\n"));

  // By the listed name, then by the file stem.
  for (const std::string& time : {olderName, newerStem}) {
    SCOPED_TRACE(time);
    // The first round puts back the older version, leaving 2 cards; the second replaces that with
    // the newer one, leaving 1.
    const Outcome restored = runSorvel({"restore", day, time});
    EXPECT_EQ(restored.ExitCode, 0) << restored.Err;
  }
  const auto restored = storage::LoadWorkspace(dates::DateTime::ParseDay(day).value());
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->Cards.size(), 1u);
  // Both days the restores replaced are versions now: 3 cards, then the first restore's 2.
  const Outcome after = runSorvel({"versions", day});
  EXPECT_THAT(after.Out, HasSubstr("  3 cards  0 strokes"));
  // One line for each version: the two written above and the two days that the restores replaced.
  EXPECT_EQ(std::count(after.Out.begin(), after.Out.end(), '\n'), 4);

  // The time is well formed but no version has it, so the command fails with 1 and prints its
  // cause without the usage.
  const Outcome missing = runSorvel({"restore", day, "2025-03-07T08:00:00"});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Err, "sorvel: cannot restore " + day + ": failed to restore workspace version: "
                         "no version '2025-03-07T08:00:00' of " + day + "\n");
}

TEST(CommandLine, CalendarsAreListedAddedAndRemoved) {
  TempConfig config;
  // The list is this computer's, on Windows apart from the days: there too in the test's own folder.
  const test_support::ScopedEnv settings{test_support::VariableOf(system::UserFolder::LocalSettings),
                                         config.Days().parent_path().string()};
  const std::filesystem::path folder = config.Days().parent_path() / "calendars";
  std::filesystem::create_directories(folder / "work");
  EXPECT_EQ(runSorvel({"calendars", "add", folder.string()}).ExitCode, 0);
  // Adding the same path again is refused with a message; the list below shows it once.
  EXPECT_EQ(runSorvel({"calendars", "add", folder.string()}).Err, "sorvel: " + folder.string() + " is listed already\n");
  const Outcome missing = runSorvel({"calendars", "add", "/no/such/folder"});
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Err, "sorvel: cannot add /no/such/folder: /no/such/folder does not exist\n");
  // A folder inside a listed one is an entry of its own, not a duplicate.
  EXPECT_EQ(runSorvel({"calendars", "add", (folder / "work").string()}).ExitCode, 0);
  // Without a further word the command prints the list, in the order the paths were added; "list"
  // below does the same.
  EXPECT_EQ(runSorvel({"calendars"}).Out, folder.string() + "\n" + (folder / "work").string() + "\n");
  // Removing the outer folder leaves the inner one listed, since entries are matched by their own
  // path.
  EXPECT_EQ(runSorvel({"calendars", "remove", folder.string()}).ExitCode, 0);
  EXPECT_EQ(runSorvel({"calendars", "list"}).Out, (folder / "work").string() + "\n");
  EXPECT_EQ(runSorvel({"calendars", "remove", folder.string()}).ExitCode, 1) << "not listed any more";
}


}  // namespace
}  // namespace sorvel::app::testing
