// What keeps the way out from losing work: closing the window when a changed day can be saved
// nowhere (its folder full or shut, and no rescue file possible either) asks first, and a rescue
// file that an earlier exit wrote is named at the next start, with a way to merge it back.
#pragma once

#include <chrono>
#include <memory>

#include "app/days.h"
#include "toolkit/window.h"

namespace sorvel::app {

// How long an exit signal waits for the window to take it before the days are saved without it.
inline constexpr std::chrono::milliseconds BusyExitWait{800};

// The key of the close question's notice.
inline constexpr std::string_view CloseQuestionKey = "close-question";

// Asks, as a standing notice, whether to "Quit and lose" the changes or "Keep Sorvel open" when the
// window is closed while they can be kept nowhere.
void AskBeforeLosingChanges(const std::shared_ptr<toolkit::Window>& window, const std::shared_ptr<Days>& days);

// A standing notice for each rescue file left by an earlier exit, offering to bring it back into
// its day (merged, as another version of the day is).
void OfferRescueFiles(const std::shared_ptr<Days>& days);

}  // namespace sorvel::app
