/*
 * Turns the arguments into one Command and carries it out. The first word picks a parser, which
 * either returns a complete command or an error text, so nothing is read, written or changed for a
 * wrong command line. Errors go to standard error with status 2 when parsing fails and 1 when the
 * command does. A day to open is not run here but returned as a Handover, for the caller to act
 * on. Restoring also depends on whether another copy runs: if so, that copy is asked to do it.
 */
#include "app/cli.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "app/export.h"
#include "app/second_start.h"
#include "dates/date_time.h"
#include "events/calendar_files.h"
#include "storage/storage.h"
#include "storage/versions.h"
#include "system/memory.h"
#include "system/wall_clock.h"

namespace sorvel::app {
namespace {

// Printed before the help text, and to standard error after a parsing error.
constexpr std::string_view Usage =
    "Usage: sorvel [DAY | --help | --version]\n"
    "       sorvel export DAY[..DAY] OUTPUT [--scale N] [--no-grid]\n"
    "       sorvel versions DAY\n"
    "       sorvel restore DAY TIME\n"
    "       sorvel calendars [list | add PATH | remove PATH]\n";

// The limits here are written out by hand: the scale range repeats MinScale and MaxScale below and
// has to change with them.
constexpr std::string_view Help =
    "Sorvel, a desktop day planner: one grid sheet of note cards and freehand strokes for every day.\n"
    "It opens the planner on DAY, or on today without one; when Sorvel already runs, that\n"
    "window shows DAY and comes to the front.\n"
    "\n"
    "Commands:\n"
    "  export DAY OUTPUT  write a day to OUTPUT in the format its extension names:\n"
    "                       .png  a picture of the day's cards and strokes\n"
    "                       .pdf  the same picture as vector graphics with real text\n"
    "                       .md   the cards' text as Markdown, top to bottom\n"
    "  export FIRST..LAST OUTPUT\n"
    "                     write every day with a file from FIRST to LAST, in order:\n"
    "                     .md under a heading each, .pdf a page each\n"
    "  versions DAY       list the earlier versions kept of a day, newest first:\n"
    "                     the time it was replaced, its cards, strokes and size\n"
    "  restore DAY TIME   put back the version of that TIME (as versions lists it);\n"
    "                     the day as it is now is kept as a version first, and a\n"
    "                     running Sorvel shows the restored day\n"
    "                     DAY is YYYY-MM-DD, today, yesterday or tomorrow\n"
    "  calendars add PATH show the events of an .ics file, or of a folder of them (and\n"
    "                     of its folders), on the days they fall on, read-only\n"
    "  calendars remove PATH\n"
    "                     stop showing them\n"
    "  calendars list     list the files and folders shown\n"
    "\n"
    "Options:\n"
    "  --scale N          PNG pixels per sheet unit, from 0.25 to 8 (default 2)\n"
    "  --no-grid          leave the grid out of a picture\n"
    "  --help             display this help and exit\n"
    "  --version          output version information and exit\n"
    "\n"
    "Days are kept one file each, YYYY-MM-DD.sorvel, in $XDG_CONFIG_HOME/Sorvel (else ~/.config/Sorvel).\n"
    "Earlier versions are kept in .versions in that folder: every one of the last 24 hours (at most one\n"
    "every 10 minutes), then one an hour for a week and one a day for 60 days.\n"
    "Exit status: 0 on success, 1 when a command fails, 2 for a wrong command line.\n";

// Both ends are allowed; parseScale checks against them and names them in its message.
constexpr float MinScale = 0.25f, MaxScale = 8;

// The parsers also return this when --help follows a command, so help is printed in one place
// only.
struct ShowHelp {};
struct ShowVersion {};
// The parser checks only that the output is not empty; whether its extension names a format is
// left to exportDays.
struct Export {
  DayRange Days;
  std::string Output;
  PictureOptions Options;
};
struct ListVersions {
  dates::DateTime Day;
};
// The time stays as typed, since it is compared as text with the names of the kept versions.
struct Restore {
  dates::DateTime Day;
  std::string Time;
};
// The default value is the plain listing, for which the path stays empty.
struct Calendars {
  enum class Action { List, Add, Remove } What = Action::List;
  std::string Path;
};
using Command = std::variant<ShowHelp, ShowVersion, Export, ListVersions, Restore, Calendars, Handover>;

// The three words are reckoned from the clock at the moment of the call. A written day is built
// anew as a local date from its year, month and day. Anything else is an error that quotes the
// text.
std::expected<dates::DateTime, std::string> parseDay(std::string_view text) {
  if (text == "today") return dates::DateTime::At(system::Now());
  if (text == "yesterday") return dates::DateTime::At(system::Now()).AddDays(-1);
  if (text == "tomorrow") return dates::DateTime::At(system::Now()).AddDays(1);
  if (auto day = dates::DateTime::ParseDay(text)) return dates::DateTime::Local(day->Year(), day->Month(), day->Day());
  return std::unexpected(fmt::format("invalid day '{}' (expected YYYY-MM-DD, today, yesterday or tomorrow)", text));
}

// "DAY" or "FIRST..LAST", FIRST not after LAST.
std::expected<DayRange, std::string> parseDays(std::string_view text) {
  const size_t dots = text.find("..");
  // Without dots the position is npos, and substr then gives the whole text, so one call serves
  // both forms.
  auto first = parseDay(text.substr(0, dots));
  if (!first) return std::unexpected(first.error());
  // A single day is a range that starts and ends on it, so the export needs no case of its own for
  // it.
  if (dots == std::string_view::npos) return DayRange{*first, *first};
  auto last = parseDay(text.substr(dots + 2));
  if (!last) return std::unexpected(last.error());
  // Compared as YYYY-MM-DD text, which sorts like the dates and leaves out the time of day.
  // "today" carries the present time, yet a range from today to today's written date is still
  // valid.
  if (last->DayText() < first->DayText())
    return std::unexpected(fmt::format("the range {} ends before it starts", text));
  return DayRange{*first, *last};
}

std::expected<float, std::string> parseScale(std::string_view text) {
  float scale = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
  // Written as "not within" rather than "below or above", because from_chars also reads "nan",
  // which fails every comparison and would slip through the other form. Trailing text, as in "2x",
  // is refused by the check of the end.
  if (error != std::errc() || end != text.data() + text.size() || !(scale >= MinScale && scale <= MaxScale))
    return std::unexpected(fmt::format("invalid scale '{}' (expected a number from {} to {})", text, MinScale, MaxScale));
  return scale;
}

// GNU style: options anywhere after the command, "--scale N" or "--scale=N", "--" ends them.
std::expected<Command, std::string> parseExport(std::span<const std::string_view> args) {
  std::vector<std::string_view> operands;
  PictureOptions options;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Only two dashes mark an option; a word with a single one, such as "-x", counts as an
    // operand.
    if (optionsEnded || !arg.starts_with("--")) {
      operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      // Ends the parsing at once, so missing operands are not reported; a wrong option before it
      // still is.
      return ShowHelp{};
    } else if (arg == "--no-grid") {
      options.Grid = false;
    } else if (arg == "--scale" || arg.starts_with("--scale=")) {
      std::string_view value;
      if (arg != "--scale") {
        // Skips the eight characters of "--scale=". With nothing after them the value is empty,
        // which parseScale refuses.
        value = arg.substr(8);
      } else if (i + 1 < args.size()) {
        // Takes the next argument whatever it looks like and steps over it, so "--scale --no-grid"
        // fails as an invalid scale.
        value = args[++i];
      } else {
        return std::unexpected("option '--scale' needs a number");
      }
      auto scale = parseScale(value);
      if (!scale) return std::unexpected(scale.error());
      // A repeated option replaces the earlier value, so the last one counts.
      options.Scale = *scale;
    } else {
      return std::unexpected(fmt::format("unrecognized option '{}'", arg));
    }
  }
  // The operands can be counted only after the loop, since options may stand between or after
  // them.
  if (operands.size() < 2) return std::unexpected("export needs a DAY and an OUTPUT");
  if (operands.size() > 2) return std::unexpected(fmt::format("unexpected argument '{}'", operands[2]));
  auto days = parseDays(operands[0]);
  if (!days) return std::unexpected(days.error());
  if (operands[1].empty()) return std::unexpected("OUTPUT is empty");
  return Export{*days, std::string(operands[1]), options};
}

// "versions DAY" and "restore DAY TIME": operands only.
std::expected<Command, std::string> parseVersionCommand(std::string_view command,
                                                        std::span<const std::string_view> args) {
  const bool restore = command == "restore";
  const size_t wanted = restore ? 2 : 1;
  // Options are looked at before the operands are counted, so that "restore --help" shows the help
  // instead of asking for a day.
  for (const std::string_view arg : args) {
    if (arg == "--help") return ShowHelp{};
    if (arg.starts_with("--")) return std::unexpected(fmt::format("unrecognized option '{}'", arg));
  }
  if (args.size() < wanted) return std::unexpected(restore ? "restore needs a DAY and a TIME" : "versions needs a DAY");
  // The first argument too many stands at the index `wanted`: for "versions" that is args[1], for
  // "restore" args[2].
  if (args.size() > wanted) return std::unexpected(fmt::format("unexpected argument '{}'", args[wanted]));
  auto day = parseDay(args[0]);
  if (!day) return std::unexpected(day.error());
  if (restore) return Restore{*day, std::string(args[1])};
  return ListVersions{*day};
}

// "calendars", "calendars list", "calendars add PATH" and "calendars remove PATH".
std::expected<Command, std::string> parseCalendars(std::span<const std::string_view> args) {
  // Help is looked for in every position, so a path spelled "--help" cannot be given.
  for (const std::string_view arg : args) {
    if (arg == "--help") return ShowHelp{};
  }
  if (args.empty() || (args[0] == "list" && args.size() == 1)) return Calendars{};
  using Action = Calendars::Action;
  if (args[0] != "add" && args[0] != "remove") return std::unexpected(fmt::format("unknown calendars command '{}'", args[0]));
  if (args.size() < 2) return std::unexpected(fmt::format("calendars {} needs a PATH", args[0]));
  if (args.size() > 2) return std::unexpected(fmt::format("unexpected argument '{}'", args[2]));
  return Calendars{args[0] == "add" ? Action::Add : Action::Remove, std::string(args[1])};
}

int calendars(const Calendars& job) {
  using Action = Calendars::Action;
  if (job.What == Action::List) {
    auto listed = events::ListedCalendars();
    if (!listed) {
      fmt::print(stderr, "sorvel: cannot list the calendars: {}\n", listed.error());
      return 1;
    }
    for (const std::string& path : *listed) fmt::print("{}\n", path);
    return 0;
  }
  const bool adding = job.What == Action::Add;
  // The outer result tells whether the call failed, the value inside whether the list changed; the
  // two are handled apart below.
  auto changed = adding ? events::AddCalendar(job.Path) : events::RemoveCalendar(job.Path);
  if (!changed) {
    fmt::print(stderr, "sorvel: cannot {} {}: {}\n", adding ? "add" : "remove", job.Path, changed.error());
    return 1;
  }
  if (!*changed) {
    fmt::print(stderr, "sorvel: {} is {}\n", job.Path, adding ? "listed already" : "not listed");
    // Adding a path that is listed already leaves things as asked for and succeeds; removing one
    // that is not listed counts as a failure. Both print a message.
    return adding ? 0 : 1;
  }
  return 0;
}

// Needs at least one argument, which runCommandLine makes sure of. Command words are tried before
// days, so the last case is a day to open.
std::expected<Command, std::string> parse(std::span<const std::string_view> args) {
  const std::string_view first = args.front();
  if (first == "--help") return ShowHelp{};
  if (first == "--version") return ShowVersion{};
  if (first == "export") return parseExport(args.subspan(1));
  if (first == "versions" || first == "restore") return parseVersionCommand(first, args.subspan(1));
  if (first == "calendars") return parseCalendars(args.subspan(1));
  if (first.starts_with("-")) return std::unexpected(fmt::format("unrecognized option '{}'", first));
  auto day = parseDay(first);
  // The message from parseDay is replaced, because the word may just as well be a mistyped
  // command.
  if (!day) return std::unexpected(fmt::format("unknown command or day '{}'", first));
  if (args.size() > 1) return std::unexpected(fmt::format("unexpected argument '{}'", args[1]));
  return Handover{*day};
}

// Distinct strokes, as drawn; the file keeps their segments.
size_t countStrokes(const std::vector<storage::StrokeData>& segments) {
  std::unordered_set<int64_t> ids;
  // Segments of one stroke share its ID and the set keeps each ID once: segments with the IDs 7, 7
  // and 9 make two strokes.
  for (const storage::StrokeData& segment : segments) ids.insert(segment.StrokeID);
  return ids.size();
}

// Reads every version's file to count its contents, so the time taken grows with their number and
// size.
int listVersions(const ListVersions& job) {
  auto versions = storage::ListVersions(job.Day);
  if (!versions) {
    fmt::print(stderr, "sorvel: cannot list versions of {}: {}\n", job.Day.DayText(), versions.error().Message);
    return 1;
  }
  for (const storage::DayVersion& version : *versions) {
    auto state = storage::ReadWorkspaceFile(version.Path);
    // A version that cannot be read keeps its line, with its name and size, and does not change
    // the exit status.
    const std::string contents = state ? fmt::format("{} cards  {} strokes", state->Cards.size(), countStrokes(state->Strokes))
                                       : std::string("unreadable");
    fmt::print("{}  {}  {} bytes\n", version.Name, contents, version.Size);
  }
  return 0;
}

int restore(const Restore& job) {
  // The running copy restores the day itself, so that what it holds unsaved of the day becomes a
  // version first and the restored day shows at once, rather than merging with it.
  if (AnotherCopyRuns()) {
    auto versions = storage::ListVersions(job.Day);
    // A list that could not be read counts as an unknown version. Either way the command ends here
    // with status 1, before anything is passed to the running copy.
    const bool known = versions && std::ranges::any_of(*versions, [&](const storage::DayVersion& v) {
      // The TIME may be a version's name or its file name without the extension. The slash in
      // front makes the whole file name match, not just its tail.
      return v.Name == job.Time || v.Path.ends_with("/" + job.Time + ".sorvel");
    });
    if (!known) {
      fmt::print(stderr, "sorvel: cannot restore {}: no version '{}'\n", job.Day.DayText(), job.Time);
      return 1;
    }
    // What the handing over returns becomes the exit status.
    return handOverToRunningCopy(Handover{job.Day, job.Time});
  }
  if (auto done = storage::RestoreVersion(job.Day, job.Time, dates::DateTime::At(system::Now())); !done) {
    fmt::print(stderr, "sorvel: cannot restore {}: {}\n", job.Day.DayText(), done.error().Message);
    return 1;
  }
  return 0;
}

// Takes any command but a Handover: the std::get for the export at the end would throw on one, so
// runCommandLine takes it out first.
int run(const Command& command) {
  if (const auto* job = std::get_if<ListVersions>(&command)) return listVersions(*job);
  if (const auto* job = std::get_if<Restore>(&command)) return restore(*job);
  if (const auto* job = std::get_if<Calendars>(&command)) return calendars(*job);
  if (std::holds_alternative<ShowHelp>(command)) {
    fmt::print("{}\n{}", Usage, Help);
    return 0;
  }
  if (std::holds_alternative<ShowVersion>(command)) {
    fmt::print("sorvel {}\n", SORVEL_VERSION);
    return 0;
  }
  const Export& job = std::get<Export>(command);
  // An export allocates a few large buffers one after another, on a few threads at a time.
  system::KeepFreedMemoryMapped();
  system::ShareOneHeap();
  // Only the failure is reported; a finished export prints nothing and returns 0.
  if (auto done = exportDays(job.Days, job.Output, job.Options); !done) {
    fmt::print(stderr, "sorvel: cannot export {}: {}\n", job.Days.Text(), done.error());
    return 1;
  }
  return 0;
}

}  // namespace

// Returns an exit status when the command line has been dealt with, or the Handover that says what
// the window is to open. An empty Handover stands for a start without arguments.
std::variant<int, Handover> runCommandLine(const std::vector<std::string>& arguments) {
  // Also covers an empty vector, for which the begin() + 1 below would be out of range.
  if (arguments.size() <= 1) return Handover{};
  // These views point into `arguments`, which outlives them; the parsers copy the paths and times
  // they keep into strings.
  const std::vector<std::string_view> args(arguments.begin() + 1, arguments.end());
  auto command = parse(args);
  if (!command) {
    fmt::print(stderr, "sorvel: {}\n{}Try 'sorvel --help' for more information.\n", command.error(), Usage);
    return 2;
  }
  if (const auto* open = std::get_if<Handover>(&*command)) return *open;
  return run(*command);
}

}  // namespace sorvel::app
