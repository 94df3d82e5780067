/*
 * Writes the main window's placement and the chosen style as one small text file, and reads them
 * back at the next start. keepWindowState joins the two parts into one text; restoreWindowState
 * and restoreStyleChoice each read that file on their own, so a refused placement does not cost
 * the style. Failures are logged and the program goes on with its defaults.
 */
#include "app/window_state.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/kept_style.h"
#include "app/messages.h"
#include "app/state_lines.h"
#include "system/replacing_file.h"
#include "system/user_folders.h"

namespace sorvel::app {

namespace fs = std::filesystem;

namespace {

// Sizes and positions beyond this many units are no screen's: a damaged or hand-made file.
constexpr float Reasonable = 100'000;

// The whole text must be the number, so "12px" is refused, and so is an empty value. from_chars
// also accepts "inf" and "nan", hence the check for a finite value.
std::optional<float> number(std::string_view text) {
  float value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || std::abs(value) > Reasonable)
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<fs::path> windowStateFile() {
  auto state = system::FindUserFolder(system::UserFolder::State);
  if (!state) return std::nullopt;
  return fs::path(*state) / system::ProgramFolderName / "window";
}

// Fields are gathered first and judged together at the end, so the lines may come in any order,
// and a repeated name takes its last value. The first bad value refuses the whole placement.
std::expected<toolkit::WindowPlacement, std::string> parseWindowState(std::string_view text) {
  std::optional<float> width, height, x, y;
  bool maximized = false;
  for (const auto& [name, value] : nameValueLines(text)) {
    auto set = [&](std::optional<float>& field) -> std::expected<void, std::string> {
      field = number(value);
      if (!field) return std::unexpected(fmt::format("{} is not a reasonable number: \"{}\"", name, value));
      return {};
    };
    // Starts out as success, so a name matched by none of the tests below passes without an error.
    std::expected<void, std::string> read;
    if (name == "width") read = set(width);
    if (name == "height") read = set(height);
    if (name == "x") read = set(x);
    if (name == "y") read = set(y);
    if (name == "maximized") {
      if (value != "0" && value != "1") return std::unexpected(fmt::format("maximized is neither 0 nor 1: \"{}\"", value));
      maximized = value == "1";
    }
    if (!read) return std::unexpected(read.error());
  }
  if (!width || !height) return std::unexpected(std::string("no width and height"));
  if (*width < 1 || *height < 1) return std::unexpected(fmt::format("a size of {} × {}", *width, *height));
  toolkit::WindowPlacement placement{{*width, *height}, std::nullopt, maximized};
  // A position needs both halves: "width 800", "height 600" and "x 10" give an 800 × 600 window
  // with no position.
  if (x && y) placement.Position = toolkit::Point{*x, *y};
  return placement;
}

// Writes the names parseWindowState reads. Each line ends with a newline, so the style's lines can
// follow directly.
std::string formatWindowState(const toolkit::WindowPlacement& placement) {
  std::string text = fmt::format("width {}\nheight {}\n", placement.Size.Width, placement.Size.Height);
  if (placement.Position) text += fmt::format("x {}\ny {}\n", placement.Position->X, placement.Position->Y);
  text += fmt::format("maximized {}\n", placement.Maximized ? 1 : 0);
  return text;
}

namespace {

// The state file's text; none on the first run or without a state folder.
std::optional<std::string> readStateText(const std::optional<fs::path>& file) {
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  // A file that cannot be opened counts as no state and is not logged. An empty one yields an
  // empty text, which the parser then refuses for want of a size.
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

void restoreWindowState(toolkit::Window& window) {
  // Set before the early returns, so the minimum holds without a kept placement too.
  window.SetMinSize(MainWindowMinSize);
  const std::optional<fs::path> file = windowStateFile();
  const std::optional<std::string> text = readStateText(file);
  if (!text) return;
  auto placement = parseWindowState(*text);
  if (!placement) {
    // The file has a value here, because text is only read from an existing path.
    log({"Window size and position in", file->string(), "not used:", placement.error()});
    return;
  }
  window.Place(*placement);
}

tools::StyleChoice restoreStyleChoice() {
  const std::optional<fs::path> file = windowStateFile();
  const std::optional<std::string> text = readStateText(file);
  if (!text) return {};
  KeptStyle kept = parseKeptStyle(*text);
  // Only the refused lines are logged; the parts that could be read still come back in the choice.
  for (const std::string& line : kept.Refused) log({"The kept style's", "\"" + line + "\"", "in", file->string(), "not used"});
  return kept.Choice;
}

void keepWindowState(const toolkit::Window& window, const tools::StyleChoice& style) {
  const std::optional<fs::path> file = windowStateFile();
  if (!file) return;
  std::error_code error;
  // A folder that already exists is no error, so this runs at each save.
  fs::create_directories(file->parent_path(), error);
  std::optional<std::string> cause = error ? std::optional(error.message()) : std::nullopt;
  if (!cause) {
    // Written beside and renamed over, so a crash never leaves half a file.
    system::ReplacingFile out(file->string());
    // Both parts go into a single write, since replacing the file with one of them would lose the
    // other.
    out.Write(formatWindowState(window.Placement()) + formatKeptStyle(style));
    cause = out.Replace();
  }
  if (cause) log({"Could not keep the window's size and position in", file->string() + ":", *cause});
}

}  // namespace sorvel::app
