/*
 * Keeps the list of calendar paths in a small text file and turns listed paths into events.
 * Listing, adding and removing all locate that file through listFile, which first tries to move a
 * list left in the earlier folder. A change reads the whole list, edits it in memory and writes it
 * back through a replacing file. ReadCalendars takes its paths from the caller instead: it gathers
 * the files first, then parses them, and a file that fails is noted in Damaged while the others go
 * on.
 */
#include "events/calendar_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "system/replacing_file.h"
#include "system/user_folders.h"

namespace sorvel::events {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view ListName = "calendars";

std::expected<std::string, std::string> readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected("cannot open it");
  // The extra parentheses keep this from parsing as a function declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::unexpected("cannot read it");
  return text;
}

std::expected<void, std::string> writeText(const fs::path& file, const std::string& text) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) return std::unexpected("cannot make " + file.parent_path().string() + ": " + error.message());
  system::ReplacingFile out(file.string());
  out.Write(text);
  if (auto failed = out.Replace()) return std::unexpected(*failed);
  return {};
}

// The list was kept in the configuration folder, which on Windows is the days' own folder that sync
// tools carry to other computers: a list found only there is moved once, so none is lost.
void moveEarlierList(const fs::path& list) {
  const auto configuration = system::FindUserFolder(system::UserFolder::Configuration);
  if (!configuration) return;
  const fs::path earlier = fs::path(*configuration) / system::ProgramFolderName / ListName;
  std::error_code error;
  // A list already in the new place wins, and the earlier one stays untouched.
  if (earlier == list || fs::exists(list, error) || !fs::exists(earlier, error)) return;
  const auto text = readText(earlier);
  // The earlier list goes only once its text is written, so after a failed write the next call
  // tries again.
  if (text && writeText(list, *text)) fs::remove(earlier, error);
}

std::expected<fs::path, std::string> listFile() {
  auto folder = system::FindUserFolder(system::UserFolder::LocalSettings);
  if (!folder) return std::unexpected(folder.error());
  fs::path list = fs::path(*folder) / system::ProgramFolderName / ListName;
  moveEarlierList(list);
  return list;
}

std::expected<void, std::string> writeList(const std::vector<std::string>& paths) {
  auto file = listFile();
  if (!file) return std::unexpected(file.error());
  std::string text;
  for (const std::string& path : paths) text.append(path).append("\n");
  return writeText(*file, text);
}

bool isCalendarFile(const fs::path& path) {
  std::string extension = path.extension().string();
  // Lowercased so that "A.ICS" counts too; tolower needs an unsigned char, as other negative
  // values are undefined.
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension == ".ics";
}

}  // namespace

std::expected<std::vector<std::string>, std::string> ListedCalendars() {
  auto file = listFile();
  if (!file) return std::unexpected(file.error());
  // Without a list file the stream fails to open, getline stops at once and the result is empty.
  std::ifstream in(*file);
  std::vector<std::string> paths;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) paths.push_back(line);
  }
  return paths;
}

std::expected<bool, std::string> AddCalendar(const std::string& path) {
  std::error_code error;
  // Made absolute against the current folder, so the entry still holds when the program runs from
  // another.
  const fs::path absolute = fs::absolute(path, error);
  if (error || !fs::exists(absolute, error)) return std::unexpected(path + " does not exist");
  auto paths = ListedCalendars();
  if (!paths) return std::unexpected(paths.error());
  if (std::ranges::find(*paths, absolute.string()) != paths->end()) return false;
  paths->push_back(absolute.string());
  if (auto written = writeList(*paths); !written) return std::unexpected(written.error());
  return true;
}

std::expected<bool, std::string> RemoveCalendar(const std::string& path) {
  auto paths = ListedCalendars();
  if (!paths) return std::unexpected(paths.error());
  std::error_code error;
  // The path need not exist any more; should this fail, the empty result matches nothing, as blank
  // lines are dropped on reading.
  const std::string absolute = fs::absolute(path, error).string();
  const auto removed = std::erase_if(*paths, [&](const std::string& listed) { return listed == path || listed == absolute; });
  if (removed == 0) return false;
  if (auto written = writeList(*paths); !written) return std::unexpected(written.error());
  return true;
}

CalendarsRead ReadCalendars(const std::vector<std::string>& paths, const dates::DateTime& from,
                            const dates::DateTime& until) {
  CalendarsRead read;
  // A set, so a file listed by itself and met again under the same path in a listed folder is read
  // once and its events are not doubled.
  std::set<fs::path> files;
  std::set<std::string> folders;
  for (const std::string& listed : paths) {
    std::error_code error;
    const fs::path path(listed);
    if (fs::is_regular_file(path, error)) {
      files.insert(path);
      folders.insert(path.parent_path().string());
      continue;
    }
    if (!fs::is_directory(path, error)) {
      read.Damaged.emplace_back(listed, "it is neither a file nor a folder");
      continue;
    }
    folders.insert(path.string());
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
      if (it.depth() == 0 && it->is_directory(error)) folders.insert(it->path().string());
      // Folders at depth 1 are not entered: cal/work/a.ics is read, cal/work/old/b.ics is not.
      if (it.depth() > 0) it.disable_recursion_pending();
      if (it->is_regular_file(error) && isCalendarFile(it->path())) files.insert(it->path());
    }
  }
  for (const fs::path& file : files) {
    auto text = readText(file);
    // A read failure takes the type of Add's result, so both kinds of error reach Damaged the same
    // way.
    auto added = text ? read.Days.Add(*text, from, until) : std::expected<void, std::string>(std::unexpected(text.error()));
    if (!added) read.Damaged.emplace_back(file.string(), added.error());
  }
  read.Folders.assign(folders.begin(), folders.end());
  return read;
}

}  // namespace sorvel::events
