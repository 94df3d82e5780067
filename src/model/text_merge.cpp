#include "model/text_merge.h"

#include <git2.h>

#include <mutex>
#include <optional>
#include <vector>

#include "model/card_text.h"

namespace sorvel::model {
namespace {

void initialiseLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { git_libgit2_init(); });
}

// Every input ends in a line feed, so the last line is a line like any other and never runs into
// the next one when both versions of it are kept.
std::string asLines(std::string_view text) { return std::string(text) + '\n'; }

git_merge_file_input inputOf(const std::string& lines) {
  git_merge_file_input input = GIT_MERGE_FILE_INPUT_INIT;
  input.ptr = lines.data();
  input.size = lines.size();
  return input;
}

// The line merge; none when the library fails (it only does on running out of memory).
std::optional<MergedText> mergeLines(std::string_view base, std::string_view ours, std::string_view theirs,
                                     git_merge_file_favor_t favor) {
  initialiseLibrary();
  const std::string baseLines = asLines(base), ourLines = asLines(ours), theirLines = asLines(theirs);
  const git_merge_file_input baseInput = inputOf(baseLines), ourInput = inputOf(ourLines),
                             theirInput = inputOf(theirLines);
  git_merge_file_options options = GIT_MERGE_FILE_OPTIONS_INIT;
  options.favor = favor;
  git_merge_file_result result{};
  if (git_merge_file(&result, &baseInput, &ourInput, &theirInput, &options) != 0) return std::nullopt;
  MergedText merged{std::string(result.ptr, result.len), result.automergeable == 0};
  git_merge_file_result_free(&result);
  if (merged.Text.ends_with('\n')) merged.Text.pop_back();
  return merged;
}

// The one of two changes of a part that differs from the base; none when both changed it apart.
std::optional<std::string_view> threeWay(std::string_view base, std::string_view ours, std::string_view theirs) {
  if (ours == theirs || theirs == base) return ours;
  if (ours == base) return theirs;
  return std::nullopt;
}

// A line's marker (indentation, bullet, number or box) and the label after it.
std::pair<std::string_view, std::string_view> markerAndLabel(const CardLine& line) {
  const size_t labelAt = line.Label.empty() ? line.Text.size() : size_t(line.Label.data() - line.Text.data());
  return {line.Text.substr(0, labelAt), line.Text.substr(labelAt)};
}

// Line by line, for versions with the same lines in the same places: a line whose marker changed
// on one side (a tick) and whose label changed on the other merges part by part.
std::optional<std::string> mergeInPlace(std::string_view base, std::string_view ours, std::string_view theirs) {
  const std::vector<CardLine> baseLines = ReadCardLines(base), ourLines = ReadCardLines(ours),
                              theirLines = ReadCardLines(theirs);
  if (baseLines.size() != ourLines.size() || baseLines.size() != theirLines.size()) return std::nullopt;
  std::string merged;
  for (size_t i = 0; i < baseLines.size(); ++i) {
    if (i > 0) merged += '\n';
    if (auto whole = threeWay(baseLines[i].Text, ourLines[i].Text, theirLines[i].Text)) {
      merged += *whole;
      continue;
    }
    const auto [baseMarker, baseLabel] = markerAndLabel(baseLines[i]);
    const auto [ourMarker, ourLabel] = markerAndLabel(ourLines[i]);
    const auto [theirMarker, theirLabel] = markerAndLabel(theirLines[i]);
    const auto marker = threeWay(baseMarker, ourMarker, theirMarker);
    const auto label = threeWay(baseLabel, ourLabel, theirLabel);
    if (!marker || !label) return std::nullopt;
    merged += *marker;
    merged += *label;
  }
  return merged;
}

}  // namespace

MergedText MergeText(std::string_view base, std::string_view ours, std::string_view theirs) {
  if (auto one = threeWay(base, ours, theirs)) return {std::string(*one)};
  auto merged = mergeLines(base, ours, theirs, GIT_MERGE_FILE_FAVOR_NORMAL);
  if (merged && !merged->KeptBoth) return std::move(*merged);
  if (auto inPlace = mergeInPlace(base, ours, theirs)) return {std::move(*inPlace)};
  if (auto both = mergeLines(base, ours, theirs, GIT_MERGE_FILE_FAVOR_UNION)) return {std::move(both->Text), true};
  // Without the library's merge, both texts whole: still nothing lost.
  return {std::string(ours) + "\n" + std::string(theirs), true};
}

}  // namespace sorvel::model
