/*
 * Breaks a card's text into lines and wrapped rows, then answers questions about the result: which
 * row shows a position, where its caret stands, which position or ring lies under a point. The
 * query functions only read the layout, so a change of text, width or theme calls for a new one.
 * Positions run through the whole text in code points while slicing needs bytes, and positionBytes
 * ties the two together. The position queries count on at least one line and one row.
 */
#include "sheet/card/text_layout.h"

#include <algorithm>
#include <cmath>

#include "sheet/card/measures.h"
#include "sheet/card/text_positions.h"
#include "toolkit/text.h"

namespace sorvel::sheet::card {
namespace {

// Byte offsets of every position of `s` and of its end.
std::vector<size_t> positionBytes(std::string_view s) {
  // Holds one entry more than there are positions, so entries k and k + 1 bound position k; an
  // empty string gives just {0}.
  std::vector<size_t> bytes;
  size_t i = 0;
  for (; i < s.size(); i += DecodeAt(s, i).second) bytes.push_back(i);
  bytes.push_back(i);
  return bytes;
}

// Where the rows of a label `shown` break at `width`: after the last white space that fits (the
// spaces themselves may hang past the edge), or inside a word too long for a row of its own.
std::vector<size_t> rowBreaks(std::string_view shown, const std::vector<size_t>& bytes, const std::vector<float>& stops,
                              float width) {
  // With stops 0, 10, 20, 30, 40, 50 for "ab cd" and a width of 35, the only break is 3, making
  // rows "ab " and "cd". Neither 0 nor the text's end is listed.
  const size_t n = bytes.size() - 1;
  auto spaceAt = [&](size_t k) { return unicode::IsSpace(DecodeAt(shown, bytes[k]).first); };
  std::vector<size_t> breaks;
  for (size_t start = 0;;) {
    // A row takes at least one position, however narrow the width; otherwise start might never
    // advance.
    size_t end = start + 1;
    while (end < n && stops[end + 1] - stops[start] <= width) ++end;
    while (end < n && spaceAt(end)) ++end;
    if (end >= n || start == n) break;
    size_t at = end;
    while (at > start + 1 && !spaceAt(at - 1)) --at;
    // No white space back to the row's start, so the word is cut where it stopped fitting.
    if (!spaceAt(at - 1)) at = end;
    breaks.push_back(at);
    start = at;
  }
  return breaks;
}

// Where a line's shown text begins, in bytes of the line: its label for items and bullets, the
// whole line for plain text.
size_t labelByte(const model::CardLine& line) {
  if (line.Kind == model::LineKind::Plain) return 0;
  // An empty label need not point into Text, so it is settled before the subtraction below, which
  // holds only for a view into Text.
  if (line.Label.empty()) return line.Text.size();
  return static_cast<size_t>(line.Label.data() - line.Text.data());
}

}  // namespace

CardTextLayout LayOutCardText(std::string_view text, float width, const toolkit::Theme& theme) {
  CardTextLayout layout;
  const float textHeight = toolkit::MeasureText(" ", RowTextSize, {}, theme).Height;
  layout.RowHeight = std::max(textHeight, RowMinHeight);
  layout.TextTop = (layout.RowHeight - textHeight) / 2;
  float y = 0;
  int64_t position = 0;
  for (const model::CardLine& line : model::ReadCardLines(text)) {
    LaidLine laid{.Kind = line.Kind, .Start = position, .FirstRow = layout.Rows.size(), .Y = y, .RightToLeft = false,
                  .Ring = {}, .Indent = 0, .Number = line.Number};
    const size_t labelAt = labelByte(line);
    laid.LabelStart = position + PositionCount(line.Text.substr(0, labelAt));
    laid.End = position + PositionCount(line.Text);
    const std::string_view shown = line.Text.substr(labelAt);
    laid.RightToLeft = toolkit::StartsRightToLeft(shown);
    const toolkit::TextStyle style = RowStyle(laid);
    // Plain lines show their leading white space as typed; list lines show it as steps.
    laid.Indent = line.Kind == model::LineKind::Plain ? 0 : std::min(line.Depth * IndentStep, width / 2);
    // Includes the indent, so it is both the label's offset from the line's starting edge and the
    // width that wrapping loses.
    const float marker = laid.Indent + MarkerWidth(line.Kind, line.Number, theme);
    laid.Ring = RingArea(y, layout.RowHeight);
    laid.Ring.X = laid.RightToLeft ? width - laid.Ring.Width - laid.Indent : laid.Indent;
    const std::vector<size_t> bytes = positionBytes(shown);
    std::vector<float> widths = toolkit::TextWidths(shown, RowTextSize, style, theme);
    // The breaks index widths by position, so there must be an entry for each position and the
    // end; missing ones repeat the last width.
    widths.resize(bytes.size(), widths.empty() ? 0 : widths.back());
    std::vector<size_t> breaks = rowBreaks(shown, bytes, widths, width - marker);
    // The closing break makes the last row, and gives an empty label one empty row for the caret.
    breaks.push_back(bytes.size() - 1);
    size_t from = 0;
    for (size_t to : breaks) {
      VisualRow row{.Begin = laid.LabelStart + static_cast<int64_t>(from),
                    .End = laid.LabelStart + static_cast<int64_t>(to),
                    .Line = layout.Lines.size(),
                    .X = marker,
                    .Y = y,
                    .Text = std::string(shown.substr(bytes[from], bytes[to] - bytes[from])),
                    .Stops = {},
                    .Width = widths[to] - widths[from]};
      // Each row is ordered on its own, in the way its line runs.
      row.Stops = toolkit::CaretStops(row.Text, RowTextSize, style, theme);
      row.Stops.resize(static_cast<size_t>(row.End - row.Begin + 1), row.Stops.empty() ? 0 : row.Stops.back());
      if (laid.RightToLeft) row.X = width - marker - row.Width;
      layout.Rows.push_back(std::move(row));
      y += layout.RowHeight + RowSpacing;
      from = to;
    }
    layout.Lines.push_back(laid);
    // Skips the line feed, a position of its own: in "ab\ncd" the first line spans 0 to 2 and the
    // second starts at 3.
    position = laid.End + 1;
  }
  layout.Height = std::max(0.0f, y - RowSpacing);
  return layout;
}

float MarkerWidth(model::LineKind kind, int64_t number, const toolkit::Theme& theme) {
  switch (kind) {
    case model::LineKind::Plain: return 0;
    case model::LineKind::Bullet: return toolkit::MeasureText(BulletPrefix, RowTextSize, {}, theme).Width;
    case model::LineKind::Numbered: return toolkit::MeasureText(NumberPrefix(number), RowTextSize, {}, theme).Width;
    case model::LineKind::Unticked:
    case model::LineKind::Ticked:
    case model::LineKind::Carried: break;
  }
  return CheckLabelX;
}

toolkit::TextStyle RowStyle(const LaidLine& line) {
  toolkit::TextStyle style;
  style.Direction = line.RightToLeft ? toolkit::TextDirection::RightToLeft : toolkit::TextDirection::LeftToRight;
  return style;
}

namespace {

// Steps back one from the first line that starts after pos; a pos before every line gets the
// first.
const LaidLine& lineAt(const CardTextLayout& layout, int64_t pos) {
  auto it = std::upper_bound(layout.Lines.begin(), layout.Lines.end(), pos,
                             [](int64_t p, const LaidLine& line) { return p < line.Start; });
  return it == layout.Lines.begin() ? layout.Lines.front() : *std::prev(it);
}

}  // namespace

size_t RowAt(const CardTextLayout& layout, int64_t pos) {
  const LaidLine& line = lineAt(layout, pos);
  // One past the line's last row, read from its neighbour in Lines; this needs lineAt to return a
  // reference into the vector, not a copy.
  const size_t last = &line == &layout.Lines.back() ? layout.Rows.size() : (&line + 1)->FirstRow;
  size_t row = line.FirstRow;
  while (row + 1 < last && layout.Rows[row + 1].Begin <= pos) ++row;
  return row;
}

toolkit::Point CaretPoint(const CardTextLayout& layout, int64_t pos) {
  const VisualRow& row = layout.Rows[RowAt(layout, pos)];
  // A position hidden in the marker lies before Begin, so its caret is shown at the label's start.
  const auto k = std::clamp<int64_t>(pos - row.Begin, 0, static_cast<int64_t>(row.Stops.size()) - 1);
  return {row.X + row.Stops[k], row.Y};
}

int64_t PositionInRow(const CardTextLayout& layout, size_t index, float x) {
  const VisualRow& row = layout.Rows[index];
  const bool wrapped = index + 1 < layout.Rows.size() && layout.Rows[index + 1].Line == row.Line;
  // The break position shows on the next row, so a wrapped row ends just before it.
  const auto last = static_cast<int64_t>(row.Stops.size()) - (wrapped ? 2 : 1);
  // Stops need not rise with k in right-to-left or mixed text, so each allowed one is compared; on
  // a tie the earlier position stays.
  int64_t best = 0;
  for (int64_t k = 1; k <= last; ++k) {
    if (std::abs(row.X + row.Stops[k] - x) < std::abs(row.X + row.Stops[best] - x)) best = k;
  }
  return row.Begin + best;
}

int64_t PositionAt(const CardTextLayout& layout, toolkit::Point at) {
  // Row tops lie one pitch apart from 0, so a point in the gap under a row picks that row, and
  // points beyond the text pick the first or last.
  const float pitch = layout.RowHeight + RowSpacing;
  const auto index = static_cast<size_t>(
      std::clamp<float>(std::floor(at.Y / pitch), 0, static_cast<float>(layout.Rows.size() - 1)));
  return PositionInRow(layout, index, at.X);
}

std::optional<size_t> RingAt(const CardTextLayout& layout, toolkit::Point at) {
  for (size_t i = 0; i < layout.Lines.size(); ++i) {
    const LaidLine& line = layout.Lines[i];
    // Ring is filled in for every line, so the kind decides which ones respond; carried items do
    // not.
    if (line.Kind != model::LineKind::Unticked && line.Kind != model::LineKind::Ticked) continue;
    // A little past the ring, so a quick tap near it still counts.
    const toolkit::Rect& ring = line.Ring;
    if (at.X >= ring.X - 3 && at.X < ring.X + ring.Width + 3 && at.Y >= ring.Y - 3 && at.Y < ring.Y + ring.Height + 3)
      return i;
  }
  return std::nullopt;
}

int64_t OutOfMarker(const CardTextLayout& layout, int64_t pos, int direction) {
  const LaidLine& line = lineAt(layout, pos);
  if (pos >= line.LabelStart || pos < line.Start) return pos;
  // Start - 1 is the End of the line before. The first line has none, so going back from its
  // marker also lands on its label.
  return direction < 0 && line.Start > 0 ? line.Start - 1 : line.LabelStart;
}

}  // namespace sorvel::sheet::card
