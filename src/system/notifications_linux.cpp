#include "system/notifications.h"

#include <langinfo.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <string_view>
#include <utility>

#include "system/thread.h"

namespace sorvel::system {
namespace {

constexpr const char* Service = "org.freedesktop.Notifications";
constexpr const char* Path = "/org/freedesktop/Notifications";
constexpr const char* Interface = "org.freedesktop.Notifications";
constexpr std::chrono::milliseconds StopCheck{200};

std::string cause(int error) { return std::strerror(-error); }

struct BusDeleter {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusDeleter>;

std::expected<Bus, std::string> openUserBus() {
  sd_bus* bus = nullptr;
  if (int r = sd_bus_open_user(&bus); r < 0) return std::unexpected("cannot reach the session bus: " + cause(r));
  return Bus(bus);
}

// sd-bus connections are not to be shared between threads: calls go through one, owned by the
// caller's thread, and the service's "chosen" signals arrive on another, owned by a thread of its
// own that waits on it.
class busNotifier final : public Notifier {
 public:
  busNotifier(Bus calls, Bus signals, std::function<void(NotificationID)> chosen)
      : calls_(std::move(calls)), signals_(std::move(signals)), chosen_(std::move(chosen)) {
    sd_bus_match_signal(signals_.get(), nullptr, Service, Path, Interface, "ActionInvoked", &busNotifier::actionInvoked,
                        this);
    listener_ = Thread([this](std::stop_token stop) {
      while (!stop.stop_requested()) {
        const int r = sd_bus_process(signals_.get(), nullptr);
        if (r < 0) return;
        if (r == 0) sd_bus_wait(signals_.get(), std::chrono::microseconds(StopCheck).count());
      }
    });
  }
  ~busNotifier() override {
    listener_.RequestStop();
    listener_.Join();
  }

  std::expected<NotificationID, std::string> Show(const std::string& title, const std::string& body) override {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // The "default" action is what a click on the notification chooses.
    const int r = sd_bus_call_method(calls_.get(), Service, Path, Interface, "Notify", &error, &reply, "susssasa{sv}i",
                                     "Sorvel", 0u, "", title.c_str(), body.c_str(), 2, "default", "Show", 0, -1);
    if (r < 0) {
      std::string why = error.message ? error.message : cause(r);
      sd_bus_error_free(&error);
      return std::unexpected("the notification service refused: " + why);
    }
    uint32_t id = 0;
    const int read = sd_bus_message_read(reply, "u", &id);
    sd_bus_message_unref(reply);
    if (read < 0) return std::unexpected("the notification service answered oddly: " + cause(read));
    return id;
  }

 private:
  static int actionInvoked(sd_bus_message* message, void* self, sd_bus_error*) {
    uint32_t id = 0;
    const char* action = nullptr;
    if (sd_bus_message_read(message, "us", &id, &action) >= 0 && action && std::string_view(action) == "default") {
      static_cast<busNotifier*>(self)->chosen_(id);
    }
    return 0;
  }

  Bus calls_;
  Bus signals_;
  std::function<void(NotificationID)> chosen_;
  Thread listener_;
};

}  // namespace

std::expected<std::unique_ptr<Notifier>, std::string> NewDesktopNotifier(std::function<void(Notifier::NotificationID)> chosen) {
  auto calls = openUserBus();
  if (!calls) return std::unexpected(calls.error());
  auto signals = openUserBus();
  if (!signals) return std::unexpected(signals.error());
  return std::make_unique<busNotifier>(std::move(*calls), std::move(*signals), std::move(chosen));
}

bool UsesTwelveHourClock() {
  // The environment's time locale, read without changing the program's own.
  locale_t locale = newlocale(LC_TIME_MASK, "", nullptr);
  if (!locale) return false;
  const std::string_view format = nl_langinfo_l(T_FMT, locale);
  const bool twelve = format.find("%p") != std::string_view::npos || format.find("%r") != std::string_view::npos ||
                      format.find("%I") != std::string_view::npos || format.find("%l") != std::string_view::npos;
  freelocale(locale);
  return twelve;
}

}  // namespace sorvel::system
