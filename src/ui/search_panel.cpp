#include "ui/search_panel.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "sheet/card/measures.h"
#include "sheet/card/painter.h"
#include "sheet/card/text_layout.h"
#include "theme/palette.h"
#include "toolkit/app.h"
#include "toolkit/shapes.h"
#include "toolkit/text.h"
#include "ui/fitted_text.h"
#include "unicode/utf8.h"

namespace sorvel::ui {
namespace {

constexpr float PadX = 12;
constexpr float PadY = 8;
constexpr float Gap = 4;
constexpr float RowPad = 3;
constexpr float DateGap = 10;
constexpr toolkit::Color QueryColor = theme::InkWhite;
constexpr toolkit::Color HintColor = theme::InkLightGrey;
constexpr toolkit::Color MarkColor = theme::SelectionBlue;
constexpr toolkit::Color ChosenColor{255, 255, 255, 40};
constexpr std::string_view Ellipsis = "…";
// Text kept before the first mark when a row is too wide to show whole.
constexpr size_t LeadKept = 12;

// Measured on fixed letters, one tall and one with a tail, so the line keeps its height while the
// query is empty.
float lineHeight() { return toolkit::MeasureText("Ag", SearchPanel::TextSize, {}).Height; }
float rowHeight() { return lineHeight() + 2 * RowPad; }
float widthOf(std::string_view text) { return toolkit::MeasureText(text, SearchPanel::TextSize, {}).Width; }

// Code points of a long row kept from a little before its first mark: far more than a row of the
// panel shows, so a row of any length costs as much to fit as a row of this many.
constexpr size_t KeptPoints = 400;

struct Piece {
  std::string Text;
  bool Marked = false;
};

// The part of a row that its line in the panel shows from: the text after its marker, the marks
// that fall in it, and whether text was left out before or after it.
struct Label {
  std::string Text;
  std::vector<search::Mark> Marks;
  bool CutBefore = false;
  bool CutAfter = false;
};

// The byte `count` code points after `at`, or the text's end.
size_t pointsAfter(std::string_view text, size_t at, size_t count) {
  for (; at < text.size() && count > 0; --count) at += unicode::Decode(text, at).Length;
  return at;
}

// The byte `count` code points before `at`, or the text's start.
size_t pointsBefore(std::string_view text, size_t at, size_t count) {
  for (; at > 0 && count > 0; --count) {
    do --at;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
  }
  return at;
}

// The text of a hit's row after its marker; a row longer than KeptPoints is cut to that many code
// points, from LeadKept before its first mark when more lead up to it.
Label labelOf(const search::Hit& hit) {
  std::string_view row = std::string_view(hit.Row).substr(std::min(hit.LabelBegin, hit.Row.size()));
  size_t from = hit.Row.size() - row.size();
  Label label;
  if (pointsAfter(row, 0, KeptPoints) < row.size()) {
    const size_t firstMark = hit.Marks.empty() ? 0 : std::max(hit.Marks.front().Begin, from) - from;
    const size_t start = pointsBefore(row, firstMark, LeadKept);
    const size_t end = pointsAfter(row, start, KeptPoints);
    label.CutBefore = start > 0;
    label.CutAfter = end < row.size();
    row = row.substr(start, end - start);
    from += start;
  }
  label.Text = std::string(row);
  for (const search::Mark& mark : hit.Marks) {
    if (mark.End > from && mark.Begin < from + row.size())
      label.Marks.push_back({std::max(mark.Begin, from) - from, std::min(mark.End, from + row.size()) - from});
  }
  return label;
}

// The label cut into plain and marked pieces that fit `width`: a label too wide loses the start of
// a long lead before its first mark, then whatever does not fit at its end.
std::vector<Piece> fittedPieces(const Label& label, float width) {
  std::string_view row = label.Text;
  std::vector<search::Mark> marks = label.Marks;
  std::vector<Piece> pieces;
  if (label.CutBefore) {
    pieces.push_back({std::string(Ellipsis), false});
  } else if (!label.CutAfter && widthOf(row) > width && !marks.empty()) {
    const std::vector<size_t> starts = CodePointStarts(row.substr(0, marks.front().Begin));
    if (starts.size() - 1 > LeadKept) {
      const size_t cut = starts[starts.size() - 1 - LeadKept];
      pieces.push_back({std::string(Ellipsis), false});
      row.remove_prefix(cut);
      for (search::Mark& mark : marks) mark = {mark.Begin - cut, mark.End - cut};
    }
  }
  size_t at = 0;
  for (const search::Mark& mark : marks) {
    if (mark.Begin > at) pieces.push_back({std::string(row.substr(at, mark.Begin - at)), false});
    pieces.push_back({std::string(row.substr(mark.Begin, mark.End - mark.Begin)), true});
    at = mark.End;
  }
  if (at < row.size()) pieces.push_back({std::string(row.substr(at)), false});

  float used = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const float piece = widthOf(pieces[i].Text);
    if (used + piece <= width) {
      used += piece;
      continue;
    }
    pieces[i].Text.resize(
        FittingPrefix(pieces[i].Text, std::max(0.0f, width - used - widthOf(Ellipsis)), SearchPanel::TextSize));
    pieces.resize(i + 1);
    pieces.push_back({std::string(Ellipsis), false});
    return pieces;
  }
  if (label.CutAfter) pieces.push_back({std::string(Ellipsis), false});
  return pieces;
}

// A list row's nesting and marker as its card draws them, scaled to the panel's text; the width
// they take.
float paintMarker(cairo_t* cr, const search::Hit& hit, float x, float rowHeight) {
  if (hit.Kind == model::LineKind::Plain) return 0;
  const float scale = SearchPanel::TextSize / sheet::card::RowTextSize;
  const float indent = static_cast<float>(hit.Depth) * sheet::card::IndentStep * scale;
  cairo_save(cr);
  cairo_translate(cr, x + indent, 0);
  cairo_scale(cr, scale, scale);
  sheet::card::PaintMarker(cr, hit.Kind, hit.Number, 0, 0, rowHeight / scale, RowPad / scale, {},
                           toolkit::CurrentTheme());
  cairo_restore(cr);
  return indent + sheet::card::MarkerWidth(hit.Kind, hit.Number, toolkit::CurrentTheme()) * scale;
}

// One row found: its day, then its text with the query marked, fitted to the row's width; a list
// row with its marker, as its card shows it.
class hitRow : public toolkit::SceneObject {
 public:
  void Set(const search::Hit* hit, bool chosen) {
    hit_ = hit ? std::optional(*hit) : std::nullopt;
    // The row's text after its marker, made once here rather than at every paint.
    if (hit) label_ = labelOf(*hit);
    chosen_ = chosen;
    Refresh();
  }

  void Paint(cairo_t* cr) const override {
    if (!hit_) return;
    const toolkit::Extent size = Size();
    if (chosen_) fillRounded(cr, {0, 0, size.Width, size.Height}, ChosenColor);
    const float text = RowPad;
    toolkit::DrawText(cr, hit_->Day, SearchPanel::TextSize, {}, HintColor, {PadX / 2, text});
    float x = PadX / 2 + widthOf(hit_->Day) + DateGap;
    x += paintMarker(cr, *hit_, x, size.Height);
    for (const Piece& piece : fittedPieces(label_, size.Width - x - PadX / 2)) {
      const float width = widthOf(piece.Text);
      if (piece.Marked) fillRounded(cr, {x - 1, 1, width + 2, size.Height - 2}, MarkColor);
      toolkit::DrawText(cr, piece.Text, SearchPanel::TextSize, {}, QueryColor, {x, text});
      x += width;
    }
  }

 private:
  static void fillRounded(cairo_t* cr, toolkit::Rect area, toolkit::Color color) {
    toolkit::RoundedRectPath(cr, area.X, area.Y, area.Width, area.Height, 4);
    cairo_set_source_rgba(cr, color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0);
    cairo_fill(cr);
  }

  std::optional<search::Hit> hit_;
  Label label_;
  bool chosen_ = false;
};

std::shared_ptr<toolkit::TextShape> textShape(toolkit::Color color) { return NewPanelText("", color, SearchPanel::TextSize); }

}  // namespace

class searchPanelView : public toolkit::WidgetView {
 public:
  explicit searchPanelView(SearchPanel& panel)
      : m(panel),
        box_(panel.newBox()),
        query_(textShape(QueryColor)),
        caret_(std::make_shared<toolkit::LineShape>(QueryColor, 1.5f)),
        status_(textShape(HintColor)) {
    for (auto& row : rows_) row = std::make_shared<hitRow>();
  }

  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override {
    std::vector<std::shared_ptr<toolkit::SceneObject>> objects{box_, query_, caret_, status_};
    objects.insert(objects.end(), rows_.begin(), rows_.end());
    return objects;
  }

  void Layout(toolkit::Extent size) override {
    const float line = lineHeight();
    box_->Move({0, 0});
    box_->Resize(size);
    const float queryWidth = widthOf(m.query_);
    query_->Move({PadX, PadY});
    query_->Resize({std::min(queryWidth, size.Width - 2 * PadX), line});
    // A query wider than the panel is held to the inner width, which keeps the caret at the right
    // edge instead of outside the box.
    const float caretX = PadX + std::min(queryWidth, size.Width - 2 * PadX) + 1;
    caret_->SetPoints({caretX, PadY + 1}, {caretX, PadY + line - 1});
    status_->Move({PadX, PadY + line + Gap});
    status_->Resize({size.Width - 2 * PadX, line});
    float y = PadY + 2 * line + 2 * Gap;
    // Rows without a hit are placed as well; they lie below the height MinSize asks for, and hitAt
    // leaves them out by counting only shown rows.
    for (const auto& row : rows_) {
      row->Move({PadX / 2, y});
      row->Resize({size.Width - PadX, rowHeight()});
      y += rowHeight();
    }
  }

  toolkit::Extent MinSize() const override {
    // Must add up to what Layout uses, plus the bottom padding. With a line of 16 a row is 22
    // high: 56 without hits, 232 with eight.
    return {SearchPanel::MaxWidth, 2 * PadY + 2 * lineHeight() + 2 * Gap + static_cast<float>(shownRows()) * rowHeight()};
  }

  void Refresh() override {
    query_->SetText(m.query_);
    status_->SetText(m.StatusLine());
    for (size_t i = 0; i < rows_.size(); ++i) {
      const size_t hit = m.firstShown_ + i;
      const bool shown = hit < m.found_.Hits.size();
      rows_[i]->Set(shown ? &m.found_.Hits[hit] : nullptr, shown && hit == m.chosen_);
    }
    query_->Refresh();
    status_->Refresh();
    box_->Refresh();
    // The caret and the query's width follow the text, so they are laid out anew even when the
    // panel's size is unchanged.
    Layout(m.Size());
    caret_->Refresh();
  }

  // The row under a point of the panel, if any.
  std::optional<size_t> hitAt(toolkit::Point point) const {
    // Gives an index into all hits, not a place on the screen. The lower edge is excluded, so a
    // point on the border of two rows belongs to one.
    for (size_t i = 0; i < shownRows(); ++i) {
      const auto& row = rows_[i];
      if (point.Y >= row->Position().Y && point.Y < row->Position().Y + row->Size().Height) return m.firstShown_ + i;
    }
    return std::nullopt;
  }

 private:
  size_t shownRows() const {
    // The inner minimum keeps the unsigned subtraction from wrapping when the first row lies past
    // the end. Ten hits with the first shown at 5 leave 5 rows.
    return std::min<size_t>(SearchPanel::RowsShown, m.found_.Hits.size() - std::min(m.firstShown_, m.found_.Hits.size()));
  }

  SearchPanel& m;
  std::shared_ptr<toolkit::RectShape> box_;
  std::shared_ptr<toolkit::TextShape> query_;
  std::shared_ptr<toolkit::LineShape> caret_;
  std::shared_ptr<toolkit::TextShape> status_;
  std::array<std::shared_ptr<hitRow>, SearchPanel::RowsShown> rows_;
};

SearchPanel::SearchPanel(toolkit::Color color, Actions actions) : FramedPanel(color), actions_(std::move(actions)) {}

std::unique_ptr<toolkit::WidgetView> SearchPanel::CreateView() { return std::make_unique<searchPanelView>(*this); }

void SearchPanel::Open() {
  if (show() && actions_.Opened) actions_.Opened();
  takeFocus();
  Refresh();
  // The layer sizes the panel by its rows, which were not known while it was hidden.
  if (Parent()) Parent()->Refresh();
}

void SearchPanel::ShowFound(search::Found found, bool complete) {
  found_ = std::move(found);
  complete_ = complete;
  // The choice stays at its index while results grow, and moves up when they shrink: row 9 with 4
  // hits left becomes 3, and a first row of 5 becomes 3 too. No hits give 0 for both.
  chosen_ = std::min(chosen_, found_.Hits.empty() ? 0 : found_.Hits.size() - 1);
  firstShown_ = std::min(firstShown_, chosen_);
  Refresh();
  if (Parent()) Parent()->Refresh();
}

std::string SearchPanel::StatusLine() const {
  const std::string reading = complete_ ? "" : " (still reading days)";
  // The order matters: an empty query is answered before any count, and zero hits are final only
  // once all days are read. For a truncated result the count is that of the rows kept.
  if (query_.empty()) return "Type to search every day" + reading;
  const size_t count = found_.Hits.size();
  if (count == 0) return complete_ ? fmt::format("No card of any day holds \u201c{}\u201d", query_) : "Reading days\u2026";
  if (found_.Truncated) return fmt::format("The newest {} rows that hold it", count) + reading;
  return fmt::format("{} {}", count, count == 1 ? "row" : "rows") + reading;
}

void SearchPanel::setQuery(std::string query) {
  query_ = std::move(query);
  // Reset before the action runs, as it may call ShowFound right away, which keeps the chosen
  // index where it can.
  chosen_ = firstShown_ = 0;
  if (actions_.QueryChanged) actions_.QueryChanged(query_);
  Refresh();
}

void SearchPanel::choose(ptrdiff_t step) {
  if (found_.Hits.empty()) return;
  // Signed, so that a step up from row 0 gives -1 and is clamped, where size_t would wrap to a
  // huge index.
  const ptrdiff_t last = static_cast<ptrdiff_t>(found_.Hits.size()) - 1;
  chosen_ = static_cast<size_t>(std::clamp(static_cast<ptrdiff_t>(chosen_) + step, ptrdiff_t{0}, last));
  if (chosen_ < firstShown_) firstShown_ = chosen_;
  // Scrolls just far enough: with rows 0 to 7 in sight, a step to 8 makes 1 the first row.
  if (chosen_ >= firstShown_ + RowsShown) firstShown_ = chosen_ + 1 - RowsShown;
  Refresh();
}

void SearchPanel::pick(size_t row) {
  // Also covers Enter without results, where the chosen index is 0 and so is the number of hits.
  if (row >= found_.Hits.size()) return;
  chosen_ = row;
  // Kept apart: closing may hand the focus on, and the pick may replace the results.
  const search::Hit hit = found_.Hits[row];
  Close();
  if (actions_.Picked) actions_.Picked(hit);
}

void SearchPanel::TypedRune(char32_t character) {
  // Control characters and Delete never enter the query; the editing keys come through TypedKey.
  if (character < 0x20 || character == 0x7F) return;
  std::string query = query_;
  unicode::Append(query, character);
  setQuery(std::move(query));
}

bool SearchPanel::TypedKey(const toolkit::KeyEvent& event) {
  if (!toolkit::IsTextFieldKey(event)) return false;
  const std::string& key = event.Name;
  if (key == toolkit::keys::Escape) {
    Close();
  } else if (key == toolkit::keys::Return || key == toolkit::keys::KeypadEnter) {
    pick(chosen_);
  } else if (key == toolkit::keys::Up) {
    choose(-1);
  } else if (key == toolkit::keys::Down) {
    choose(+1);
  } else if (key == toolkit::keys::PageUp) {
    choose(-RowsShown);
  } else if (key == toolkit::keys::PageDown) {
    choose(+RowsShown);
  } else if (key == toolkit::keys::Backspace && !query_.empty()) {
    // Back to the start of the last code point.
    size_t cut = query_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(query_[cut]) & 0xC0) == 0x80) --cut;
    setQuery(query_.substr(0, cut));
  }
  return true;
}

void SearchPanel::Tapped(const toolkit::PointEvent& event) {
  // The cast holds because CreateView makes no other kind of view.
  if (auto row = static_cast<searchPanelView&>(View()).hitAt(event.Position)) pick(*row);
}

void SearchPanel::Scrolled(const toolkit::ScrollEvent& event) {
  const size_t rows = found_.Hits.size();
  if (rows <= RowsShown) return;
  // One row per event, however large DY is; a positive DY goes towards the first hit.
  const ptrdiff_t step = event.DY > 0 ? -1 : event.DY < 0 ? 1 : 0;
  firstShown_ = static_cast<size_t>(std::clamp(static_cast<ptrdiff_t>(firstShown_) + step, ptrdiff_t{0},
                                               static_cast<ptrdiff_t>(rows - RowsShown)));
  // The choice is pulled along, so Enter never goes to a row out of sight.
  chosen_ = std::clamp(chosen_, firstShown_, firstShown_ + RowsShown - 1);
  Refresh();
}

std::shared_ptr<SearchPanel> NewSearchPanel(toolkit::Color color, SearchPanel::Actions actions) {
  // Open calls shared_from_this, so the panel has to be owned by a shared_ptr.
  return std::make_shared<SearchPanel>(color, std::move(actions));
}

std::shared_ptr<toolkit::ObjectGroup> NewSearchLayer(const std::shared_ptr<SearchPanel>& panel) {
  // As wide as the window allows, as high as its rows need.
  return NewPanelLayer(panel, [](toolkit::Extent window, toolkit::Extent wanted) {
    const float width = std::max(std::min(SearchPanel::MaxWidth, window.Width - 2 * SearchPanel::SideMargin), 160.0f);
    return CentredAtTop(window, SearchPanel::Top, width, wanted.Height);
  });
}

}  // namespace sorvel::ui
