/*
 * Cuts state text into name and value views that point into the caller's text, which must outlive
 * them.
 */
#include "app/state_lines.h"

namespace sorvel::app {

std::vector<std::pair<std::string_view, std::string_view>> nameValueLines(std::string_view text) {
  std::vector<std::pair<std::string_view, std::string_view>> lines;
  for (size_t at = 0; at < text.size();) {
    // Without a final line feed, find gives npos and the minimum ends the line at the text's end.
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const size_t space = line.find(' ');
    if (space != std::string_view::npos) lines.emplace_back(line.substr(0, space), line.substr(space + 1));
  }
  return lines;
}

}  // namespace sorvel::app
