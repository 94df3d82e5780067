#include "app/export.h"

#include <algorithm>
#include <cctype>

#include "app/export_markdown.h"
#include "app/output_file.h"
#include "model/workspace_conversion.h"
#include "storage/storage.h"

namespace sorvel::app {
namespace {

enum class Format { Png, Pdf, Markdown };

std::string lowerExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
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

// The day's file as read; a day without one is an error here, not an empty sheet.
std::expected<storage::WorkspaceState, std::string> readDay(const dates::DateTime& day) {
  auto state = storage::ReadDayFile(day);
  if (!state) return std::unexpected(state.error().Message);
  if (!*state) {
    auto folder = storage::FindStoragePath();
    return std::unexpected("no day file for " + day.DayText() + (folder ? " in " + *folder : std::string()));
  }
  return std::move(**state);
}

std::expected<void, std::string> writeMarkdown(const storage::WorkspaceState& state, const dates::DateTime& day,
                                               FILE* stream) {
  model::Day content;
  model::LoadWorkspaceState(content, state);
  const std::string text = DayMarkdown(content, day.DayText());
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) return std::unexpected("write failed");
  return {};
}

}  // namespace

std::expected<void, std::string> exportDay(const dates::DateTime& day, const std::string& output,
                                           const PictureOptions& options) {
  auto format = formatOf(output);
  if (!format) return std::unexpected(format.error());
  auto state = readDay(day);
  if (!state) return std::unexpected(state.error());
  auto file = OutputFile::Create(output);
  if (!file) return std::unexpected(file.error());
  std::expected<void, std::string> written;
  switch (*format) {
    case Format::Png: written = WritePngPicture(*state, options, file->Stream()); break;
    case Format::Pdf: written = WritePdfPicture(*state, options, file->Stream()); break;
    case Format::Markdown: written = writeMarkdown(*state, day, file->Stream()); break;
  }
  if (!written) return std::unexpected(written.error() + " (" + output + " left as it was)");
  return file->Commit();
}

}  // namespace sorvel::app
