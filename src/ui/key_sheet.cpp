#include "ui/key_sheet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "theme/palette.h"
#include "toolkit/shapes.h"
#include "toolkit/text.h"
#include "toolkit/window.h"
#include "ui/key_guide.h"

namespace sorvel::ui {
namespace {

using toolkit::Extent;
using toolkit::Point;
using toolkit::Rect;

constexpr std::string_view SheetTitle = "Keys and gestures";
// Room kept between the panel and the window's edges, and inside the panel.
constexpr float Margin = 10;
constexpr float Inset = 12;
constexpr float ColumnGap = 18;
constexpr float KeysGap = 8;
// Text sizes tried, largest first, until the guide fits; below the smallest a first window's sheet
// is hard to read, so it scrolls instead.
constexpr float LargestText = 13;
constexpr float SmallestText = 11;
constexpr int MostColumns = 3;
// A column's width at most, in text sizes.
constexpr float ReadableColumn = 48;
// Widths are measured once at this size and scaled: text widths grow with the size.
constexpr float MeasuredAt = 10;

constexpr toolkit::Color Backdrop{0, 0, 0, 110};
constexpr toolkit::TextStyle KeysStyle{.Bold = true};
constexpr toolkit::TextStyle PlainStyle{};

// Word widths at MeasuredAt, by style.
class Widths {
 public:
  float Of(std::string_view word, bool bold) {
    auto& cache = bold ? bold_ : plain_;
    auto [it, added] = cache.try_emplace(std::string(word), 0.f);
    if (added) it->second = toolkit::MeasureText(word, MeasuredAt, bold ? KeysStyle : PlainStyle).Width;
    return it->second;
  }

 private:
  std::unordered_map<std::string, float> plain_, bold_;
};

// Greedy word wrap at `width`; a word wider than the room gets a row of its own.
std::vector<std::string> wrap(std::string_view text, float width, float size, bool bold, Widths& widths) {
  const float scale = size / MeasuredAt;
  const float space = widths.Of(" ", bold) * scale;
  std::vector<std::string> rows;
  float used = 0;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    const float w = widths.Of(word, bold) * scale;
    if (rows.empty() || used + space + w > width) {
      rows.emplace_back(word);
      used = w;
    } else {
      rows.back() += ' ';
      rows.back() += word;
      used += space + w;
    }
    at = end + 1;
  }
  return rows;
}

// One group or entry as rows, ready to be put into a column.
struct Block {
  std::vector<KeySheet::Text> Texts;  // origins relative to the block's top-left
  float Height = 0;
  bool Heading = false;
};

struct Fit {
  std::vector<KeySheet::Text> Texts;
  Extent Size;
};

// The guide in `columns` columns of text at `size`, or nothing when it is taller than `room`.
std::optional<Fit> fitGuide(Extent room, float size, int columns, Widths& widths) {
  const float line = std::ceil(size * 1.3f);
  const float titleLine = std::ceil((size + 3) * 1.35f);
  // No wider than lines are easily read across.
  const float columnWidth = std::min((room.Width - (columns - 1) * ColumnGap) / columns, size * ReadableColumn);
  const float scale = size / MeasuredAt;
  float keysWidth = 0;
  for (const KeyEntry& entry : KeyGuide()) keysWidth = std::max(keysWidth, widths.Of(entry.Keys, true) * scale);
  keysWidth = std::min(keysWidth, columnWidth * 0.36f);
  const float actionWidth = columnWidth - keysWidth - KeysGap;
  if (actionWidth < size * 4) return std::nullopt;

  std::vector<Block> blocks;
  for (KeyGroup group : KeyGroups()) {
    Block heading{{{std::string(GroupTitle(group)), {0, 0}, size + 1, KeySheet::Text::Heading}}, line + 2, true};
    blocks.push_back(std::move(heading));
    for (const KeyEntry& entry : KeyGuide()) {
      if (entry.Group != group) continue;
      Block block;
      const auto keys = wrap(entry.Keys, keysWidth, size, true, widths);
      const auto action = wrap(entry.Action, actionWidth, size, false, widths);
      for (size_t i = 0; i < keys.size(); ++i)
        block.Texts.push_back({keys[i], {0, i * line}, size, KeySheet::Text::Keys});
      for (size_t i = 0; i < action.size(); ++i)
        block.Texts.push_back({action[i], {keysWidth + KeysGap, i * line}, size, KeySheet::Text::Action});
      block.Height = std::max(keys.size(), action.size()) * line;
      blocks.push_back(std::move(block));
    }
  }

  Fit fit{{{std::string(SheetTitle), {0, 0}, size + 3, KeySheet::Text::Title}}, {}};
  const float top = titleLine + line / 2;
  const float groupGap = line / 2;
  int column = 0;
  float y = top, tallest = top;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& block = blocks[i];
    // A heading starts a column of its own when its first entry would not fit under it.
    const float needed = block.Heading && i + 1 < blocks.size() ? block.Height + blocks[i + 1].Height : block.Height;
    const float gap = block.Heading && y > top ? groupGap : 0;
    if (y + gap + needed > room.Height && y > top) {
      if (++column == columns) return std::nullopt;
      y = top;
    } else {
      y += gap;
    }
    if (y + block.Height > room.Height) return std::nullopt;
    const float x = column * (columnWidth + ColumnGap);
    for (KeySheet::Text text : block.Texts) {
      text.Origin = text.Origin + Point{x, y};
      fit.Texts.push_back(std::move(text));
    }
    y += block.Height;
    tallest = std::max(tallest, y);
  }
  fit.Size = {(column + 1) * columnWidth + column * ColumnGap, tallest};
  return fit;
}

void setColor(cairo_t* cr, toolkit::Color c) {
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
}

}  // namespace

KeySheet::KeySheet() { Hide(); }

void KeySheet::Toggle(toolkit::Window& window) {
  if (IsOpen()) return Close();
  focusedBefore_ = window.Focused();
  Show();
  // Layouts leave hidden objects as they were: the parent sizes the sheet to the window now.
  if (SceneObject* parent = Parent()) parent->Refresh();
  window.Focus(shared_from_this());
}

void KeySheet::Close() {
  if (!IsOpen()) return;
  Hide();
  toolkit::Window* window = GetWindow();
  if (!window) return;
  if (auto before = focusedBefore_.lock(); before && before->GetWindow() == window) window->Focus(before);
  else if (window->Focused().get() == this) window->Unfocus();
}

void KeySheet::FocusLost() {
  // Something else took the keys (a click elsewhere cannot, the sheet covers everything).
  focusedBefore_.reset();
  Hide();
}

bool KeySheet::TypedKey(const toolkit::KeyEvent& event) {
  if (event.Mods == toolkit::ModNone && (event.Name == toolkit::keys::Escape || event.Name == "F1")) {
    Close();
    return true;
  }
  if (event.Mods == toolkit::ModNone) {
    namespace keys = toolkit::keys;
    const float page = std::max(panel_.Height - 2 * Inset, 1.f), step = 20;
    const std::string_view key = event.Name;
    const float by = key == keys::Up ? -step : key == keys::Down ? step : key == keys::PageUp ? -page
                   : key == keys::PageDown ? page : 0;
    if (by != 0) scrollTo(scroll_ + by);
  }
  // Keys that act on what lies behind stay there: plain keys stop here, shortcuts go on.
  return !(event.Mods & (toolkit::ModControl | toolkit::ModAlt | toolkit::ModSuper));
}

void KeySheet::scrollTo(float offset) {
  const float to = std::clamp(offset, 0.f, overflow_);
  if (to == scroll_) return;
  scroll_ = to;
  Invalidate();
}

void KeySheet::OnResized() { layOut(); }

void KeySheet::layOut() {
  texts_.clear();
  const Extent room{Size().Width - 2 * (Margin + Inset), Size().Height - 2 * (Margin + Inset)};
  if (room.Width <= 0 || room.Height <= 0) return;
  Widths widths;
  std::optional<Fit> fit;
  for (float size = LargestText; size >= SmallestText && !fit; size -= 0.5f) {
    for (int columns = 1; columns <= MostColumns && !fit; ++columns) fit = fitGuide(room, size, columns, widths);
  }
  overflow_ = 0;
  if (!fit) {
    // Too small a window even for the smallest text: one column, scrolled.
    fit = fitGuide({room.Width, std::numeric_limits<float>::max()}, SmallestText, 1, widths);
    if (!fit) return;
    overflow_ = fit->Size.Height - room.Height;
    fit->Size.Height = room.Height;
  }
  scroll_ = std::min(scroll_, overflow_);
  const Extent panel{fit->Size.Width + 2 * Inset, fit->Size.Height + 2 * Inset};
  panel_ = {std::round((Size().Width - panel.Width) / 2), std::round((Size().Height - panel.Height) / 2), panel.Width,
            panel.Height};
  for (Text& text : fit->Texts) {
    text.Origin = text.Origin + Point{panel_.X + Inset, panel_.Y + Inset};
    texts_.push_back(std::move(text));
  }
}

void KeySheet::Paint(cairo_t* cr) const {
  setColor(cr, Backdrop);
  cairo_rectangle(cr, 0, 0, Size().Width, Size().Height);
  cairo_fill(cr);
  toolkit::RoundedRectPath(cr, panel_.X, panel_.Y, panel_.Width, panel_.Height, 10);
  setColor(cr, theme::CardBg);
  cairo_fill_preserve(cr);
  setColor(cr, theme::CardEdge);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  if (overflow_ > 0) {
    cairo_rectangle(cr, panel_.X, panel_.Y + 1, panel_.Width, panel_.Height - 2);
    cairo_clip(cr);
    cairo_translate(cr, 0, -scroll_);
  }
  for (const Text& text : texts_) {
    const bool bold = text.Kind != Text::Action;
    const toolkit::Color color = text.Kind == Text::Heading ? theme::CardTurquoise
                                 : text.Kind == Text::Action ? theme::InkLightGrey
                                                             : theme::InkWhite;
    toolkit::DrawText(cr, text.Content, text.Size, bold ? KeysStyle : PlainStyle, color, text.Origin);
  }
}

void KeySheet::Scrolled(const toolkit::ScrollEvent& event) { scrollTo(scroll_ - event.DY); }

std::shared_ptr<KeySheet> NewKeySheet() { return std::make_shared<KeySheet>(); }

}  // namespace sorvel::ui
