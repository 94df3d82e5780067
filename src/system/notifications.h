// Desktop notifications: a short message the desktop shows apart from the window, which the user
// may choose (click) to come back to what it is about. On Linux the freedesktop notification
// service on the session bus shows them.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace sorvel::system {

class Notifier {
 public:
  using NotificationID = uint32_t;
  virtual ~Notifier() = default;

  // Shows the notification; the service's identifier for it, or why it could not be shown.
  virtual std::expected<NotificationID, std::string> Show(const std::string& title, const std::string& body) = 0;
};

// The desktop's notifier; `chosen` is called, on a thread of the notifier's own, with a
// notification the user chose. None, with the cause, without a notification service to talk to.
std::expected<std::unique_ptr<Notifier>, std::string> NewDesktopNotifier(std::function<void(Notifier::NotificationID)> chosen);

// Whether times are written with a 12-hour clock (am and pm) where the program runs.
bool UsesTwelveHourClock();

}  // namespace sorvel::system
