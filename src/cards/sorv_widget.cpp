/*
 * A caret-and-selection text editor over a card whose text lives in the day's record. Input
 * handlers turn points and keys into code-point positions; edits go through commit, which runs a
 * command of the day and then fits the card's height. The change comes back through Heard, which
 * moves caret and anchor and lays the rows out again. The steps after a command (growTo,
 * moveCaret) read the layout, so that report has to arrive before the command returns. Positions
 * count code points while the day's commands take byte offsets, hence the conversions before each
 * edit.
 */
#include "cards/sorv_widget.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "cards/caret_moves.h"
#include "model/card_text.h"
#include "sheet/card/growth.h"
#include "sheet/card/measures.h"
#include "sheet/card/painter.h"
#include "sheet/card/text_positions.h"
#include "theme/palette.h"
#include "toolkit/window.h"

namespace sorvel::cards {

// The card's measures, layout and painter are the sheet card's, shared with pictures of a day.
using namespace sheet::card;

namespace {

using namespace std::chrono_literals;

constexpr auto BlinkPeriod = 500ms;
using toolkit::MultiClickReach;
using toolkit::MultiClickTime;

// Line feeds of every convention become the card's own.
std::string withLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The carriage return of a "\r\n" pair is dropped, because its line feed is copied on the next
    // turn; a lone one becomes a line feed. So "a\r\nb\rc" gives "a\nb\nc", never longer than the
    // input, which is what the reserve counts on.
    if (text[i] != '\r') out.push_back(text[i]);
    else if (i + 1 >= text.size() || text[i + 1] != '\n') out.push_back('\n');
  }
  return out;
}


}  // namespace

// The card's background as the card painter draws it, with the selection's outline when selected.
class cardFace : public toolkit::RectShape {
 public:
  using RectShape::RectShape;
  void Paint(cairo_t* cr) const override {
    // Painted from the shape's own origin, with the radius and outline width that sorvView and
    // SetSelected put on it.
    PaintCardFace(cr, {0, 0, Size().Width, Size().Height}, CornerRadius(),
                  {.Fill = FillColor(), .Outline = StrokeColor(), .OutlineWidth = StrokeWidth()});
  }
};

// The rows inside the card's padding: drawn from the card's layout at the card's zoom.
class cardRows : public toolkit::SceneObject {
 public:
  explicit cardRows(const SorvWidget& card) : card(card) {}

  void Paint(cairo_t* cr) const override {
    cairo_save(cr);
    // From here on the drawing is in card units, the units of the layout, scrollY and room(); the
    // save and restore keep this scale from whatever is painted next.
    cairo_scale(cr, card.zoom(), card.zoom());
    RowsState state;
    state.ScrollY = card.scrollY;
    // The caret is handed over only in the visible half of its blink, and the selection only with
    // the focus, so an unfocused card paints neither.
    if (card.hasFocus && card.cursorVisible) state.Caret = card.cursorPos;
    if (card.hasFocus) std::tie(state.SelectionBegin, state.SelectionEnd) = card.Selection();
    PaintRows(cr, card.layout, state, card.room(), toolkit::CurrentTheme());
    cairo_restore(cr);
  }

  // The scroll bar sits in the right padding.
  toolkit::Rect PaintBounds() const override {
    const toolkit::Rect box = SceneObject::PaintBounds();
    // Half the zoomed padding is added on both sides. With a padding of 12 at zoom 2 the box
    // starts 12 further left and is 24 wider, so it also reaches 12 further right.
    return {box.X - CardPadding * card.zoom() / 2, box.Y, box.Width + CardPadding * card.zoom(), box.Height};
  }

  using SceneObject::Invalidate;

 private:
  // A plain reference back to the card that owns this object: a shared pointer here would make the
  // two keep each other alive. It must not be used once the card is gone.
  const SorvWidget& card;
};

// The card's view: the background and the rows, inset by the zoomed padding.
class sorvView : public toolkit::WidgetView {
 public:
  explicit sorvView(SorvWidget& card) : card(card) {}
  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override { return {card.container}; }
  void Layout(toolkit::Extent size) override {
    card.container->Move({0, 0});
    card.container->Resize(size);
    // The padding scales with the zoom, so the rows keep the same room in card units at whatever
    // scale the day is viewed.
    const float pad = CardPadding * card.zoom();
    card.bg->SetCornerRadius(CardCornerRadius * card.zoom());
    card.bg->Resize(size);
    card.rows->Move({pad, pad});
    // A card smaller than its two paddings gets rows of size zero rather than a negative size.
    card.rows->Resize({std::max(size.Width - 2 * pad, 0.0f), std::max(size.Height - 2 * pad, 0.0f)});
    // Comes after the rows are resized, since layOut measures the room from their size.
    card.layOut();
  }
  // Just the padding: the text sets no minimum, because rows that do not fit are scrolled.
  toolkit::Extent MinSize() const override { return {2 * CardPadding * card.zoom(), 2 * CardPadding * card.zoom()}; }
  // Nothing to do here: the card invalidates its rows and refreshes its background itself whenever
  // they change.
  void Refresh() override {}

 private:
  SorvWidget& card;
};

SorvWidget::SorvWidget(toolkit::Color background, std::shared_ptr<model::Day> day, model::ItemKey key)
    : day(std::move(day)), cardKey(key) {
  bg = std::make_shared<cardFace>(background);
  bg->SetCornerRadius(CardCornerRadius);
  bg->SetStrokeColor(toolkit::Transparent);
  bg->SetStrokeWidth(0);
  rows = std::make_shared<cardRows>(*this);
  container = std::make_shared<toolkit::ObjectGroup>(nullptr, std::vector<std::shared_ptr<toolkit::SceneObject>>{bg, rows});
  // Needs day, cardKey and rows in place, as it reads the text and measures the room. The line
  // after it counts on the layout holding at least one line, even for an empty text.
  RefreshContent();
  // Focused without a click, the card is written on at the end.
  cursorPos = anchorPos = layout.Lines.back().End;
}

SorvWidget::~SorvWidget() { StopBlink(); }

std::shared_ptr<SorvWidget> NewSorvWidget(toolkit::Color background, std::shared_ptr<model::Day> day, model::ItemKey key) {
  return std::make_shared<SorvWidget>(background, std::move(day), key);
}

// Gives an empty text when the day no longer has the card, so callers need no check of their own.
// The reference points into the day's record: take offsets and copies from it before running a
// command that changes it.
const std::string& SorvWidget::text() const {
  static const std::string gone;
  const model::Card* card = day->FindCard(cardKey);
  return card ? card->Text : gone;
}

void SorvWidget::startBlink() {
  if (cursorTicker) return;
  // The card holds the ticker and the ticker holds this callback, so a shared pointer here would
  // keep the card alive for good. shared_from_this also means the card must already be owned by a
  // shared pointer, which rules out a call from the constructor.
  std::weak_ptr<SorvWidget> self = std::static_pointer_cast<SorvWidget>(shared_from_this());
  cursorTicker = toolkit::Every(BlinkPeriod, [self] {
    if (auto card = self.lock()) card->blinkTick();
  });
}

void SorvWidget::StopBlink() {
  if (cursorTicker) {
    cursorTicker->Stop();
    // Cleared as well as stopped, because startBlink does nothing while a ticker is set.
    cursorTicker.reset();
  }
}

void SorvWidget::blinkTick() {
  if (!hasFocus) return;
  cursorVisible = !cursorVisible;
  rows->Invalidate();
}

// The rows' size is in zoomed units: 300 wide at zoom 1.5 is a room of 200. zoom() falls back to 1
// for a scale that is not positive, so the division never meets a zero.
toolkit::Extent SorvWidget::room() const {
  const toolkit::Extent size = rows->Size();
  return {size.Width / zoom(), size.Height / zoom()};
}

void SorvWidget::layOut() {
  const float width = room().Width;
  // Rows wrap by width alone, so a new height keeps the layout and at most pulls the scroll back.
  // A zoom that scales card and padding alike leaves this width as it was, apart from rounding,
  // which costs no more than another layout.
  if (width != laidWidth) return RefreshContent();
  // A card that grew needs no more scrolling to show its caret.
  const float scrolled = std::clamp(scrollY, 0.0f, std::max(0.0f, layout.Height - room().Height));
  if (scrolled != scrollY) {
    scrollY = scrolled;
    rows->Invalidate();
  }
}

void SorvWidget::RefreshContent() {
  // Remembered so that layOut can tell whether the width changed and rowsHeight whether this
  // layout can answer for a given width.
  laidWidth = room().Width;
  layout = LayOutCardText(text(), laidWidth, toolkit::CurrentTheme());
  // The text may have become shorter than the old positions: with the caret at 8 and four
  // characters left, it goes to 4. The clamps need the new layout, so they follow it.
  cursorPos = std::clamp<int64_t>(cursorPos, 0, layout.Lines.back().End);
  anchorPos = std::clamp<int64_t>(anchorPos, 0, layout.Lines.back().End);
  scrollY = std::clamp(scrollY, 0.0f, std::max(0.0f, layout.Height - room().Height));
  rows->Invalidate();
}

void SorvWidget::Heard(const model::Change& change) {
  if (change.What != model::Change::Kind::CardTextChanged || change.Key != cardKey || !change.Text) return;
  const model::TextEdit& edit = *change.Text;
  // The text as it is after the edit: the inserted part is found in it at edit.At, while the
  // removed part has to come from the change itself.
  const std::string_view now = text();
  if (edit.Selection) {
    anchorPos = PositionCount(now.substr(0, edit.Selection->Anchor));
    cursorPos = PositionCount(now.substr(0, edit.Selection->Caret));
  } else {
    // Positions after the edit move with the text; inside it, they keep their distance from its end.
    const int64_t from = PositionCount(now.substr(0, edit.At));
    const int64_t to = from + PositionCount(edit.Removed);
    // Say three characters at position 2 became one: from is 2, to is 5 and shift is -2. A caret
    // at 10 goes to 8, and one at 4 goes to 2.
    const int64_t shift = PositionCount(now.substr(edit.At, edit.Inserted)) - (to - from);
    for (int64_t* pos : {&cursorPos, &anchorPos}) {
      // A pure insertion has from equal to to, so a caret standing right at that point moves
      // behind the new text.
      if (*pos >= to) *pos += shift;
      else if (*pos > from) *pos = std::max(from, *pos + shift);
    }
  }
  // The rows are laid out before moveCaret, which clamps to the layout and scrolls by it.
  RefreshContent();
  if (edit.Selection) moveCaret(cursorPos, true);
}

std::pair<int64_t, int64_t> SorvWidget::Selection() const {
  return {std::min(cursorPos, anchorPos), std::max(cursorPos, anchorPos)};
}

void SorvWidget::SelectText(int64_t begin, int64_t end) {
  anchorPos = begin;
  // Extending is what keeps the anchor just set; without it moveCaret would pull the anchor to the
  // caret.
  moveCaret(end, true);
}

void SorvWidget::scrollToCaret() {
  const float top = CaretPoint(layout, cursorPos).Y;
  const float shown = room().Height;
  // Scrolls no further than needed: a row above the view goes to its top, a row below to its
  // bottom. With rows 20 high, 100 shown and no scroll, a caret row at 150 gives a scroll of 70.
  if (top < scrollY) scrollY = top;
  else if (top + layout.RowHeight > scrollY + shown) scrollY = top + layout.RowHeight - shown;
  scrollY = std::clamp(scrollY, 0.0f, std::max(0.0f, layout.Height - shown));
}

void SorvWidget::moveCaret(int64_t to, bool extend) {
  // Callers may pass a position outside the text; it is brought back to between 0 and the end of
  // the last line.
  cursorPos = std::clamp<int64_t>(to, 0, layout.Lines.back().End);
  if (!extend) anchorPos = cursorPos;
  // The bar shows where it went at once, not at the next blink.
  cursorVisible = true;
  scrollToCaret();
  rows->Invalidate();
  // Reported after scrollToCaret, because the rectangle is where the caret shows: its place in the
  // layout, less the scroll, plus the padding the rows are inset by.
  if (hasFocus && onCaretMoved) {
    const toolkit::Point caret = CaretPoint(layout, cursorPos);
    onCaretMoved({CardPadding + caret.X, CardPadding + caret.Y - scrollY, 1, layout.RowHeight});
  }
}

void SorvWidget::FocusGained() {
  hasFocus = true;
  cursorVisible = true;
  // Only the focused card ticks: a day of hundreds of cards would otherwise wake the loop for
  // each of them twice a second.
  startBlink();
  // Losing the focus put the scroll back to the top, so a caret further down has to be brought
  // into view again.
  scrollToCaret();
  rows->Invalidate();
}

void SorvWidget::FocusLost() {
  StopBlink();
  hasFocus = false;
  cursorVisible = false;
  // Drops the selection but keeps the caret, which is where writing goes on if the focus comes
  // back without a click.
  anchorPos = cursorPos;
  selecting = false;
  // Left alone, a card shows its beginning.
  scrollY = 0;
  rows->Invalidate();
}

toolkit::Point SorvWidget::toRows(toolkit::Point inCard) const {
  // Undoes the painting in reverse: the zoom first, then the padding, then the scroll. A point at
  // 100 with zoom 2, padding 10 and scroll 30 is at 70 in the layout.
  return {inCard.X / zoom() - CardPadding, inCard.Y / zoom() - CardPadding + scrollY};
}

void SorvWidget::Tapped(const toolkit::PointEvent& event) {
  // Rings are looked at before the focus, so a tap on one ticks it without starting to edit the
  // card.
  if (auto line = RingAt(layout, toRows(event.Position))) {
    const bool ticked = layout.Lines[*line].Kind == model::LineKind::Ticked;
    toggleLineState(static_cast<int64_t>(*line), !ticked);
    return;
  }
  if (hasFocus) return;  // the press placed the caret already
  if (auto* window = GetWindow()) window->Focus(shared_from_this());
  moveCaret(PositionAt(layout, toRows(event.Position)), false);
}

void SorvWidget::MouseDown(const toolkit::MouseEvent& event) {
  if (event.Button == toolkit::MouseButton::Tertiary) return pastePrimaryAt(event.Position);
  // A press on a ring ticks it when it comes back up as a tap.
  if (event.Button != toolkit::MouseButton::Primary || RingAt(layout, toRows(event.Position))) return;
  placeByClicks(event.Position, (event.Mods & toolkit::ModShift) != 0);
  // Set only for a press that placed the caret, so a drag that began on a ring selects nothing.
  selecting = true;
}

void SorvWidget::placeByClicks(toolkit::Point inCard, bool extend) {
  const toolkit::TimePoint now = toolkit::Now();
  const toolkit::Point d = inCard - lastClickAt;
  const bool again = now - lastClick <= MultiClickTime && std::abs(d.X) <= MultiClickReach && std::abs(d.Y) <= MultiClickReach;
  // Quick clicks in one spot count 1, 2, 3 and then 1 again: caret, word, line, caret.
  clickCount = again ? clickCount % 3 + 1 : 1;
  lastClick = now;
  lastClickAt = inCard;
  // Read before the caret moves, since moveCaret can scroll the rows and the same point would then
  // mean another position.
  const int64_t at = PositionAt(layout, toRows(inCard));
  // With Shift held, a repeated click still just stretches the selection to the click and picks no
  // word or line.
  if (clickCount == 1 || extend) {
    moveCaret(at, extend);
    return;
  }
  if (clickCount == 2) {
    const auto [begin, end] = WordAround(CodePoints(text()), at);
    anchorPos = begin;
    moveCaret(end, true);
    return;
  }
  // The whole line of the text, however many rows it wraps to, from its label on, so a list marker
  // stays out of the selection.
  const LaidLine& line = layout.Lines[layout.Rows[RowAt(layout, at)].Line];
  anchorPos = line.LabelStart;
  moveCaret(line.End, true);
}

void SorvWidget::MouseUp(const toolkit::MouseEvent& event) {
  if (event.Button == toolkit::MouseButton::Primary) offerSelection();
}

void SorvWidget::pastePrimaryAt(toolkit::Point inCard) {
  const std::string pasted = withLineFeeds(toolkit::PrimarySelectionText());
  if (pasted.empty()) return;
  // Collapses the selection at the click first, so the paste is inserted there and does not
  // replace what was selected. Empty text returned above, leaving caret and selection alone.
  moveCaret(PositionAt(layout, toRows(inCard)), false);
  replaceSelection(pasted, Edit::Whole);
}

void SorvWidget::Dragged(const toolkit::DragEvent& event) {
  if (selecting) moveCaret(PositionAt(layout, toRows(event.Position)), true);
}

void SorvWidget::DragEnd() { selecting = false; }

// Control with the wheel zooms the sheet, wherever the pointer is.
bool SorvWidget::TakesScrolls(toolkit::Modifiers mods) const {
  // A wheel turn the card declines goes to the canvas, so a card whose rows all fit does not hold
  // up a pan.
  return hasFocus && layout.Height > room().Height && !(mods & toolkit::ModControl);
}

void SorvWidget::Scrolled(const toolkit::ScrollEvent& event) {
  // Dividing by the zoom keeps the rows moving in step with the wheel on screen: a DY of -30 at
  // zoom 1.5 scrolls 20 card units down. The caret stays where it is, even out of sight.
  scrollY = std::clamp(scrollY - event.DY / zoom(), 0.0f, std::max(0.0f, layout.Height - room().Height));
  rows->Invalidate();
}

toolkit::Cursor SorvWidget::GetCursor() const { return hasFocus ? toolkit::Cursor::IBeam : toolkit::Cursor::Arrow; }

void SorvWidget::TypedRune(char32_t character) {
  replaceSelection(unicode::Encode(character), Edit::Typing);
}

void SorvWidget::commit(Edit edit, const std::function<void()>& command) {
  // Whether the card grows is decided by how it was before the edit: a card made too short for its
  // rows keeps scrolling.
  const std::optional<float> floor = growthFloor();
  // The step stays open until the height has followed, so one undo takes back the text and the
  // growth together. Typing opens no step here.
  if (edit == Edit::Whole) day->BeginStep();
  command();
  if (floor) growTo(*floor);
  if (edit == Edit::Whole) day->EndStep();
}

std::optional<float> SorvWidget::growthFloor() {
  const model::Card* card = day->FindCard(cardKey);
  if (growthCell <= 0 || !card) return std::nullopt;
  const float height = card->Area.Height;
  // The height is still the one growTo set, so the old floor holds. A card made 100 high that grew
  // to 140 keeps 100 as its floor and can shrink back to it; resized to 200, it no longer matches
  // and 200 becomes the floor.
  if (grownTo == height) return floorHeight;
  // Its height is one it was given (made, resized, loaded, undone to): from there it grows, when
  // it shows all its rows.
  grownTo.reset();
  // An empty card counts as showing all its rows, however low it is, so it can grow from its first
  // character.
  if (!text().empty() && rowsHeight(card->Area.Width - 2 * CardPadding) > height - 2 * CardPadding) return std::nullopt;
  return height;
}

void SorvWidget::growTo(float floor) {
  // Looked up anew, because the command has run since growthFloor read the card.
  const model::Card* card = day->FindCard(cardKey);
  if (!card) return;
  const float width = GrownWidth(card->Area.Width, growthCell);
  // The width is settled first: the rows wrap to it, and their height decides the card's.
  grownTo = GrownHeight(rowsHeight(width - 2 * CardPadding), floor, growthCell);
  floorHeight = floor;
  day->FitCardToText(cardKey, {width, *grownTo});
}

float SorvWidget::rowsHeight(float width) const {
  // The rows as shown, unless the card shows at another width than its own (a bounce).
  constexpr float Near = 0.01f;
  // laidWidth was multiplied and divided by the zoom on its way, so an exact comparison could fail
  // on rounding alone and cost a needless layout.
  if (std::abs(width - laidWidth) <= Near) return layout.Height;
  return LayOutCardText(text(), width, toolkit::CurrentTheme()).Height;
}

void SorvWidget::replaceSelection(std::string_view with, Edit edit) {
  // Copies, taken before the command: Heard moves the caret and anchor while it runs, and the
  // final caret is counted from the old begin.
  const auto [begin, end] = Selection();
  // From code points to bytes: in "né" position 2 is byte 3, as é takes two bytes in UTF-8.
  const size_t from = ByteOffset(text(), begin);
  if (begin == end) {
    commit(edit, [&] { day->InsertCardText(cardKey, from, with); });
  } else {
    const size_t to = ByteOffset(text(), end);
    // Replacing a selection is a step of its own even when a typed character does it, so the edit
    // asked for is set aside.
    commit(Edit::Whole, [&] { day->ReplaceCardText(cardKey, from, to, with); });
  }
  // The caret ends behind the new text: replacing [3, 7) with "ab" leaves it at 5.
  moveCaret(begin + PositionCount(with), false);
}

void SorvWidget::eraseRange(int64_t from, int64_t to, Edit edit) {
  // Backspace at the start and Delete at the end arrive here with an empty range, and so change
  // nothing and open no step.
  if (from >= to) return;
  const size_t first = ByteOffset(text(), from), last = ByteOffset(text(), to);
  commit(edit, [&] { day->RemoveCardText(cardKey, first, last); });
  moveCaret(from, false);
}

std::string SorvWidget::selectedText() const {
  const auto [begin, end] = Selection();
  const size_t from = ByteOffset(text(), begin);
  return text().substr(from, ByteOffset(text(), end) - from);
}

void SorvWidget::offerSelection() const {
  const auto [begin, end] = Selection();
  // An empty selection leaves the primary selection as it was, so a plain click does not wipe what
  // another program offered.
  if (begin < end) toolkit::SetPrimarySelectionText(selectedText());
}

bool SorvWidget::clipboardKey(std::string_view key) {
  const auto [begin, end] = Selection();
  if (key == "A") {
    anchorPos = 0;
    moveCaret(layout.Lines.back().End, true);
    offerSelection();
  } else if (key == "C") {
    if (begin < end) toolkit::SetClipboardText(selectedText());
  } else if (key == "X") {
    if (begin < end) {
      toolkit::SetClipboardText(selectedText());
      replaceSelection("", Edit::Whole);
    }
  } else if (key == "V") {
    const std::string pasted = withLineFeeds(toolkit::ClipboardText());
    if (!pasted.empty() || begin < end) replaceSelection(pasted, Edit::Whole);
  } else {
    // Not a clipboard key: TypedKey goes on with it, which is how Control with an arrow or Return
    // still gets handled.
    return false;
  }
  return true;
}

std::optional<int64_t> SorvWidget::caretTarget(const toolkit::KeyEvent& event) {
  namespace keys = toolkit::keys;
  const std::string_view key = event.Name;
  const bool control = (event.Mods & toolkit::ModControl) != 0;
  const bool extend = (event.Mods & toolkit::ModShift) != 0;
  const auto [begin, end] = Selection();
  const std::u32string points = CodePoints(text());
  const auto n = static_cast<int64_t>(points.size());
  const size_t row = RowAt(layout, cursorPos);
  const bool vertical = key == keys::Up || key == keys::Down || key == keys::PageUp || key == keys::PageDown;
  if (!vertical) columnX.reset();
  if (key == keys::Left) {
    // Without Shift, an arrow drops the selection and lands on its near edge instead of moving one
    // further.
    if (begin < end && !extend) return begin;
    return OutOfMarker(layout, control ? WordBefore(points, cursorPos) : std::max<int64_t>(cursorPos - 1, 0), -1);
  }
  if (key == keys::Right) {
    if (begin < end && !extend) return end;
    return OutOfMarker(layout, control ? WordAfter(points, cursorPos) : std::min(cursorPos + 1, n), +1);
  }
  if (key == keys::Home) return control ? OutOfMarker(layout, 0, +1) : layout.Rows[row].Begin;
  if (key == keys::End) {
    if (control) return n;
    const VisualRow& shown = layout.Rows[row];
    const bool wrapped = row + 1 < layout.Rows.size() && layout.Rows[row + 1].Line == shown.Line;
    // When the line goes on in the next row, the caret stops one position short so that it stays
    // on this row; the last row of a line uses its real end.
    return wrapped ? shown.End - 1 : shown.End;
  }
  if (!vertical) return std::nullopt;
  // The first of a run of vertical moves notes the caret's x and the next ones reuse it, so
  // crossing a short row does not lose the column.
  if (!columnX) columnX = CaretPoint(layout, cursorPos).X;
  const float pitch = layout.RowHeight + RowSpacing;
  // One row less than fits, so a row of the old page stays in sight: a room of 200 with a pitch of
  // 20 moves 9 rows. A very low card still moves by one.
  const auto page = std::max<int64_t>(1, static_cast<int64_t>(room().Height / pitch) - 1);
  const int64_t rowsMoved = key == keys::Up ? -1 : key == keys::Down ? 1 : key == keys::PageUp ? -page : page;
  const int64_t targetRow = static_cast<int64_t>(row) + rowsMoved;
  // Moving past the first row goes to the start of the text, and past the last row to its end.
  if (targetRow < 0) return OutOfMarker(layout, 0, +1);
  if (targetRow >= static_cast<int64_t>(layout.Rows.size())) return n;
  return PositionInRow(layout, static_cast<size_t>(targetRow), *columnX);
}

bool SorvWidget::TypedKey(const toolkit::KeyEvent& event) {
  namespace keys = toolkit::keys;
  // A key refused here is left to others; past this point the card reports each key as used, even
  // one that changed nothing.
  if (!toolkit::IsTextFieldKey(event)) return false;
  const std::string_view key = event.Name;
  if (key == keys::Escape) {
    if (auto* window = GetWindow()) window->Unfocus();
    return true;
  }
  const bool control = (event.Mods & toolkit::ModControl) != 0;
  if (control && !(event.Mods & toolkit::ModShift) && clipboardKey(key)) return true;
  const auto [begin, end] = Selection();
  const std::u32string points = CodePoints(text());
  const auto n = static_cast<int64_t>(points.size());

  // Tested before the single-key cases, so with a selection neither key looks at markers or words.
  if ((key == keys::Backspace || key == keys::Delete) && begin < end) {
    replaceSelection("", Edit::Whole);
  } else if (key == keys::Backspace) {
    const size_t lineIdx = lineIndexAt(cursorPos);
    const LaidLine& line = layout.Lines[lineIdx];
    // At a list line's label a nested line steps out first, then its marker goes, leaving a plain line.
    const bool atLabel = cursorPos == line.LabelStart && line.LabelStart > line.Start;
    // At the label of an item two levels deep, two presses step it out, a third removes the
    // marker, and a fourth joins the line to the one above.
    if (atLabel && cardLineAt(lineIdx).Depth > 0) indentLines(false);
    else if (atLabel) eraseRange(line.Start, line.LabelStart, Edit::Whole);
    else eraseRange(control ? WordBefore(points, cursorPos) : std::max<int64_t>(cursorPos - 1, 0), cursorPos, Edit::Typing);
  } else if (key == keys::Delete) {
    eraseRange(cursorPos, control ? WordAfter(points, cursorPos) : std::min(cursorPos + 1, n), Edit::Typing);
  } else if (key == keys::Return && control) {
    const size_t lineIdx = lineIndexAt(cursorPos);
    const model::LineKind kind = layout.Lines[lineIdx].Kind;
    // The flag passed is the state wanted, so an unticked line asks for ticked and the other way
    // round. Control with Return on any other line does nothing.
    if (kind == model::LineKind::Unticked || kind == model::LineKind::Ticked)
      toggleLineState(static_cast<int64_t>(lineIdx), kind == model::LineKind::Unticked);
  } else if (key == keys::Return && (event.Mods & toolkit::ModShift)) {
    replaceSelection("\n", Edit::Typing);  // a plain line break, out of any list
  } else if (key == keys::Return) {
    newLine();
  } else if (key == keys::Tab) {
    indentLines(!(event.Mods & toolkit::ModShift));
  } else if (auto target = caretTarget(event)) {
    moveCaret(*target, (event.Mods & toolkit::ModShift) != 0);
    if (event.Mods & toolkit::ModShift) offerSelection();
  }
  return true;
}

void SorvWidget::SetSelected(bool selected) {
  isSelected = selected;
  bg->SetStrokeColor(selected ? theme::SelectionBlue : toolkit::Transparent);
  bg->SetStrokeWidth(selected ? 2 : 0);
  bg->Refresh();
}

void SorvWidget::toggleLineState(int64_t lineIdx, bool checked) {
  const std::string& now = text();
  const std::string toggled = model::WithLineTicked(now, lineIdx, checked);
  if (toggled == now) return;  // so the line number is one of the text's
  const model::CardLine line = model::ReadCardLines(now)[lineIdx];
  const size_t from = line.Offset, to = line.Offset + line.Text.size();
  // Just this line differs between the two texts, so the whole difference in length is its own: a
  // line from 10 to 25 in a text that grew by 2 now runs to 27. The view is into toggled, which
  // outlives the command.
  const std::string_view newLine = std::string_view(toggled).substr(from, to + toggled.size() - now.size() - from);
  // The caret keeps its place in the text, as after any edit it did not make itself.
  commit(Edit::Whole, [&] { day->ReplaceCardText(cardKey, from, to, newLine); });
}

size_t SorvWidget::lineIndexAt(int64_t pos) const { return layout.Rows[RowAt(layout, pos)].Line; }

// Takes an index from the layout into a fresh reading of the text, so the layout must be that of
// the current text.
model::CardLine SorvWidget::cardLineAt(size_t lineIdx) const { return model::ReadCardLines(text())[lineIdx]; }

void SorvWidget::newLine() {
  const auto [begin, end] = Selection();
  // Taken at the selection's start, so when several lines are replaced the first one decides the
  // marker.
  const size_t lineIdx = lineIndexAt(begin);
  const LaidLine& laid = layout.Lines[lineIdx];
  const model::CardLine line = cardLineAt(lineIdx);
  // A plain line, or a caret inside the marker itself, gets a bare line break.
  if (!model::IsListLine(line.Kind) || begin < laid.LabelStart) {
    replaceSelection("\n", Edit::Typing);
  } else if (begin == end && line.Label.empty()) {
    // Return on an empty item removes its marker and adds no line, which is how a list is ended.
    eraseRange(laid.Start, laid.End, Edit::Whole);
  } else {
    // Whatever follows the caret becomes the label of the next item.
    replaceSelection("\n" + model::ContinuedMarker(line), Edit::Typing);
  }
}

void SorvWidget::indentLines(bool deeper) {
  const auto [begin, end] = Selection();
  const size_t first = lineIndexAt(begin);
  size_t last = lineIndexAt(end);
  // A selection that ends at a line's start leaves that line alone.
  if (last > first && layout.Lines[last].Start == end) --last;
  // Read before any edit: each line's offset, what an outdent takes, and a number to restart.
  struct LineEdit {
    size_t Offset = 0;
    size_t Outdent = 0;
    std::optional<std::pair<size_t, size_t>> Number;
  };
  std::vector<LineEdit> edits;
  const std::vector<model::CardLine> lines = model::ReadCardLines(text());
  for (size_t i = first; i <= last; ++i) {
    LineEdit& edit = edits.emplace_back(
        LineEdit{.Offset = lines[i].Offset, .Outdent = model::OutdentLength(lines[i]), .Number = std::nullopt});
    // A numbered item nested anew starts its own count at one.
    if (deeper && lines[i].Kind == model::LineKind::Numbered) edit.Number = model::NumberBytes(lines[i]);
  }
  // With nothing to take off, it returns before commit, so no empty step lands in the undo
  // history.
  if (!deeper && std::ranges::all_of(edits, [](const LineEdit& edit) { return edit.Outdent == 0; })) return;
  // From the last line up and each line's end first, so the offsets read stay true.
  commit(Edit::Whole, [&] {
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
      // The number goes before the indent is inserted, because the indent at the line's start
      // would shift the number's offset.
      if (edit->Number) day->ReplaceCardText(cardKey, edit->Offset + edit->Number->first,
                                             edit->Offset + edit->Number->first + edit->Number->second, "1");
      if (deeper) day->InsertCardText(cardKey, edit->Offset, model::IndentUnit);
      else if (edit->Outdent > 0) day->RemoveCardText(cardKey, edit->Offset, edit->Offset + edit->Outdent);
    }
  });
  // Heard has already carried the caret and anchor along with the edits; this keeps both and
  // brings the caret into view.
  moveCaret(cursorPos, true);
}

std::unique_ptr<toolkit::WidgetView> SorvWidget::CreateView() { return std::make_unique<sorvView>(*this); }

}  // namespace sorvel::cards
