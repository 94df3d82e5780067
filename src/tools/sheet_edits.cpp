#include "tools/sheet_edits.h"

#include <algorithm>
#include <utility>

#include "sheet/card/measures.h"
#include "toolkit/text.h"

namespace sorvel::tools {
namespace {

// A pasted text's card grows with the text up to this many cells across and down; past that the
// card scrolls.
constexpr int MaxTextCardCells = 16;
// Where pasted text goes when the pointer is off the sheet, screen units: clear of the toolbar.
constexpr Point TextCardPlace{90, 90};

// One cell right and down, however the grid lies.
Point oneCell(const Canvas& c) { return {c.SnapUp(1), c.SnapUp(1)}; }

// The place that lands on the grid when the items move: their first card's corner, else theirs.
Point anchorOf(const model::Clip& clip) {
  for (const model::Day::Item& item : clip.Items) {
    if (const auto* card = std::get_if<model::Card>(&item)) return {card->Area.X, card->Area.Y};
  }
  return {clip.Bounds.X, clip.Bounds.Y};
}

std::string withLineFeeds(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') out += text[i];
    else if (i + 1 >= text.size() || text[i + 1] != '\n') out += '\n';
  }
  return out;
}

void pasteSelected(Canvas& c, const model::Clip& clip, Point by, const dates::DateTime& now) {
  c.SetSelection(model::PasteItems(c.Day(), clip, by, now));
  c.Refresh();
}

}  // namespace

void SelectAll(Canvas& c) {
  c.SetSelection(model::AllItems(c.Day()));
  c.Refresh();
}

bool ClearSelection(Canvas& c) {
  if (c.Selection().empty()) return false;
  c.SetSelection({});
  c.Refresh();
  return true;
}

void DeleteSelection(Canvas& c) {
  if (c.Selection().empty()) return;
  model::RemoveItems(c.Day(), c.Selection());
  c.Refresh();
}

void NudgeSelection(Canvas& c, int cellsX, int cellsY) {
  const model::Day& day = c.Day();
  const auto bounds = model::ItemsBounds(day, c.Selection());
  if (!bounds) return;
  Point from{bounds->X, bounds->Y};
  const auto card = std::ranges::find_if(c.Selection(), [&](model::ItemKey key) { return day.FindCard(key); });
  if (card != c.Selection().end()) from = {day.FindCard(*card)->Area.X, day.FindCard(*card)->Area.Y};
  auto step = [&](float v, int cells) {
    return cells > 0 ? c.SnapUp(v + 1) - v : cells < 0 ? c.Snap(v - 1) - v : 0;
  };
  model::MoveItems(c.Day(), c.Selection(), {step(from.X, cellsX), step(from.Y, cellsY)});
  c.Refresh();
}

void SheetClipboard::Copy(Canvas& c) {
  if (c.Selection().empty()) return;
  clip_ = model::CopyItems(c.Day(), c.Selection());
  text_ = model::ClipText(clip_);
  toolkit::SetClipboardText(text_);
}

void SheetClipboard::Cut(Canvas& c) {
  Copy(c);
  DeleteSelection(c);
}

void SheetClipboard::Paste(Canvas& c, const dates::DateTime& now) {
  const auto pointer = c.PointerPosition();
  const std::string text = toolkit::ClipboardText();
  if (!clip_.Empty() && text == text_) {
    Point by = oneCell(c);
    if (pointer) {
      const Point at = c.ScreenToWorld(*pointer), from = anchorOf(clip_);
      by = {c.Snap(at.X - from.X), c.Snap(at.Y - from.Y)};
    }
    pasteSelected(c, clip_, by, now);
    return;
  }
  if (text.empty()) return;
  const Point at = c.ScreenToWorld(pointer.value_or(TextCardPlace));
  model::Day& day = c.Day();
  c.SetSelection({day.AddCard(TextCard(c, text, {c.Snap(at.X), c.Snap(at.Y)}, now))});
  c.Refresh();
}

void SheetClipboard::Duplicate(Canvas& c, const dates::DateTime& now) {
  const model::Clip selected = model::CopyItems(c.Day(), c.Selection());
  if (!selected.Empty()) pasteSelected(c, selected, oneCell(c), now);
}

model::Card TextCard(Canvas& c, std::string text, Point at, const dates::DateTime& now) {
  text = withLineFeeds(std::move(text));
  const float cell = c.SnapUp(1);
  const float rowHeight = toolkit::MeasureText(" ", sheet::card::RowTextSize, {}).Height + sheet::card::RowSpacing;
  const float most = MaxTextCardCells * cell - 2 * sheet::card::CardPadding;
  // Only the rows that can show count, so a pasted book costs no more than a page.
  float width = 0, height = 0;
  for (size_t from = 0; from <= text.size() && height < most;) {
    size_t end = std::min(text.find('\n', from), text.size());
    width = std::max(width, toolkit::MeasureText(std::string_view(text).substr(from, end - from), sheet::card::RowTextSize, {}).Width);
    height += rowHeight;
    from = end + 1;
  }
  auto cells = [&](float inner) { return std::clamp(c.SnapUp(inner + 2 * sheet::card::CardPadding), cell, MaxTextCardCells * cell); };
  return {c.Day().NewCardID(), std::move(text), {at.X, at.Y, cells(width), cells(height)}, 0, now};
}

}  // namespace sorvel::tools
