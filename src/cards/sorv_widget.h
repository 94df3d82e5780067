// SorvWidget: a text field over one note card's text in the day, as any text field edits: a caret
// where you click, selection by keys, mouse and clicks, the clipboard, rows wrapped to the card's
// width and scrolled to keep the caret in sight. The text stays the day's: the card reads it from
// the record, edits it through the day's commands and follows the day's reports of its changes,
// which whoever shows the card hands it (Heard), its own edits and undo included. Once told the
// sheet's cell, the card grows and shrinks with its text in whole cells. Presses, drags
// and the wheel it has no use for while it has no focus (a press that moves the card, a pan) go to
// the canvas below it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/day.h"
#include "sheet/card/text_layout.h"
#include "toolkit/app.h"
#include "toolkit/input.h"
#include "toolkit/object_group.h"
#include "toolkit/shapes.h"
#include "toolkit/widget.h"

namespace sorvel::cards {

using sheet::card::CardTextLayout;

class cardRows;

class SorvWidget : public toolkit::Widget,
                   public toolkit::Tappable,
                   public toolkit::Focusable,
                   public toolkit::MouseButtonHandler,
                   public toolkit::Draggable,
                   public toolkit::Scrollable,
                   public toolkit::CursorProvider {
 public:
  // The card `key` of `day`, laid out at once, the caret at the end of its text.
  SorvWidget(toolkit::Color background, std::shared_ptr<model::Day> day, model::ItemKey key);
  ~SorvWidget() override;

  void Tapped(const toolkit::PointEvent& event) override;
  void FocusGained() override;
  void FocusLost() override;
  void TypedRune(char32_t character) override;
  bool TypedKey(const toolkit::KeyEvent& event) override;
  void MouseDown(const toolkit::MouseEvent& event) override;
  void MouseUp(const toolkit::MouseEvent& event) override;
  void Dragged(const toolkit::DragEvent& event) override;
  void DragEnd() override;
  void Scrolled(const toolkit::ScrollEvent& event) override;
  bool TakesPresses() const override { return hasFocus; }
  bool TakesTaps() const override { return !takesTaps || takesTaps(); }
  bool TakesDrags() const override { return hasFocus; }
  bool TakesScrolls(toolkit::Modifiers mods) const override;
  toolkit::Cursor GetCursor() const override;

  // From now on the card's height follows its rows after each of its edits, in whole cells of
  // `cell` world units, never below the height it was made, resized or loaded at (a card too
  // narrow for a word widens too); a card made too short for its rows keeps that height and scrolls.
  void GrowInCells(float cell) { growthCell = cell; }
  // Told where the caret is (card units, from the card's corner, its row's height) whenever it moves
  // while the card has the focus, so that whoever shows the card can keep it in sight.
  void SetOnCaretMoved(std::function<void(const toolkit::Rect&)> callback) { onCaretMoved = std::move(callback); }
  // Whether a tap is the card's now (to place the caret or tick a ring); when not, it goes to what
  // lies below, as a tool other than those that edit cards wants.
  void SetTakesTaps(std::function<bool()> when) { takesTaps = std::move(when); }

  void SetSelected(bool selected);
  bool IsSelected() const { return isSelected; }
  // A change of the day: when it is one of this card's text, the rows are laid out again and the
  // caret and selection go where the change says (undo and redo), or keep their place in the text.
  void Heard(const model::Change& change);
  // Lays the rows out again from the text and redraws them.
  void RefreshContent();
  // Stops the caret blink until the card has the focus again; the canvas calls it when the card
  // leaves it.
  void StopBlink();
  // Selects the positions [begin, end) of the text (code points), the caret at `end`, in view.
  void SelectText(int64_t begin, int64_t end);

  int64_t CursorPos() const { return cursorPos; }
  // The selected positions, empty (begin == end) when nothing is selected.
  std::pair<int64_t, int64_t> Selection() const;
  bool HasFocus() const { return hasFocus; }
  bool CursorVisible() const { return cursorVisible; }
  float ScrollOffset() const { return scrollY; }
  const CardTextLayout& Layout() const { return layout; }
  const toolkit::RectShape& Background() const { return *bg; }

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;

 private:
  friend class sorvView;
  friend class cardRows;
  // How an edit joins the undo history: typing and deleting key by key run together, while a
  // paste, a cut, a tick or a replaced selection is a step of its own.
  enum class Edit { Typing, Whole };

  const std::string& text() const;
  // Runs one of the day's commands on the text, in a step of its own unless it is typing; the
  // card's height follows in the same step.
  void commit(Edit edit, const std::function<void()>& command);
  // The least height the card may shrink back to when it grows with its text; none while it does
  // not (it is made too short for its rows, or knows no cell).
  std::optional<float> growthFloor();
  void growTo(float floor);
  // How tall the rows are at the card's width (card units, its padding taken off).
  float rowsHeight(float width) const;
  // Rewrites one line's checklist marker.
  void toggleLineState(int64_t lineIdx, bool checked);
  // The line of the text that shows position `pos`, as the card-text reader reads it.
  size_t lineIndexAt(int64_t pos) const;
  model::CardLine cardLineAt(size_t lineIdx) const;
  // Return: a list goes on with its line's marker; on an empty item or bullet the list ends.
  void newLine();
  // Tab and Shift+Tab: the caret's line, or every selected line, one level in or out.
  void indentLines(bool deeper);
  void startBlink();
  void blinkTick();
  // The card's inner room for rows, in card units.
  toolkit::Extent room() const;
  void layOut();
  // Moves the caret (keeping the anchor when extending), shows it at once and scrolls it in view.
  void moveCaret(int64_t to, bool extend);
  void scrollToCaret();
  // Replaces the selection (or inserts at the caret) with `text`.
  void replaceSelection(std::string_view text, Edit edit);
  // Removes positions [from, to) and leaves the caret at `from`.
  void eraseRange(int64_t from, int64_t to, Edit edit);
  std::optional<int64_t> caretTarget(const toolkit::KeyEvent& event);
  bool clipboardKey(std::string_view key);
  std::string selectedText() const;
  // Puts selected text in the primary selection, as X11 programs do when text is selected.
  void offerSelection() const;
  // A middle click pastes the primary selection at the click.
  void pastePrimaryAt(toolkit::Point inCard);
  toolkit::Point toRows(toolkit::Point inCard) const;
  void placeByClicks(toolkit::Point inCard, bool extend);

  std::shared_ptr<toolkit::RectShape> bg;
  std::shared_ptr<cardRows> rows;
  std::shared_ptr<toolkit::ObjectGroup> container;
  std::shared_ptr<model::Day> day;
  model::ItemKey cardKey;
  bool isSelected = false;
  CardTextLayout layout;
  float laidWidth = -1;
  int64_t cursorPos = 0;
  int64_t anchorPos = 0;
  // The x that Up and Down keep while they move from row to row.
  std::optional<float> columnX;
  float scrollY = 0;
  float growthCell = 0;
  std::function<void(const toolkit::Rect&)> onCaretMoved;
  std::function<bool()> takesTaps;
  // The height the card last grew or shrank to with its text, and the least one it could have.
  std::optional<float> grownTo;
  float floorHeight = 0;
  // Everything inside the card is drawn at the scale of its day's view; its area is the canvas's.
  float zoom() const { return day->View().Scale > 0 ? day->View().Scale : 1; }
  bool cursorVisible = false;
  bool hasFocus = false;
  bool selecting = false;
  int clickCount = 0;
  toolkit::TimePoint lastClick{};
  toolkit::Point lastClickAt;
  std::shared_ptr<toolkit::Timer> cursorTicker;
};

std::shared_ptr<SorvWidget> NewSorvWidget(toolkit::Color background, std::shared_ptr<model::Day> day, model::ItemKey key);

}  // namespace sorvel::cards
