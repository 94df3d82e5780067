// The carry-over action of the window: the unfinished items of every earlier day that has any go
// into one new card on the day shown, in the view where no other card is. The toolbar's button and
// Ctrl+Shift+C run it.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/days.h"
#include "days/carry_over.h"
#include "toolkit/clock.h"
#include "toolkit/window.h"

namespace sorvel::app {

class CarryForward {
 public:
  // How long "Nothing to carry" and a failure show in the window.
  static constexpr toolkit::Duration NoticeShownFor = std::chrono::seconds(3);

  explicit CarryForward(std::weak_ptr<Days> days);

  // Carries into the day shown, brings the card into view when no room was left there, and prints
  // what it did ("Carried 3 items from 2026-12-15", "Carried 5 items from 2 days, 2026-12-14 to
  // 2026-12-15" or "Nothing to carry"); nothing to carry and a failure, which is logged and changes
  // nothing, are passing notices too.
  void Run();

 private:
  std::weak_ptr<Days> days_;
  // Made with the first carry; it keeps the links that let one undo take back a carry's days.
  std::optional<days::CarryOver> carrier_;
};

// Where a card of `width` × `height` goes in `view` (world units) of `day`: the first place, row by
// row from the view's top left (two cells in, clear of the toolbar), on the grid, that meets no
// card with a cell to spare; with no such place in the view, below every card in that column.
model::Rect FreePlaceInView(const model::Day& day, const geometry::Rect& view, float width, float height);

// The action for the toolbar's carry button.
std::function<void()> carryAction(const std::shared_ptr<Days>& days);

// Ctrl+Shift+C carries into the day shown, whatever has the focus.
void setupCarryKey(toolkit::Window& window, const std::shared_ptr<Days>& days);

}  // namespace sorvel::app
