// The carry-over action of the window: the unfinished items of the latest earlier day that has any
// go into a new card on the day shown, at the top left of the view. The toolbar's button and
// Ctrl+Shift+C run it.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/days.h"
#include "days/carry_over.h"
#include "toolkit/window.h"

namespace sorvel::app {

class CarryForward {
 public:
  explicit CarryForward(std::weak_ptr<Days> days);

  // Carries into the day shown and prints what it did ("Carried 3 items from 2026-12-15" or
  // "Nothing to carry"); a failure is logged and changes nothing.
  void Run();

 private:
  std::weak_ptr<Days> days_;
  // Made with the first carry; it keeps the links that let one undo take back a carry's both days.
  std::optional<days::CarryOver> carrier_;
};

// The action for the toolbar's carry button.
std::function<void()> carryAction(const std::shared_ptr<Days>& days);

// Ctrl+Shift+C carries into the day shown, whatever has the focus.
void setupCarryKey(toolkit::Window& window, const std::shared_ptr<Days>& days);

}  // namespace sorvel::app
