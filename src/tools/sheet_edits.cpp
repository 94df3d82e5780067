#include "tools/sheet_edits.h"

#include <algorithm>
#include <utility>

#include "sheet/card/edits.h"
#include "sheet/picture/intake.h"
#include "system/wall_clock.h"
#include "toolkit/app.h"
#include "toolkit/text.h"

namespace sorvel::tools {
namespace {

// Where pasted text goes when the pointer is off the sheet, screen units: clear of the toolbar.
constexpr Point TextCardPlace{90, 90};
// Where a pasted picture's middle goes then: about the middle of a window's sheet.
constexpr Point PicturePlace{400, 300};

// One cell right and down, however the grid lies.
Point oneCell(const Context& c) { return {c.SnapUp(1), c.SnapUp(1)}; }

// The place that lands on the grid when the items move: their first card's corner, else theirs.
Point anchorOf(const sheet::Clip& clip) {
  return sheet::card::FirstCardCorner(clip.Items).value_or(Point{clip.Bounds.X, clip.Bounds.Y});
}

void pasteSelected(Context& c, const sheet::Clip& clip, Point by, const dates::DateTime& now) {
  c.SetSelection(sheet::PasteItems(c.Day(), clip, by, now));
  c.Refresh();
}

// `text` as a new card at `screenAt` sized to it, selected.
void pasteTextCard(Context& c, const std::string& text, Point screenAt, const dates::DateTime& now) {
  const Point at = c.ScreenToWorld(screenAt);
  model::Day& day = c.Day();
  model::Card card = sheet::card::TextCard(day.NewCardID(), text, {c.Snap(at.X), c.Snap(at.Y)}, c.SnapUp(1), now);
  card.ColorIndex = c.Style().CardColor;
  c.SetSelection({day.AddCard(std::move(card))});
  c.Refresh();
}

}  // namespace

std::vector<std::string> DropImageFiles(Context& c, Point at, const std::vector<std::string>& paths,
                                        const dates::DateTime& now) {
  std::vector<std::string> refused;
  model::ItemKeys added;
  Point centre = c.ScreenToWorld(at);
  // However many files, one undo takes them all back.
  c.Day().BeginStep();
  for (const std::string& path : paths) {
    auto key = sheet::picture::PutImageFile(c.Day(), path, centre, now);
    if (!key) {
      refused.push_back(std::move(key.error()));
      continue;
    }
    added.insert(*key);
    centre += oneCell(c);
  }
  c.Day().EndStep();
  if (!added.empty()) c.SetSelection(std::move(added));
  c.Refresh();
  return refused;
}

void PastePrimarySelection(Context& c, Point at) {
  const std::string text = toolkit::PrimarySelectionText();
  if (!text.empty()) pasteTextCard(c, text, at, dates::DateTime::At(system::Now()));
}

void SelectAll(Context& c) {
  c.SetSelection(sheet::AllItems(c.Day()));
  c.Refresh();
}

bool ClearSelection(Context& c) {
  if (c.Selection().empty()) return false;
  c.SetSelection({});
  c.Refresh();
  return true;
}

void DeleteSelection(Context& c) {
  if (c.Selection().empty()) return;
  sheet::RemoveItems(c.Day(), c.Selection());
  c.Refresh();
}

void NudgeSelection(Context& c, int cellsX, int cellsY) {
  const model::Day& day = c.Day();
  const auto bounds = sheet::ItemsBounds(day, c.Selection());
  if (!bounds) return;
  Point from{bounds->X, bounds->Y};
  const auto card = std::ranges::find_if(c.Selection(), [&](model::ItemKey key) { return day.FindCard(key); });
  if (card != c.Selection().end()) from = {day.FindCard(*card)->Area.X, day.FindCard(*card)->Area.Y};
  auto step = [&](float v, int cells) {
    return cells > 0 ? c.SnapUp(v + 1) - v : cells < 0 ? c.Snap(v - 1) - v : 0;
  };
  sheet::MoveItems(c.Day(), c.Selection(), {step(from.X, cellsX), step(from.Y, cellsY)});
  c.Refresh();
}

void SheetClipboard::Copy(Context& c) {
  if (c.Selection().empty()) return;
  clip_ = sheet::CopyItems(c.Day(), c.Selection());
  text_ = sheet::card::CardsText(clip_.Items);
  toolkit::SetClipboardText(text_);
}

void SheetClipboard::Cut(Context& c) {
  Copy(c);
  DeleteSelection(c);
}

std::optional<std::string> SheetClipboard::Paste(Context& c, const dates::DateTime& now) {
  const auto pointer = c.PointerPosition();
  const std::string text = toolkit::ClipboardText();
  const auto pasteClip = [&] {
    Point by = oneCell(c);
    if (pointer) {
      const Point at = c.ScreenToWorld(*pointer), from = anchorOf(clip_);
      by = {c.Snap(at.X - from.X), c.Snap(at.Y - from.Y)};
    }
    pasteSelected(c, clip_, by, now);
  };
  // Items without cards leave no text to tell whether another program took the clipboard since:
  // an image it put there comes first.
  const bool ours = !clip_.Empty() && text == text_;
  if (ours && !text_.empty()) {
    pasteClip();
    return std::nullopt;
  }
  static constexpr std::string_view imageTypes[] = {"image/png", "image/jpeg"};
  const auto image = toolkit::ClipboardImage(imageTypes);
  if (image && *image) {
    const Point at = c.ScreenToWorld(pointer.value_or(PicturePlace));
    auto key = sheet::picture::PutImage(c.Day(), (*image)->Bytes, "the clipboard's image", at, now);
    if (!key) return std::move(key.error());
    c.SetSelection({*key});
    c.Refresh();
    return std::nullopt;
  }
  if (ours) {
    pasteClip();
  } else if (!text.empty()) {
    pasteTextCard(c, text, pointer.value_or(TextCardPlace), now);
  } else if (!image) {
    return "Cannot paste the clipboard's image: " + image.error();
  }
  return std::nullopt;
}

void SheetClipboard::Duplicate(Context& c, const dates::DateTime& now) {
  const sheet::Clip selected = sheet::CopyItems(c.Day(), c.Selection());
  if (!selected.Empty()) pasteSelected(c, selected, oneCell(c), now);
}

}  // namespace sorvel::tools
