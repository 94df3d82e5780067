/*
 * Shows notifications over D-Bus and calls back when one is clicked. Show only queues the
 * notification and raises the event counter; the notifier's thread then drains the queue, makes a
 * Notify call for each and files its Chosen callback under the id the service returned. A later
 * ActionInvoked signal carries that id back and finds the callback. The queue is shared between
 * threads under the mutex, while the connection and the callbacks stay with the one thread.
 */
#include "system/notifications.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

#include "system/thread.h"

namespace sorvel::system {
namespace {

constexpr const char* Service = "org.freedesktop.Notifications";
constexpr const char* Path = "/org/freedesktop/Notifications";
constexpr const char* Interface = "org.freedesktop.Notifications";

// sd-bus returns errors as negative errno values, so a plain errno has to be negated before it is
// passed here.
std::string cause(int error) { return std::strerror(-error); }

struct BusDeleter {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusDeleter>;

// The service sends its "chosen" signal to the connection that asked for the notification only,
// and an sd-bus connection belongs to one thread: so one thread of its own owns the connection,
// makes the calls handed to it and hears the signals, woken by an event counter when there is a
// call to make or it is to stop.
class busNotifier final : public Notifier {
 public:
  busNotifier(Bus bus, int wake) : bus_(std::move(bus)), wake_(wake) {
    // Registered before the thread starts, so the connection is never used from two threads at
    // once.
    sd_bus_match_signal(bus_.get(), nullptr, Service, Path, Interface, "ActionInvoked", &busNotifier::actionInvoked, this);
    thread_ = Thread([this](StopToken stop) { run(stop); });
  }
  ~busNotifier() override {
    // The stop is requested before the wake: the other way round, the thread could consume the
    // wake, see no stop and sleep again. The join comes before the counter is closed and the
    // connection released, as the thread uses both.
    thread_.RequestStop();
    wakeUp();
    thread_.Join();
    ::close(wake_);
  }

  void Show(Notification notification) override {
    {
      std::lock_guard lock(mutex_);
      queued_.push_back(std::move(notification));
    }
    wakeUp();
  }

 private:
  void wakeUp() const {
    const uint64_t one = 1;
    // The write can be left unchecked: it would fail on a full counter, but that one is readable
    // already and wakes the thread just the same.
    [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
  }

  void run(const StopToken& stop) {
    while (!stop.StopRequested()) {
      showQueued();
      const int processed = sd_bus_process(bus_.get(), nullptr);
      if (processed < 0) return;
      // More messages may be waiting, so the loop sleeps only once there is nothing left to
      // process.
      if (processed > 0) continue;
      // Asked for anew each round, since the events to wait for change, for instance while output
      // is still unsent.
      pollfd fds[2] = {{sd_bus_get_fd(bus_.get()), static_cast<short>(sd_bus_get_events(bus_.get())), 0},
                       {wake_, POLLIN, 0}};
      uint64_t usec = UINT64_MAX;
      sd_bus_get_timeout(bus_.get(), &usec);
      const int timeout = usec == UINT64_MAX ? -1 : static_cast<int>(std::min<uint64_t>(usec / 1000, 60'000));
      ::poll(fds, 2, timeout);
      // Reading sets the counter back to 0, so several Show calls may cost one wake. A call made
      // after the read raises it again, and the queue is looked at before the next sleep, so none
      // is missed.
      if (fds[1].revents & POLLIN) {
        uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wake_, &count, sizeof count);
      }
    }
  }

  void showQueued() {
    std::deque<Notification> taken;
    {
      std::lock_guard lock(mutex_);
      // Taken in one swap so that the lock is not held during the bus calls, and a Failed callback
      // may itself call Show.
      taken.swap(queued_);
    }
    for (Notification& notification : taken) {
      // The call waits for its reply, but signals arriving meanwhile are kept for sd_bus_process,
      // so a click is handled only after its callback has been filed.
      auto id = notify(notification.Title, notification.Body);
      if (id) chosen_[*id] = std::move(notification.Chosen);
      else if (notification.Failed) notification.Failed(id.error());
    }
  }

  // In the call, 0u replaces no earlier notification, 2 counts the strings of the action list (a
  // key and its label), 0 means no hints and -1 leaves the expiry to the service.
  std::expected<uint32_t, std::string> notify(const std::string& title, const std::string& body) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // The "default" action is what a click on the notification chooses.
    const int r = sd_bus_call_method(bus_.get(), Service, Path, Interface, "Notify", &error, &reply, "susssasa{sv}i",
                                     "Sorvel", 0u, "", title.c_str(), body.c_str(), 2, "default", "Show", 0, -1);
    if (r < 0) {
      // Copied before the error that owns the text is freed.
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

  // Runs inside sd_bus_process, hence on the notifier's thread, and needs no lock for chosen_.
  // Other actions and unknown ids are ignored.
  static int actionInvoked(sd_bus_message* message, void* self, sd_bus_error*) {
    auto& notifier = *static_cast<busNotifier*>(self);
    uint32_t id = 0;
    const char* action = nullptr;
    if (sd_bus_message_read(message, "us", &id, &action) < 0 || !action || std::string_view(action) != "default") return 0;
    if (auto found = notifier.chosen_.find(id); found != notifier.chosen_.end() && found->second) found->second();
    return 0;
  }

  Bus bus_;
  const int wake_;
  std::mutex mutex_;
  std::deque<Notification> queued_;
  // Only the notifier's thread touches these.
  std::map<uint32_t, std::function<void()>> chosen_;
  Thread thread_;
};

}  // namespace

std::expected<std::unique_ptr<Notifier>, std::string> NewDesktopNotifier() {
  sd_bus* bus = nullptr;
  if (int r = sd_bus_open_user(&bus); r < 0) return std::unexpected("cannot reach the session bus: " + cause(r));
  // Owned from here on, so the connection is released if the event counter cannot be made.
  Bus owned(bus);
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) return std::unexpected("cannot make an event counter: " + cause(-errno));
  return std::make_unique<busNotifier>(std::move(owned), wake);
}

bool UsesTwelveHourClock() {
  // The environment's time locale, read without changing the program's own.
  locale_t locale = newlocale(LC_TIME_MASK, "", nullptr);
  if (!locale) return false;
  // The view points into the locale's own data, so it is searched before freelocale. "%I:%M:%S %p"
  // gives true, "%H:%M:%S" false.
  const std::string_view format = nl_langinfo_l(T_FMT, locale);
  const bool twelve = format.find("%p") != std::string_view::npos || format.find("%r") != std::string_view::npos ||
                      format.find("%I") != std::string_view::npos || format.find("%l") != std::string_view::npos;
  freelocale(locale);
  return twelve;
}

}  // namespace sorvel::system
