#include "model/card_text.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>

#include "unicode/utf8.h"

namespace sorvel::model {
namespace {

constexpr std::string_view UntickedMarkers[] = {"[] ", "[ ] "};
constexpr std::string_view TickedMarkers[] = {"[x] ", "[X] "};
constexpr std::string_view CarriedMarkers[] = {"[>] "};
constexpr std::string_view BulletMarker = "- ";

std::string_view withoutLeadingSpace(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    const unicode::Decoded d = unicode::Decode(s, begin);
    if (!d.Valid || !unicode::IsSpace(d.CodePoint)) break;
    begin += d.Length;
  }
  return s.substr(begin);
}

// Walks forward, so the end found never splits a multi-byte sequence.
std::string_view withoutTrailingSpace(std::string_view s) {
  size_t end = 0;
  for (size_t i = 0; i < s.size();) {
    const unicode::Decoded d = unicode::Decode(s, i);
    i += d.Valid ? d.Length : 1;
    if (!d.Valid || !unicode::IsSpace(d.CodePoint)) end = i;
  }
  return s.substr(0, end);
}

std::string_view withoutPrefix(std::string_view s, std::string_view prefix) {
  return s.starts_with(prefix) ? s.substr(prefix.size()) : s;
}

// Digits, then ". ": the number and the marker's length. Long enough numbers are plain text, so
// the count never overflows.
std::optional<std::pair<int64_t, size_t>> numberMarker(std::string_view lead) {
  size_t digits = 0;
  while (digits < lead.size() && lead[digits] >= '0' && lead[digits] <= '9') ++digits;
  if (digits == 0 || digits > 9 || !lead.substr(digits).starts_with(". ")) return std::nullopt;
  int64_t number = 0;
  std::from_chars(lead.data(), lead.data() + digits, number);
  return std::pair(number, digits + 2);
}

int depthOf(std::string_view indent) {
  size_t columns = 0;
  for (const char c : indent) columns += c == '\t' ? IndentWidth : 1;
  return static_cast<int>(columns / IndentWidth);
}

// Markers are looked for before the trailing white space goes, so an empty item "[] " keeps the
// space its marker needs and stays an item.
bool startsWithEither(std::string_view lead, std::span<const std::string_view> markers) {
  return std::ranges::any_of(markers, [lead](std::string_view marker) { return lead.starts_with(marker); });
}

// Each marker is taken off once, in order: "[] [ ] x" is the item "x".
std::string_view itemLabel(std::string_view trimmed, std::span<const std::string_view> markers) {
  if (!startsWithEither(trimmed, markers)) return {};  // an empty item: the trimming took its marker's space
  for (std::string_view marker : markers) trimmed = withoutPrefix(trimmed, marker);
  return trimmed;
}

// The text of an item that a tick keeps: the trimmed line without the first marker it starts with.
std::string_view tickedContent(std::string_view trimmed) {
  for (std::string_view marker : {"[] ", "[ ] ", "[x] ", "[X] ", "[>] "}) {
    if (trimmed.starts_with(marker)) return trimmed.substr(marker.size());
  }
  if (trimmed.starts_with("[]")) return trimmed.substr(2);
  if (trimmed.starts_with("[x]")) return trimmed.substr(3);
  return {};
}

}  // namespace

CardLine ReadCardLine(std::string_view line, size_t offset) {
  const std::string_view lead = withoutLeadingSpace(line);
  const std::string_view trimmed = withoutTrailingSpace(lead);
  CardLine read{.Offset = offset, .Text = line, .Label = trimmed};
  if (startsWithEither(lead, UntickedMarkers)) {
    read.Kind = LineKind::Unticked;
    read.Label = itemLabel(trimmed, UntickedMarkers);
  } else if (startsWithEither(lead, TickedMarkers)) {
    read.Kind = LineKind::Ticked;
    read.Label = itemLabel(trimmed, TickedMarkers);
  } else if (startsWithEither(lead, CarriedMarkers)) {
    read.Kind = LineKind::Carried;
    read.Label = itemLabel(trimmed, CarriedMarkers);
  } else if (lead.starts_with(BulletMarker)) {
    read.Kind = LineKind::Bullet;
    read.Label = trimmed.substr(std::min(BulletMarker.size(), trimmed.size()));
  } else if (const auto number = numberMarker(lead)) {
    read.Kind = LineKind::Numbered;
    read.Number = number->first;
    read.Label = trimmed.substr(std::min(number->second, trimmed.size()));
  }
  read.Depth = depthOf(LineIndent(read));
  return read;
}

bool IsListLine(LineKind kind) { return kind != LineKind::Plain; }

std::string_view LineIndent(const CardLine& line) {
  size_t end = 0;
  while (end < line.Text.size() && (line.Text[end] == ' ' || line.Text[end] == '\t')) ++end;
  return line.Text.substr(0, end);
}

size_t OutdentLength(const CardLine& line) {
  if (line.Text.starts_with('\t')) return 1;
  size_t spaces = 0;
  while (spaces < IndentWidth && spaces < line.Text.size() && line.Text[spaces] == ' ') ++spaces;
  return spaces;
}

std::pair<size_t, size_t> NumberBytes(const CardLine& line) {
  const size_t first = LineIndent(line).size();
  const size_t end = line.Text.find_first_not_of("0123456789", first);
  return {first, (end == std::string_view::npos ? line.Text.size() : end) - first};
}

std::string ContinuedMarker(const CardLine& line) {
  std::string marker(LineIndent(line));
  switch (line.Kind) {
    case LineKind::Plain: return {};
    case LineKind::Bullet: return marker.append(BulletMarker);
    case LineKind::Numbered: return marker.append(std::to_string(line.Number + 1)).append(". ");
    case LineKind::Unticked:
    case LineKind::Ticked:
    case LineKind::Carried: return marker.append(UntickedMarkers[0]);
  }
  return {};
}

namespace {

// The last number shown at each depth of the list being read; another kind of line at a depth
// ends the run there, and any line ends the runs nested deeper than it.
void numberInRun(CardLine& line, std::vector<std::optional<int64_t>>& runs) {
  const auto depth = static_cast<size_t>(line.Depth);
  const bool blank = line.Kind == LineKind::Plain && line.Label.empty();
  runs.resize(std::min(runs.size(), blank ? 0 : line.Kind == LineKind::Plain ? depth : depth + 1));
  if (line.Kind == LineKind::Plain) return;
  runs.resize(depth + 1);
  if (line.Kind == LineKind::Numbered) {
    if (runs[depth]) line.Number = *runs[depth] + 1;
    runs[depth] = line.Number;
  } else {
    runs[depth].reset();
  }
}

}  // namespace

std::vector<CardLine> ReadCardLines(std::string_view text) {
  std::vector<CardLine> lines;
  std::vector<std::optional<int64_t>> runs;
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    lines.push_back(ReadCardLine(text.substr(start, last ? std::string_view::npos : end - start), start));
    numberInRun(lines.back(), runs);
    if (last) return lines;
    start = end + 1;
  }
}

std::string WithLineTicked(std::string_view text, int64_t lineIdx, bool ticked) {
  const std::vector<CardLine> lines = ReadCardLines(text);
  if (lineIdx < 0 || lineIdx >= static_cast<int64_t>(lines.size())) return std::string(text);
  const CardLine& line = lines[lineIdx];
  std::string rewritten(text.substr(0, line.Offset));
  rewritten += LineIndent(line);
  rewritten += ticked ? "[x] " : "[] ";
  rewritten += tickedContent(withoutTrailingSpace(withoutLeadingSpace(line.Text)));
  rewritten += text.substr(line.Offset + line.Text.size());
  return rewritten;
}

std::string CarriedLine(const CardLine& item) { return std::string(CarriedMarkers[0]) + std::string(item.Label); }

}  // namespace sorvel::model
