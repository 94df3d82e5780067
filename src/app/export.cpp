/*
 * Exports saved days from their files, not from a running window. exportDays settles the format,
 * then reads every day into memory, and only then creates the output and hands it to the writer
 * for that format. Errors travel up as plain text, and the output is committed as the last step,
 * so a failure on the way returns before it.
 */
#include "app/export.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "app/export_markdown.h"
#include "sheet/day_file.h"
#include "system/memory.h"
#include "system/output_file.h"
#include "storage/storage.h"
#include "storage/workspace_json.h"

namespace sorvel::app {
namespace {

enum class Format { Png, Pdf, Markdown };

// Gives the extension in lower case with its dot, or nothing. A dot before the last slash belongs
// to a folder: "out/Day.PNG" gives ".png", while "my.days/notes" gives an empty string, which
// formatOf refuses.
std::string lowerExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  // Taken as unsigned char because std::tolower is undefined for negative values, which bytes of a
  // UTF-8 path can be.
  std::ranges::transform(ext, ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

std::expected<Format, std::string> formatOf(const std::string& output) {
  const std::string ext = lowerExtension(output);
  if (ext == ".png") return Format::Png;
  if (ext == ".pdf") return Format::Pdf;
  if (ext == ".md") return Format::Markdown;
  if (ext == ".sorvel") return std::unexpected("refusing to write " + output + ": .sorvel is the day files' own format");
  return std::unexpected("unknown output format of " + output + " (expected .png, .pdf or .md)");
}

// The folder is named only when it can be found; failing to find it must not hide the real
// message.
std::string noFileText(const DayRange& days) {
  auto folder = storage::FindStoragePath();
  const std::string where = folder ? " in " + *folder : std::string();
  if (days.OneDay()) return "no day file for " + days.First.DayText() + where;
  return "no day file from " + days.First.DayText() + " to " + days.Last.DayText() + where;
}

// The days that have a file, oldest first, each named by its file.
struct DayFiles {
  std::vector<std::string> Days;
  std::vector<storage::WorkspaceState> States;
};

// A day without a file is an error when it is the only day asked for, not an empty sheet.
std::expected<DayFiles, std::string> readDays(const DayRange& range) {
  std::vector<dates::DateTime> days{range.First};
  if (!range.OneDay()) {
    auto saved = storage::ListSavedDates();
    if (!saved) return std::unexpected(saved.error().Message);
    days.clear();
    // Walked from the back to turn the listing into oldest first, the order in which the pages or
    // headings come out.
    for (auto day = saved->rbegin(); day != saved->rend(); ++day) {
      // Comparing text works because YYYY-MM-DD sorts by date: "2024-02-01" comes after
      // "2024-01-31". A range whose First is later than its Last matches nothing and ends in the
      // no-file error.
      if (day->DayText() >= range.First.DayText() && day->DayText() <= range.Last.DayText()) days.push_back(*day);
    }
  }
  DayFiles files;
  for (const dates::DateTime& day : days) {
    auto state = storage::ReadDayFile(day);
    if (!state) return std::unexpected(state.error().Message);
    // An empty result means the day has no file, which is not an error yet: a range goes on with
    // its other days, and the check after the loop catches the case where none had one.
    if (!*state) continue;
    files.Days.push_back(day.DayText());
    files.States.push_back(std::move(**state));
  }
  if (files.States.empty()) return std::unexpected(noFileText(range));
  return files;
}

// Each day under its own heading.
std::expected<void, std::string> writeMarkdown(const DayFiles& files, FILE* stream) {
  std::string text;
  for (size_t i = 0; i < files.States.size(); ++i) {
    model::Day content;
    sheet::LoadWorkspaceState(content, files.States[i]);
    if (i > 0) text += '\n';
    text += DayMarkdown(content, files.Days[i]);
  }
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) return std::unexpected("write failed");
  return {};
}

}  // namespace

std::expected<void, std::string> exportDays(const DayRange& days, const std::string& output,
                                            const PictureOptions& options) {
  auto format = formatOf(output);
  if (!format) return std::unexpected(format.error());
  // Refused before any file is read, since a picture holds one day.
  if (*format == Format::Png && !days.OneDay())
    return std::unexpected("a range of days goes to .md or .pdf, not to a picture: " + output);
  auto files = readDays(days);
  if (!files) return std::unexpected(files.error());
  // Every file is read: the decoder's buffers and the files' bytes make room for the picture's, and
  // their pages go back to the system, so the picture's come on top of what the day holds alone.
  storage::ForgetDecodeBuffers();
  system::ReturnFreedMemory();
  // Created only after every day was read, so an unreadable day never gets as far as the output.
  auto file = system::OutputFile::Create(output);
  if (!file) return std::unexpected(file.error());
  std::expected<void, std::string> written;
  switch (*format) {
    // front() is valid because readDays returns an error rather than an empty list; the state can
    // be moved out since nothing reads it afterwards.
    case Format::Png: written = WritePngPicture(std::move(files->States.front()), options, file->Stream()); break;
    case Format::Pdf: written = WritePdfPicture(files->States, options, file->Stream()); break;
    case Format::Markdown: written = writeMarkdown(*files, file->Stream()); break;
  }
  if (!written) return std::unexpected(written.error() + " (" + output + " left as it was)");
  return file->Commit();
}

}  // namespace sorvel::app
