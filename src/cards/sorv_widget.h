// SorvWidget: shows and edits the text of one note card on the day's canvas, as any text field
// does: a caret where you click, selection by keys, mouse and clicks, the clipboard, rows wrapped
// to the card's width and scrolled to keep the caret in sight. The canvas places it from the card's
// record and takes every edit back into that record through the change notice. Presses, drags and
// the wheel it has no use for while it has no focus (a press that moves the card, a pan) go to
// the canvas below it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
  // How an edit joins the undo history: typing and deleting key by key run together, while a
  // paste, a cut, a tick or a replaced selection is a step of its own.
  enum class Edit { Typing, Whole };

  explicit SorvWidget(toolkit::Color background);
  ~SorvWidget() override;

  void Tapped(const toolkit::PointEvent& event) override;
  void FocusGained() override;
  void FocusLost() override;
  void TypedRune(char32_t character) override;
  void TypedKey(const toolkit::KeyEvent& event) override;
  void MouseDown(const toolkit::MouseEvent& event) override;
  void MouseUp(const toolkit::MouseEvent& event) override;
  void Dragged(const toolkit::DragEvent& event) override;
  void DragEnd() override;
  void Scrolled(const toolkit::ScrollEvent& event) override;
  bool TakesPresses() const override { return hasFocus; }
  bool TakesDrags() const override { return hasFocus; }
  bool TakesScrolls(toolkit::Modifiers mods) const override;
  toolkit::Cursor GetCursor() const override;

  void SetSelected(bool selected);
  bool IsSelected() const { return isSelected; }
  std::string GetText() const { return rawText; }
  // The caret goes to the end and the selection goes; nothing is redrawn until RefreshContent.
  void SetText(std::string text);
  // Lays the rows out again from the text and redraws them.
  void RefreshContent();
  void SetOnChanged(std::function<void(Edit)> callback) { onChanged = std::move(callback); }
  // Stops the caret blink until the card has the focus again; the canvas calls it when the card
  // leaves it.
  void StopBlink();
  // Draws everything inside the card at `zoom` times its size; the area stays the canvas's.
  void SetZoom(float zoom);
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
  friend std::shared_ptr<SorvWidget> NewSorvWidget(toolkit::Color background);

  // Rewrites one line's checklist marker; true when rawText changed.
  bool toggleLineState(int64_t lineIdx, bool checked);
  void startBlink();
  void blinkTick();
  void changed(Edit edit);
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
  toolkit::Point toRows(toolkit::Point inCard) const;
  void placeByClicks(toolkit::Point inCard, bool extend);

  std::shared_ptr<toolkit::RectShape> bg;
  std::shared_ptr<cardRows> rows;
  std::shared_ptr<toolkit::ObjectGroup> container;
  bool isSelected = false;
  std::string rawText;
  CardTextLayout layout;
  float laidWidth = -1;
  int64_t cursorPos = 0;
  int64_t anchorPos = 0;
  // The x that Up and Down keep while they move from row to row.
  std::optional<float> columnX;
  float scrollY = 0;
  float zoom = 1;
  bool cursorVisible = false;
  bool hasFocus = false;
  bool selecting = false;
  int clickCount = 0;
  toolkit::TimePoint lastClick{};
  toolkit::Point lastClickAt;
  std::shared_ptr<toolkit::Timer> cursorTicker;
  std::function<void(Edit)> onChanged;
};

std::shared_ptr<SorvWidget> NewSorvWidget(toolkit::Color background);

}  // namespace sorvel::cards
