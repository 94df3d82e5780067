#include "app/cli.h"

#include <malloc.h>

#include <charconv>
#include <cstdio>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "app/export.h"
#include "dates/date_time.h"

namespace sorvel::app {
namespace {

constexpr std::string_view Usage =
    "Usage: sorvel [--help | --version]\n"
    "       sorvel export DAY OUTPUT [--scale N] [--no-grid]\n";

constexpr std::string_view Help =
    "Sorvel, a desktop day planner: one grid sheet of note cards and freehand strokes for every day.\n"
    "Without arguments it opens the planner on today.\n"
    "\n"
    "Commands:\n"
    "  export DAY OUTPUT  write a day to OUTPUT in the format its extension names:\n"
    "                       .png  a picture of the day's cards and strokes\n"
    "                       .pdf  the same picture as vector graphics with real text\n"
    "                       .md   the cards' text as Markdown, top to bottom\n"
    "                     DAY is YYYY-MM-DD, today or yesterday\n"
    "\n"
    "Options:\n"
    "  --scale N          PNG pixels per sheet unit, from 0.25 to 8 (default 2)\n"
    "  --no-grid          leave the grid out of a picture\n"
    "  --help             display this help and exit\n"
    "  --version          output version information and exit\n"
    "\n"
    "Days are kept one file each, YYYY-MM-DD.sorvel, in $XDG_CONFIG_HOME/Sorvel (else ~/.config/Sorvel).\n"
    "Exit status: 0 on success, 1 when an export fails, 2 for a wrong command line.\n";

constexpr float MinScale = 0.25f, MaxScale = 8;

struct ShowHelp {};
struct ShowVersion {};
struct Export {
  dates::DateTime Day;
  std::string Output;
  PictureOptions Options;
};
using Command = std::variant<ShowHelp, ShowVersion, Export>;

std::expected<dates::DateTime, std::string> parseDay(std::string_view text) {
  if (text == "today") return dates::DateTime::Now();
  if (text == "yesterday") return dates::DateTime::Now().AddDays(-1);
  if (auto day = dates::DateTime::ParseDay(text)) return *day;
  return std::unexpected(fmt::format("invalid day '{}' (expected YYYY-MM-DD, today or yesterday)", text));
}

std::expected<float, std::string> parseScale(std::string_view text) {
  float scale = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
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
    if (optionsEnded || !arg.starts_with("--")) {
      operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      return ShowHelp{};
    } else if (arg == "--no-grid") {
      options.Grid = false;
    } else if (arg == "--scale" || arg.starts_with("--scale=")) {
      std::string_view value;
      if (arg != "--scale") {
        value = arg.substr(8);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return std::unexpected("option '--scale' needs a number");
      }
      auto scale = parseScale(value);
      if (!scale) return std::unexpected(scale.error());
      options.Scale = *scale;
    } else {
      return std::unexpected(fmt::format("unrecognized option '{}'", arg));
    }
  }
  if (operands.size() < 2) return std::unexpected("export needs a DAY and an OUTPUT");
  if (operands.size() > 2) return std::unexpected(fmt::format("unexpected argument '{}'", operands[2]));
  auto day = parseDay(operands[0]);
  if (!day) return std::unexpected(day.error());
  if (operands[1].empty()) return std::unexpected("OUTPUT is empty");
  return Export{*day, std::string(operands[1]), options};
}

std::expected<Command, std::string> parse(std::span<const std::string_view> args) {
  const std::string_view first = args.front();
  if (first == "--help") return ShowHelp{};
  if (first == "--version") return ShowVersion{};
  if (first == "export") return parseExport(args.subspan(1));
  if (first.starts_with("-")) return std::unexpected(fmt::format("unrecognized option '{}'", first));
  return std::unexpected(fmt::format("unknown command '{}'", first));
}

int run(const Command& command) {
  if (std::holds_alternative<ShowHelp>(command)) {
    fmt::print("{}\n{}", Usage, Help);
    return 0;
  }
  if (std::holds_alternative<ShowVersion>(command)) {
    fmt::print("sorvel {}\n", SORVEL_VERSION);
    return 0;
  }
  const Export& job = std::get<Export>(command);
  // An export allocates a few large buffers one after another; served from the heap and kept
  // there when freed, later ones reuse pages already mapped instead of faulting fresh ones in.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  if (auto done = exportDay(job.Day, job.Output, job.Options); !done) {
    fmt::print(stderr, "sorvel: cannot export {}: {}\n", job.Day.DayText(), done.error());
    return 1;
  }
  return 0;
}

}  // namespace

std::optional<int> runCommandLine(int argc, char** argv) {
  if (argc <= 1) return std::nullopt;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  auto command = parse(args);
  if (!command) {
    fmt::print(stderr, "sorvel: {}\n{}Try 'sorvel --help' for more information.\n", command.error(), Usage);
    return 2;
  }
  return run(*command);
}

}  // namespace sorvel::app
