// Desktop notifications: a short message the desktop shows apart from the window, which the user
// may choose (click) to come back to what it is about. On Linux the freedesktop notification
// service on the session bus shows them, on Windows the notification area (as toasts from Windows 10).
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace sorvel::system {

struct Notification {
  std::string Title;
  std::string Body;
  // Called on the notifier's own thread: when the user chooses the notification, and with the
  // cause when the service would not show it.
  std::function<void()> Chosen;
  std::function<void(const std::string& cause)> Failed;
};

class Notifier {
 public:
  virtual ~Notifier() = default;
  // Hands the notification to the service without waiting for it.
  virtual void Show(Notification notification) = 0;
};

// The desktop's notifier, or why there is none (no session bus to reach it on).
std::expected<std::unique_ptr<Notifier>, std::string> NewDesktopNotifier();

// Whether times are written with a 12-hour clock (am and pm) where the program runs.
bool UsesTwelveHourClock();

}  // namespace sorvel::system
