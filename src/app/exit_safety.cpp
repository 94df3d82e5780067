/*
 * Guards unsaved work at both ends of a run: a close handler holds the window open while the days
 * are not safe to quit, and at start each rescue file gets a notice whose button merges it. The
 * callbacks hold weak pointers, so they keep neither window nor days alive and do nothing once
 * their target is gone.
 */
#include "app/exit_safety.h"

#include <fmt/format.h>

#include "app/disk_changes.h"
#include "app/rescue.h"

namespace sorvel::app {

void AskBeforeLosingChanges(const std::shared_ptr<toolkit::Window>& window, const std::shared_ptr<Days>& days) {
  window->SetOnCloseRequest([weakWindow = std::weak_ptr(window), weakDays = std::weak_ptr(days)] {
    auto d = weakDays.lock();
    // True lets the window close, also when the days are already gone and nothing is left to ask
    // about.
    if (!d || d->SafeToQuit()) return true;
    const auto quit = [weakWindow] {
      if (auto w = weakWindow.lock()) w->Close();
    };
    const auto stay = [weakDays] {
      if (auto d = weakDays.lock()) d->GetNotices().Resolve(CloseQuestionKey);
    };
    d->GetNotices().Resolve(CloseQuestionKey);  // asked again, even after a dismissal
    d->GetNotices().Post({std::string(CloseQuestionKey),
                          "Sorvel can save your latest changes nowhere now, not even in a rescue file. Quit and lose "
                          "them, or keep Sorvel open and free some room?",
                          std::nullopt,
                          {{"Quit and lose", quit}, {"Keep Sorvel open", stay}}});
    return false;
  });
}

void OfferRescueFiles(const std::shared_ptr<Days>& days) {
  for (const RescueFile& rescue : ListRescueFiles()) {
    // Keyed by path, not by day, so two rescue files of one day get a notice each.
    const std::string key = "rescue:" + rescue.Path.string();
    const auto bringBack = [weakDays = std::weak_ptr(days), rescue, key] {
      auto d = weakDays.lock();
      if (!d) return;
      d->GetNotices().Resolve(key);
      // This opens the day if it is not held, saves the merge and moves the file among the day's
      // versions; an unreadable file stays in place.
      MergeCopyOfDay(*d, rescue.Day, rescue.Path.string());
    };
    days->GetNotices().Post({key,
                             fmt::format("When Sorvel last ended it could not save {}, and kept it in {}.",
                                         rescue.Day.DayText(), rescue.Path.string()),
                             std::nullopt,
                             {{"Bring it back", bringBack}}});
  }
}

}  // namespace sorvel::app
