// SorvWidget: shows and edits the text of one note card on the day's canvas. The canvas places it
// from the card's record and takes every edit back into that record through the change notice; the
// widget takes taps (focus), typed characters and editing keys.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/app.h"
#include "toolkit/input.h"
#include "toolkit/object_group.h"
#include "toolkit/shapes.h"
#include "toolkit/widget.h"

namespace sorvel::cards {

class SorvWidget : public toolkit::Widget, public toolkit::Tappable, public toolkit::Focusable {
 public:
  explicit SorvWidget(toolkit::Color background);
  ~SorvWidget() override;

  void Tapped(const toolkit::PointEvent& event) override;
  void FocusGained() override;
  void FocusLost() override;
  void TypedRune(char32_t character) override;
  void TypedKey(const toolkit::KeyEvent& event) override;

  void SetSelected(bool selected);
  bool IsSelected() const { return isSelected; }
  std::string GetText() const { return rawText; }
  // Cursor goes to the end; nothing is rebuilt or redrawn.
  void SetText(std::string text);
  // Rebuilds the rows from the text and the cursor state.
  void RefreshContent();
  // Called after every edit that changed the text (typing, removing, Return, a ticked box).
  void SetOnChanged(std::function<void()> callback) { onChanged = std::move(callback); }
  // Stops the cursor blink for good; the canvas calls it when the card leaves it.
  void StopBlink();

  int64_t CursorPos() const { return cursorPos; }
  bool HasFocus() const { return hasFocus; }
  bool CursorVisible() const { return cursorVisible; }
  const toolkit::ObjectGroup& ContentBox() const { return *contentVBox; }
  const toolkit::RectShape& Background() const { return *bg; }

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;

 private:
  friend std::shared_ptr<SorvWidget> NewSorvWidget(toolkit::Color background);

  // Rewrites one line's checklist marker; true when rawText changed.
  bool toggleLineState(int64_t lineIdx, bool checked);
  void startBlink();
  void blinkTick();
  void changed();
  void clampCursor();
  // Removes the code points [from, to) and leaves the cursor at `from`.
  void eraseRange(int64_t from, int64_t to);

  std::shared_ptr<toolkit::RectShape> bg;
  std::shared_ptr<toolkit::ObjectGroup> contentVBox;
  std::shared_ptr<toolkit::ObjectGroup> container;
  bool isSelected = false;
  std::string rawText;
  int64_t cursorPos = 0;
  bool cursorVisible = false;
  std::shared_ptr<toolkit::Timer> cursorTicker;
  bool hasFocus = false;
  std::function<void()> onChanged;
};

std::shared_ptr<SorvWidget> NewSorvWidget(toolkit::Color background);

}  // namespace sorvel::cards
